#include "lab/window_match.h"

#include "engine/core/device.h"
#include "engine/scene/camera.h"
#include "engine/scene/scenes.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_row.h"
#include "game/cards/panels/select_card_panel.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/player_controller.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"
#include "lab/window_walk.h"
#include "support/match/table.h"

namespace gemward {
namespace {

// For a choice that offers nothing, a tap on nothing gives it up.
constexpr Vec2 kBareCorner{5, 5};

GameSceneMgr& Match() { return *GameSceneMgr::instance; }

// A minion of the hand that the person can play without choosing a target.
Ref<Card> PlayableMinion() {
  for (const Ref<Card>& card : Match().hand(Side::Mine).cards()) {
    card->CheckCanSummon(Match().info(Side::Mine).GetUsableManaCount());
    if (card->myCardData->cardType == CardData::Type::Minion && !IsEvolveCard(*card->myCardData) &&
        !card->needTargetsBeforeUse && CanPlayCard(*card))
      return card;
  }
  return nullptr;
}

bool InHand(int cardUniqueId) {
  return static_cast<bool>(Match().hand(Side::Mine).GetCardInHandByUniqueId(cardUniqueId));
}

}  // namespace

JsonObject MoveLine(const WindowWalk& walk, const PointerMove& move, int holdMillis) {
  JsonObject line{{"move", move.what}};
  if (move.ask > 0) line["ask"] = move.ask;
  if (move.kind == PointerMove::Kind::Click) {
    line["click"] = walk.WindowPoint(move.points.front());
    return line;
  }
  if (move.points.size() > 3) throw HarnessError("a drag goes by way of one point at most");
  line["drag"] = walk.WindowPoint(move.points.front());
  if (move.points.size() == 3) line["via"] = walk.WindowPoint(move.points[1]);
  line["to"] = walk.WindowPoint(move.points.back());
  line["hold_ms"] = holdMillis;
  return line;
}

std::optional<PointerMove> MatchByPointer::Next() {
  client_.Use();
  const bool inMatch = Scenes::Get().activeName() == kGameScene && GameSceneMgr::instance;
  if (!inMatch) {
    // Out of the result page, on the way back.
    if (hasEnded_) hasLeft_ = true;
    return std::nullopt;
  }
  const GameSceneMgr& match = Match();
  const bool isComputersTurn = match.myGameState == GameSceneMgr::GameState::EnemyTurn;
  if (wasComputersTurn_ && !isComputersTurn) ++computerTurns_;
  wasComputersTurn_ = isComputersTurn;
  if (deckAtStart_.empty()) deckAtStart_ = match.deck(Side::Mine).GetDeckCardsIdList();
  for (const Ref<Card>& card : match.hand(Side::Mine).cards()) cardsSeen_.insert(card->myCardData->cardId);
  if (Input::Get().released()) ++releases_;

  if (done_) {
    // A move that has been given with nothing come of it was lost on the way, say to a busy display; the
    // next is chosen afresh from what the match shows then.
    if (!done_() && !asking_.AskAgain()) return std::nullopt;
    done_ = nullptr;
  }
  return Choose();
}

std::optional<PointerMove> MatchByPointer::Ask(PointerMove move, std::function<bool()> done) {
  if (!aim_.Steady(move.points.front())) return std::nullopt;
  aim_.Reset();
  done_ = std::move(done);
  move.ask = asking_.Asked();
  return move;
}

std::optional<PointerMove> MatchByPointer::Choose() {
  if (Match().HasEnded()) return AfterTheEnd();
  // The opening hand, and whatever a stage says on the way.
  for (const char* path : {"ConfirmHand", "DialogueTouch"})
    if (client_.Shows(path)) return Tap(path);

  // A choice that a card's skill asks for: the enemy champion when it is offered, else the first target.
  const DimSelectingPanel& panel = *Match().playerController->dimSelectingPanel;
  // The tap has reached the game, which handles it in the frame that it comes in: the choice is looked at
  // again from there.
  const auto reached = [this, before = releases_] { return releases_ > before; };
  if (panel.takesTaps()) {
    const std::vector<Ref<Node>>& targets = panel.choice().targets;
    const Ref<Node> champion = Match().board->GetChampion(Side::Enemy)->node();
    const Ref<Node> target = targets.empty()                             ? nullptr
                             : std::ranges::count(targets, champion) > 0 ? champion
                                                                         : targets.front();
    const std::optional<Vec2> point = target ? client_.ReachablePoint(*target) : kBareCorner;
    if (!point) return std::nullopt;
    return Ask({.points = {*point}, .what = "target"}, reached);
  }
  const SelectCardPanel& picker = *Match().selectCardPanel;
  if (picker.isSelecting()) {
    if (std::optional<PointerMove> confirm = Tap("SelectCardPanel/ConfirmButton")) return confirm;
    const Ref<CardRow> row = picker.node().GetInChildren<CardRow>();
    if (!row || row->cards().empty()) return std::nullopt;
    const std::optional<Vec2> point = client_.ReachablePoint(row->cards().at(row->currIndex())->node());
    if (!point) return std::nullopt;
    return Ask({.points = {*point}, .what = "picked card"}, reached);
  }
  if (!CanActOn(client_, Side::Mine)) return std::nullopt;
  return InTurn();
}

std::optional<PointerMove> MatchByPointer::InTurn() {
  GameSceneMgr& match = Match();
  const Board& board = *match.board;
  const std::vector<Ref<Card>>& hand = match.hand(Side::Mine).cards();
  const auto ended = [] { return Match().HasEnded(); };
  // Straight up from the hand first, as a finger does, so as not to slide over the neighbours.
  const auto carry = [&](const Card& card, Vec2 to, std::string what) -> std::optional<PointerMove> {
    const std::optional<Vec2> from = client_.ReachablePoint(card.node());
    if (!from) return std::nullopt;
    const Vec2 up = Camera::WorldToScreen({card.node().position().x, 0, 0});
    const int uniqueId = card.cardUniqueId();
    return Ask({.kind = PointerMove::Kind::Drag, .points = {*from, up, to}, .what = std::move(what)},
               [uniqueId, ended] {
                 return ended() || !InHand(uniqueId) ||
                        Match().playerController->dimSelectingPanel->isSelectingTarget();
               });
  };
  const auto endTurn = [&]() -> std::optional<PointerMove> {
    const Ref<Node> button = client_.Find("EndTurnButton");
    const std::optional<Vec2> point = button ? client_.ReachablePoint(*button) : std::nullopt;
    if (!point) return std::nullopt;
    return Ask({.points = {*point}, .what = "end of the turn"},
               [ended] { return ended() || Match().myGameState != GameSceneMgr::GameState::MyTurn; });
  };
  if (IsTurnRunningOut(client_)) return endTurn();

  // A gem once a turn, from the end of the hand.
  if (gemRound_ != match.GetRoundNum() && CanAddMana(Side::Mine) && !hand.empty()) {
    const std::optional<Vec2> zone = client_.ReachablePoint(match.manazone->node());
    std::optional<PointerMove> gem = zone ? carry(*hand.back(), *zone, "gem") : std::nullopt;
    if (gem) gemRound_ = match.GetRoundNum();
    return gem;
  }
  if (const Ref<Card> minion = PlayableMinion()) {
    const Vec3 place = board.GetPawnPositionByIndexBeforePlace(board.GetPawnCount(Side::Mine), Side::Mine);
    return carry(*minion, Camera::WorldToScreen(place), minion->myCardData->cardId);
  }
  // Every pawn that can attack goes for the enemy champion when it may, else for what it may attack.
  const Ref<Champion> enemy = board.GetChampion(Side::Enemy);
  for (const Ref<Pawn>& pawn : board.GetPawns(Side::Mine)) {
    if (!pawn->GetCanAtk()) continue;
    const std::vector<Ref<Creature>> targets = board.GetAttackableTargets(*pawn);
    if (targets.empty()) continue;
    const auto isEnemy = [&](const Ref<Creature>& creature) { return creature == enemy; };
    const Ref<Creature> target =
        std::ranges::any_of(targets, isEnemy) ? Ref<Creature>(enemy) : targets.front();
    const std::optional<Vec2> from = client_.ReachablePoint(pawn->node());
    const std::optional<Vec2> to = client_.ReachablePoint(target->node());
    if (!from || !to) continue;
    const Ref<Pawn> attacker = pawn;
    return Ask({.kind = PointerMove::Kind::Drag, .points = {*from, *to}, .what = "attack"},
               [attacker, ended] { return ended() || !attacker || !attacker->GetCanAtk(); });
  }
  return endTurn();
}

std::optional<PointerMove> MatchByPointer::AfterTheEnd() {
  if (!hasEnded_) {
    hasEnded_ = true;
    constexpr const char* kResults[] = {"Win", "Lose", "Draw", "Suspend"};
    if (Match().finalResult) result_ = kResults[static_cast<int>(*Match().finalResult)];
  }
  // Whatever the end says, and the rewards; then the way out of the result page.
  for (const char* path : {"DialogueTouch", "GiftReceivePopup/Display/Collect"})
    if (client_.Shows(path)) return Tap(path);
  std::optional<PointerMove> leave = Tap("BattleResultPage/Leave");
  if (leave) leave->shot = "result";
  return leave;
}

std::optional<PointerMove> MatchByPointer::Tap(const std::string& path) {
  const Ref<Node> node = client_.Find(path);
  // What slides or fades in as it opens takes no tap until it has opened.
  const std::optional<Vec2> point = node ? client_.TappablePoint(*node) : std::nullopt;
  if (!point) return std::nullopt;
  return Ask({.points = {*point}, .what = path}, [this, path] { return !client_.Shows(path); });
}

}  // namespace gemward
