#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/ai/single_play_room_data.h"
#include "game/match/dialogue/dialogue_data.h"
#include "game/match/side.h"

namespace gemward {

// An explanation that the tutorial shows, with a title and a page of its own, before it goes on.
struct TutorPopupData {
  void Describe(Binder& binder);

  std::string titleKey;  // below "StoryScript/"
  Template content;
  // The seconds between the report of its step and the popup.
  float delay = 0;
};

// What one step of a tutorial opens to the player, where the pointing hand goes, which move the computer
// makes, and what ends the step.
struct TutorialStep {
  // The permissions of the room that the step switches on.
  enum Opens : unsigned {
    kNothing = 0,
    kEndTurn = 1 << 0,
    kDragCard = 1 << 1,
    kAddMana = 1 << 2,
    kUseCard = 1 << 3,
    kSummonMinion = 1 << 4,
    kUseMagicCard = 1 << 5,
    kMinionAttack = 1 << 6,
    kEvolveMinion = 1 << 7,
    kUseMinionActive = 1 << 8,
  };
  enum class Gesture {
    None,
    Swap,           // the swap panel's third card onto the swap mark
    Confirm,        // the swap panel's confirm button
    Mana,           // a hand card into the mana zone
    Summon,         // a hand card onto the row, or a spell onto the board
    Evolve,         // an evolve card onto one pawn
    Attack,         // a pawn at a target
    EndTurn,        // the end-turn button
    ChampionSkill,  // the champion's skill button
    Active,         // a pawn's active skill, then its target
  };
  enum class Move { None, Mana, Summon, Attack, EndTurn };
  // Whom an attack is aimed at.
  enum class Aim { FirstEnemyPawn, EnemyChampion, MyChampion, MyPawn };
  enum class EndsOn {
    Never,
    ChampIntro,     // the host, just before the champions are shown
    SwapPanelOpen,  // the swap panel waits for the player
    CardSwapped,    // a card of the swap panel has been swapped
    HandsSettled,   // both starting hands are in
    TurnDrawn,      // the turn's draw has landed and the match is idle
    CardPlayed,     // the step's card has left the hand and what it set off is over
    TurnStarted,    // the next turn has begun
    Attacked,       // the step's attacker has attacked, and the fight is over
    SkillUsed,      // the champion's skill has been used and its card shown
    ActiveUsed,     // the step's pawn has used its active skill
    MoveDone,       // the computer's scripted move has played out
  };
  // Which copy of a card, in hand or board order.
  enum class Copy { First, Last };

  unsigned opens = kNothing;
  Gesture gesture = Gesture::None;
  Move move = Move::None;
  EndsOn endsOn = EndsOn::Never;
  // The card in hand that the step is about, or the attacker; empty for any.
  const char* cardId = "";
  Copy copy = Copy::First;
  // Seconds before the hand shows.
  float wait = 0;
  // How far left of the card the hand puts a minion down.
  float offset = 0;
  Aim aim = Aim::EnemyChampion;
  // The pawn that is aimed at, when the aim is a pawn; empty for the first.
  const char* targetId = "";
  Copy targetCopy = Copy::First;
};

// The room of a scripted tutorial match: both players' presets, and what is shown at which step. Its kind
// names the script that is played in it.
class TutorialRoomData : public SinglePlayRoomData {
 public:
  void Describe(Binder& binder) override;
  // Nothing plays the computer but the script.
  Ref<OpponentController> CreateController(Node& host) const override { return nullptr; }

  virtual int tutorialID() const = 0;
  virtual std::string_view kindName() const = 0;
  virtual const std::vector<TutorialStep>& steps() const = 0;
  // The champions' health once both are set up.
  virtual PerSide<int> startingHealth() const = 0;
  // The tutorial state in which the match counts, and the one that winning it saves.
  virtual int stateBefore() const = 0;
  int stateAfter() const { return stateBefore() + 1; }

  // Shown once the step of that number has ended.
  std::map<int, DialogueData> dictDialogueData;
  // Stored under the number of the step before the one after which it shows.
  std::map<int, TutorPopupData> dictTutorPopupData;
};

// The first match: mana, minions, attacks, a spell and the champion's skill.
class TutorialStage1 : public TutorialRoomData {
 public:
  int tutorialID() const override { return 1; }
  std::string_view kindName() const override { return "TutorialStage1"; }
  const std::vector<TutorialStep>& steps() const override;
  PerSide<int> startingHealth() const override { return {.mine = 2, .enemy = 6}; }
  int stateBefore() const override { return 0; }
};

// The second match: the computer attacks back, and the player learns to evolve and to use an active skill.
class TutorialStage2 : public TutorialRoomData {
 public:
  int tutorialID() const override { return 2; }
  std::string_view kindName() const override { return "TutorialStage2"; }
  const std::vector<TutorialStep>& steps() const override;
  PerSide<int> startingHealth() const override { return {.mine = 3, .enemy = 4}; }
  int stateBefore() const override { return 8; }
};

}  // namespace gemward
