/*
 * Holds the scripts of the two tutorial matches as lists of steps, and reads the rooms' popups and
 * dialogues from their assets. Small functions each build one kind of step, pairing what it opens
 * with the gesture or computer's move it starts and the condition that ends it. Each script joins
 * the common opening to its own steps. TutorialGameManager walks the list by index, so the order
 * of the entries is the order of play, and each step relies on the hands and board that the
 * earlier ones left.
 */
#include "game/match/tutorial/tutorial_room_data.h"

#include "engine/assets/binder.h"

namespace gemward {
namespace {

using Step = TutorialStep;
using Gesture = Step::Gesture;
using Move = Step::Move;
using Aim = Step::Aim;
using EndsOn = Step::EndsOn;
using Copy = Step::Copy;

// All four sets allow dragging, and the rest decides what the drop may do. A mana step lacks
// kUseCard, so its card can be added as mana but not played; the other three differ in their last
// bit.
constexpr unsigned kManaFlags = Step::kDragCard | Step::kAddMana;
constexpr unsigned kSummonFlags = Step::kDragCard | Step::kUseCard | Step::kSummonMinion;
constexpr unsigned kSpellFlags = Step::kDragCard | Step::kUseCard | Step::kUseMagicCard;
constexpr unsigned kEvolveFlags = Step::kDragCard | Step::kUseCard | Step::kEvolveMinion;
constexpr float kCardWait = 0.3f;

// The steps that every script opens with: the intro, the swap of one card, and the confirmation.
std::vector<Step> Opening(const char* swappedCard) {
  // These four take the numbers 0 to 3, which is why the scripts below count from 4. The swap must
  // come before the confirmation, since the Confirm gesture is what makes confirming possible.
  return {
      {.endsOn = EndsOn::ChampIntro},
      {.endsOn = EndsOn::SwapPanelOpen},
      {.gesture = Gesture::Swap, .endsOn = EndsOn::CardSwapped, .cardId = swappedCard},
      {.gesture = Gesture::Confirm, .endsOn = EndsOn::HandsSettled},
  };
}

// Opens nothing and shows nothing: it holds the script until the current turn's owner has drawn
// and can act, so that the next step finds the new card in hand.
Step Drawn() { return {.endsOn = EndsOn::TurnDrawn}; }
Step Mana(const char* card, Copy copy, float wait = kCardWait) {
  return {.opens = kManaFlags,
          .gesture = Gesture::Mana,
          .endsOn = EndsOn::CardPlayed,
          .cardId = card,
          .copy = copy,
          .wait = wait};
}
// The offset comes before the wait, so a step that changes only the wait must still pass an offset
// of 0, as step 16 of the first script does.
Step Summon(const char* card, float offset = 0, float wait = kCardWait) {
  return {.opens = kSummonFlags,
          .gesture = Gesture::Summon,
          .endsOn = EndsOn::CardPlayed,
          .cardId = card,
          .wait = wait,
          .offset = offset};
}
// A spell is dragged onto the local row just as a minion is, so it shares the Summon gesture; only
// its flags and its choice of the last copy are its own.
Step Spell(const char* card, float offset) {
  return {.opens = kSpellFlags,
          .gesture = Gesture::Summon,
          .endsOn = EndsOn::CardPlayed,
          .cardId = card,
          .copy = Copy::Last,
          .wait = kCardWait,
          .offset = offset};
}
// Sets no copy, for FindAttacker passes over pawns that cannot attack the target now.
Step Attack(const char* attacker, Aim aim, float wait = 0) {
  return {.opens = Step::kMinionAttack,
          .gesture = Gesture::Attack,
          .endsOn = EndsOn::Attacked,
          .cardId = attacker,
          .wait = wait,
          .aim = aim};
}
Step EndTurn(float wait = 0) {
  return {.opens = Step::kEndTurn, .gesture = Gesture::EndTurn, .endsOn = EndsOn::TurnStarted, .wait = wait};
}
// Sets no flags, because SetFlags closes the champion's skill for every step and the gesture
// itself opens it after the wait.
Step ChampionSkill() {
  return {.gesture = Gesture::ChampionSkill, .endsOn = EndsOn::SkillUsed, .wait = kCardWait};
}
Step TheirMana(const char* card) { return {.move = Move::Mana, .endsOn = EndsOn::MoveDone, .cardId = card}; }
Step TheirSummon(const char* card) {
  return {.move = Move::Summon, .endsOn = EndsOn::MoveDone, .cardId = card};
}
// The target id is read only with Aim::MyPawn; with Aim::MyChampion it can be left out.
Step TheirAttack(const char* attacker, Copy copy, Aim aim, const char* target = "") {
  return {.move = Move::Attack,
          .endsOn = EndsOn::MoveDone,
          .cardId = attacker,
          .copy = copy,
          .aim = aim,
          .targetId = target};
}
// Ends on the new turn and not on MoveDone. Otherwise the Drawn step after it could still see the
// computer's old turn, with its card long drawn, and end at once.
Step TheirEndTurn() { return {.move = Move::EndTurn, .endsOn = EndsOn::TurnStarted}; }

std::vector<Step> Joined(std::vector<Step> steps, std::initializer_list<Step> more) {
  steps.insert(steps.end(), more);
  return steps;
}

}  // namespace

REGISTER_TYPE(TutorialStage1);
REGISTER_TYPE(TutorialStage2);

void TutorPopupData::Describe(Binder& binder) {
  FIELDS(titleKey, content);
  OPTIONAL_FIELDS(delay);
}

void TutorialRoomData::Describe(Binder& binder) {
  SinglePlayRoomData::Describe(binder);
  // Both are keyed by step number, dialogues by the step's own and popups by one less, so a step
  // put into a script shifts the keys of all that follow it.
  OPTIONAL_FIELDS(dictDialogueData, dictTutorPopupData);
}

// The player goes first; seven turns, of which the computer plays the second, fourth and sixth.
const std::vector<TutorialStep>& TutorialStage1::steps() const {
  // Built on the first call and then kept, as the director's routines hold references to its steps
  // while they wait. The numbers beside the entries are the values of currStep_, 0 to 39 with the
  // opening. A turn runs from one Drawn to the next: the first takes steps 4 to 7, where the
  // player adds a gem, summons a minion and ends the turn, and the minion of step 6 is the
  // attacker of step 13.
  static const std::vector<Step> kSteps =
      Joined(Opening("tutorial-y_31"),
             {
                 Drawn(),                                           // 4: the player's first turn
                 Mana("tutorial-g_36", Copy::Last),                 // 5
                 Summon("tutorial-g_40"),                           // 6
                 EndTurn(),                                         // 7
                 Drawn(),                                           // 8: the computer's
                 TheirMana("tutorial-p_16"),                        // 9
                 TheirSummon("tutorial-p_1"),                       // 10
                 TheirEndTurn(),                                    // 11
                 Drawn(),                                           // 12: the player's
                 Attack("tutorial-g_40", Aim::FirstEnemyPawn),      // 13
                 Mana("tutorial-y_31", Copy::First),                // 14
                 Summon("tutorial-g_36"),                           // 15
                 Summon("tutorial-g_36", 0, 1.0f),                  // 16
                 EndTurn(),                                         // 17
                 Drawn(),                                           // 18: the computer's
                 TheirMana("tutorial-p_16"),                        // 19
                 TheirSummon("tutorial-p_2"),                       // 20
                 TheirEndTurn(),                                    // 21
                 Drawn(),                                           // 22: the player's
                 ChampionSkill(),                                   // 23
                 Mana("tutorial-g_5", Copy::First, 2 * kCardWait),  // 24
                 Summon("tutorial-y_12", 2.0f),                     // 25
                 Attack("tutorial-g_36", Aim::EnemyChampion),       // 26
                 Attack("tutorial-g_36", Aim::EnemyChampion),       // 27
                 EndTurn(),                                         // 28
                 Drawn(),                                           // 29: the computer's
                 TheirMana("tutorial-p_2"),                         // 30
                 TheirSummon("tutorial-p_42"),                      // 31
                 TheirAttack("tutorial-p_2", Copy::Last, Aim::MyPawn, "tutorial-g_36"),  // 32
                 TheirEndTurn(),                                                         // 33
                 Drawn(),                         // 34: the player's last
                 Spell("tutorial-g_28", 1.0f),    // 35
                 Attack("", Aim::EnemyChampion),  // 36
                 Attack("", Aim::EnemyChampion),  // 37
                 Attack("", Aim::EnemyChampion),  // 38
                 {},                              // 39: the match is over
             });
  // Steps 26 and 27 name the same attacker and yet use two pawns, those summoned in steps 15 and
  // 16. Step 26 ends when its pawn can attack no more, so the search in step 27 passes over it and
  // finds the other.
  return kSteps;
}

// The computer goes first; twelve turns, the player's the even ones.
const std::vector<TutorialStep>& TutorialStage2::steps() const {
  // Kept for the same reason as the first script, with the numbers 0 to 60. In steps 34 and 36 the
  // computer attacks with the same card id, first the player's pawn and then the champion. Each
  // search takes only pawns that can reach its target, then the first or the last of them. Step 42
  // waits 0.3 seconds before the hand points at the button, and step 31 waits 2.3.
  static const std::vector<Step> kSteps =
      Joined(Opening("tutorial-g_43"),
             {
                 Drawn(),                                            // 4: the computer's first turn
                 TheirMana("tutorial-p_2"),                          // 5
                 TheirSummon("tutorial-p_1"),                        // 6
                 TheirEndTurn(),                                     // 7
                 Drawn(),                                            // 8: the player's
                 Mana("tutorial-g_5", Copy::Last),                   // 9
                 Summon("tutorial-g_1"),                             // 10
                 Attack("tutorial-g_1", Aim::FirstEnemyPawn, 0.5f),  // 11
                 EndTurn(),                                          // 12
                 Drawn(),                                            // 13: the computer's
                 TheirMana("tutorial-r_10"),                         // 14
                 TheirSummon("tutorial-p_2"),                        // 15
                 TheirEndTurn(),                                     // 16
                 Drawn(),                                            // 17: the player's
                 Mana("tutorial-y_31", Copy::Last),                  // 18
                 Summon("tutorial-y_10"),                            // 19
                 EndTurn(),                                          // 20
                 Drawn(),                                            // 21: the computer's
                 TheirMana("tutorial-r_38"),                         // 22
                 TheirSummon("tutorial-r_27"),                       // 23
                 TheirAttack("tutorial-r_27", Copy::Last, Aim::MyPawn, "tutorial-y_10"),  // 24
                 TheirAttack("tutorial-p_2", Copy::Last, Aim::MyChampion),                // 25
                 TheirEndTurn(),                                                          // 26
                 Drawn(),                                                                 // 27: the player's
                 Summon("tutorial-g_40"),                                                 // 28
                 Mana("tutorial-y_31", Copy::Last),                                       // 29
                 ChampionSkill(),                                                         // 30
                 EndTurn(2.3f),                                                           // 31
                 Drawn(),                       // 32: the computer's
                 TheirSummon("tutorial-r_27"),  // 33
                 TheirAttack("tutorial-r_27", Copy::First, Aim::MyPawn, "tutorial-g_40"),  // 34
                 TheirAttack("tutorial-p_2", Copy::Last, Aim::MyChampion),                 // 35
                 TheirAttack("tutorial-r_27", Copy::Last, Aim::MyChampion),                // 36
                 TheirEndTurn(),                                                           // 37
                 Drawn(),                                                                  // 38: the player's
                 Spell("tutorial-g_22", 1.0f),                                             // 39
                 Mana("tutorial-y_3", Copy::Last),                                         // 40
                 ChampionSkill(),                                                          // 41
                 EndTurn(kCardWait),                                                       // 42
                 Drawn(),                            // 43: the computer's
                 TheirSummon("tutorial-r_31"),       // 44
                 TheirEndTurn(),                     // 45
                 Drawn(),                            // 46: the player's
                 Mana("tutorial-g_43", Copy::Last),  // 47
                 Summon("tutorial-g_36", 2.0f),      // 48
                 {.opens = kEvolveFlags,
                  .gesture = Gesture::Evolve,
                  .endsOn = EndsOn::CardPlayed,
                  .cardId = "tutorial-g_19",
                  .copy = Copy::Last,
                  .wait = 1.0f,
                  .targetId = "tutorial-g_36",
                  .targetCopy = Copy::Last},  // 49
                 {.opens = Step::kUseMinionActive,
                  .gesture = Gesture::Active,
                  .endsOn = EndsOn::ActiveUsed,
                  .cardId = "tutorial-g_19",
                  .copy = Copy::Last,
                  .wait = kCardWait,
                  .aim = Aim::FirstEnemyPawn},                 // 50
                 EndTurn(),                                    // 51
                 Drawn(),                                      // 52: the computer's
                 TheirSummon("tutorial-r_12"),                 // 53
                 TheirEndTurn(),                               // 54
                 Drawn(),                                      // 55: the player's last
                 Summon("tutorial-g_1"),                       // 56
                 Spell("tutorial-g_28", 1.0f),                 // 57
                 Attack("tutorial-g_19", Aim::EnemyChampion),  // 58
                 Attack("tutorial-g_1", Aim::EnemyChampion),   // 59
                 {},                                           // 60: the match is over
             });
  // Steps 48 to 50 and 58 form a chain: the minion summoned in 48 is the one evolved in 49, and 50
  // and 58 then look for a pawn under the evolving card's id. Changing one of these ids means
  // changing the others with it.
  return kSteps;
}

}  // namespace gemward
