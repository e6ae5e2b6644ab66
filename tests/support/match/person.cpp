/*
 * Plays one side of a match through presses, moves, holds and taps on a client, and reads the
 * match only to find places and to check what came of the input. Cards are carried to the board or
 * the mana zone, and moves with targets go on to Choose, which taps them one by one. A move that
 * the game does not accept from the pointer ends in a HarnessError where a check exists.
 */
#include "engine/scene/camera.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/player_controller.h"
#include "game/match/mana/mana_zone.h"
#include "support/match/player.h"
#include "support/world.h"

namespace gemward {
namespace {

constexpr double kLongPressSeconds = 0.6;

class Person : public Player {
 public:
  explicit Person(Client& client) : client_(client) {}

  void Play(Card& card, const Targets& targets, std::optional<int> slot) override {
    const Board& board = *Match().board;
    // Without a slot the pawn goes after the last one: with three pawns at 0 to 2, the index is 3.
    const Vec3 place =
        board.GetPawnPositionByIndexBeforePlace(slot.value_or(board.GetPawnCount(Side::Mine)), Side::Mine);
    // Read before the card is carried, because playing it may end the life of `card`.
    const int uniqueId = card.cardUniqueId();
    Carry(card, Camera::WorldToScreen(place));
    Choose(targets);
    RequireGone(uniqueId, "played");
  }

  void AddMana(Card& card) override {
    const int uniqueId = card.cardUniqueId();
    Carry(card, Match().manazone);
    RequireGone(uniqueId, "put into the mana zone");
  }

  void Attack(Pawn& attacker, Node& target) override {
    client_.Press(attacker);
    client_.MoveTo(target);
    // Asked while the attacker is still held over the target. The error waits until after the
    // release, so that the pointer does not stay pressed.
    const bool isOffered = target.Get<Creature>()->GetCanBeTarget();
    client_.Release();
    if (!isOffered) throw HarnessError(target.path() + " is not offered to the attacker");
  }

  void UseActive(Pawn& pawn, const Targets& targets) override {
    client_.Hold(pawn, kLongPressSeconds);
    client_.Tap("ActiveSkillButton/Face");
    Choose(targets);
  }

  void UseChampionSkill(const Targets& targets) override {
    client_.Tap("MySkillButton");
    Choose(targets);
  }

  void EndTurn() override { client_.Tap("EndTurnButton"); }

 private:
  // The match instance is that of the current client, so this client is made current before each
  // read.
  GameSceneMgr& Match() {
    client_.Use();
    return *GameSceneMgr::instance;
  }

  // Straight up first, since sliding along the hand would pick up a neighbour.
  void Carry(Card& card, const Spot& to) {
    client_.Press(card);
    client_.MoveTo(Camera::WorldToScreen({card.node().position().x, 0, 0}));
    client_.MoveTo(to);
    client_.Release();
  }

  // Given no targets, it leaves a panel that has opened to the test.
  void Choose(const Targets& targets) {
    if (targets.empty()) return;
    const Ref<DimSelectingPanel> panel = Match().playerController->dimSelectingPanel;
    // The second condition ends the wait when no choice opens at all; the loop below then reports
    // the first target as not offered.
    client_.world().RunUntil(
        [&] { return panel->takesTaps() || (!panel->isSelectingTarget() && Match().IsIdle()); },
        "the targets to be offered");
    for (const Ref<Node>& target : targets) {
      // The offer is read again for each target, since a tap can change what may be chosen next.
      if (std::ranges::count(panel->choice().targets, target) == 0) {
        throw HarnessError(target->path() + " is not offered as a target");
      }
      client_.Tap(target);
    }
  }

  void RequireGone(int cardUniqueId, std::string_view how) {
    // While a target is still being chosen, the card's fate is open, so nothing is judged yet.
    if (Match().playerController->dimSelectingPanel->isSelectingTarget()) return;
    if (const Ref<Card> card = Match().hand(Side::Mine).GetCardInHandByUniqueId(cardUniqueId)) {
      throw HarnessError(fmt::format("{} could not be {}", card->myCardData->cardId, how));
    }
  }

  Client& client_;
};

}  // namespace

std::unique_ptr<Player> MakePerson(Client& client) { return std::make_unique<Person>(client); }

}  // namespace gemward
