/*
 * Translates between scene objects and the short texts that moves carry, and tells whether an
 * object still counts as present. Writing starts from the object's component, card before
 * creature; reading splits the text and lets the number and content of its parts decide the form.
 */
#include "game/skills/target_text.h"

#include <fmt/format.h>
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/util/text.h"
#include "game/match/game_scene_mgr.h"

namespace gemward {
namespace {

constexpr char kSeparator = '_';
constexpr std::string_view kChampion = "champ";
constexpr std::string_view kCard = "card";

}  // namespace

bool IsInPlay(Ref<Node> object) {
  if (!object) return false;
  // The board is asked for the pawn's id and must return this very pawn, so a node that lingers
  // after its pawn has left the row does not count.
  if (const Ref<Pawn> pawn = object->Get<Pawn>())
    return Board::instance->GetPawnByUniqueId(pawn->pawnUniqueId()) == pawn;
  if (const Ref<Card> card = object->Get<Card>())
    return GameSceneMgr::instance->hand(card->side()).IsContainCard(card);
  return static_cast<bool>(object->Get<Champion>());
}

std::string TargetText(const Node& object) {
  const GameSceneMgr& scene = *GameSceneMgr::instance;
  // Cards must be handled first, because the next step takes the object's Creature without a
  // check.
  if (const Ref<Card> card = object.Get<Card>())
    return fmt::format("{}_{}_{}", scene.PlayerIdOf(card->side()), kCard, card->cardUniqueId());
  const int playerId = scene.PlayerIdOf(object.Get<Creature>()->side());
  if (const Ref<Pawn> pawn = object.Get<Pawn>()) return fmt::format("{}_{}", playerId, pawn->pawnUniqueId());
  return fmt::format("{}_{}", playerId, kChampion);
}

std::vector<std::string> TargetTexts(const std::vector<Ref<Node>>& objects) {
  std::vector<std::string> texts;
  texts.reserve(objects.size());
  for (const Ref<Node>& object : objects) texts.push_back(TargetText(*object));
  return texts;
}

std::optional<Ref<Node>> ReadTargetText(const std::string& text) {
  const GameSceneMgr& scene = *GameSceneMgr::instance;
  const std::vector<std::string> parts = Split(text, kSeparator);
  const std::optional<int> playerId = ParseInt(parts.front());
  // Has no value for "2_champ", which is fine: it is tested only for the pawn and card forms.
  const std::optional<int> uniqueId = ParseInt(parts.back());
  if (!playerId) return std::nullopt;
  const Side side = scene.SideOfPlayer(*playerId);

  if (parts.size() == 2 && parts[1] == kChampion) return scene.champion(side).node();
  // Found by id alone; the player number has to parse but does not narrow the search.
  if (parts.size() == 2 && uniqueId) return Board::instance->GetPawnObjByUniqueId(*uniqueId);
  if (parts.size() != 3 || parts[1] != kCard || !uniqueId) return std::nullopt;
  const Ref<Card> card = scene.hand(side).GetCardInHandByUniqueId(*uniqueId);
  // A well-formed text whose card has left the hand gives a filled optional with an empty
  // reference, unlike the nullopt above.
  return card ? Ref<Node>(card->node()) : Ref<Node>();
}

}  // namespace gemward
