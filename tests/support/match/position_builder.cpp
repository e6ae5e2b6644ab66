/*
 * Turns a Position into card definitions and then into the live state of a match. The constructor
 * names the made-up cards and fills up both camps, which already needs the card data of the game.
 * DefineCards has to run on a client before Place, since Place looks each card up by its id and
 * throws on an unknown one. One builder serves all clients of a match, so they share names and
 * order.
 */
#include "support/match/position_builder.h"

#include <fmt/format.h>
#include "engine/assets/binder.h"
#include "engine/core/enum_names.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "game/skills/skill_manager.h"
#include "game/skills/trigger_manager.h"
#include "packer/assets/roster.h"

namespace gemward {
namespace {

constexpr int kFillerDeckSize = 10;

std::string FillerOf(CardData::Nature nature) {
  return nature == CardData::Nature::Red ? Camp::kFiller
                                         : fmt::format("{}_{}", Camp::kFiller, EnumName(nature));
}

CardDataPtr CardOf(const std::string& cardId) {
  CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
  if (!card) throw std::logic_error("the position names the unknown card " + cardId);
  return card;
}

}  // namespace

PositionBuilder::PositionBuilder(Position position) : position_(std::move(position)) {
  for (int i = 0; i < CardData::kNatureCount; ++i) {
    const auto nature = static_cast<CardData::Nature>(i);
    position_.cards.push_back(Minion(1, 1).Of(nature).Named(FillerOf(nature)));
  }
  // The separate cards and the fillers come before the camps, so that NatureOf finds them when
  // Complete chooses gems.
  for (Piece& piece : position_.cards) Define(piece);
  Complete(position_.mine);
  Complete(position_.enemy);
}

void PositionBuilder::Define(Piece& piece) {
  if (piece.definition_.empty()) return;
  // The name is written back into the piece, as the later steps know it by id alone. With seven
  // cards made up so far, the next unnamed one becomes "test7".
  if (piece.cardId_.empty()) piece.cardId_ = fmt::format("test{}", madeUp_.size());
  packer::Fields fields(piece.definition_, piece.cardId_);
  packer::CompleteSkills(fields);
  const Json json = packer::WithoutPlaces(fields.values());

  // It borrows the picture and the words of a real card.
  CardData card;
  card.id = CardDataManager::instance->GetAllCardDataList().at(0)->id;
  card.cardId = card.name = piece.cardId_;
  card.collectable = false;
  BindContext context{.source = piece.cardId_};
  ReadValue(json, card, context);
  madeUp_.push_back(std::move(card));
}

// Looks among the made-up cards first, because during construction the card manager has not been
// told of them and CardOf would throw.
CardData::Nature PositionBuilder::NatureOf(const Piece& piece) const {
  const auto found = std::ranges::find(madeUp_, piece.cardId_, &CardData::cardId);
  return found != madeUp_.end() ? found->nature : CardOf(piece.cardId_)->nature;
}

void PositionBuilder::Complete(Camp& camp) {
  // Only a missing deck is filled; one given as empty stays empty. The loop below relies on the
  // deck being there.
  if (!camp.deck) camp.deck.emplace(kFillerDeckSize, Piece(Camp::kFiller));
  for (auto* zone : {&camp.board, &camp.hand, &*camp.deck, &camp.graveyard, &camp.shieldCards, &camp.gems}) {
    for (Piece& piece : *zone) Define(piece);
  }
  while (std::ssize(camp.shieldCards) < camp.shields) camp.shieldCards.emplace_back(Camp::kFiller);
  const auto hasGemOf = [&](CardData::Nature nature) {
    return std::ranges::any_of(camp.gems, [&](const Piece& gem) { return NatureOf(gem) == nature; });
  };
  // With `mana` 5, no gems and a red and a blue card in hand, this adds "filler" and
  // "filler_Blue", and the loop after it adds three more "filler". A second blue card adds
  // nothing. Gems given beyond `mana` are kept.
  for (const Piece& card : camp.hand) {
    if (std::ssize(camp.gems) < camp.mana && !hasGemOf(NatureOf(card)))
      camp.gems.emplace_back(FillerOf(NatureOf(card)));
  }
  while (std::ssize(camp.gems) < camp.mana) camp.gems.emplace_back(Camp::kFiller);
}

void PositionBuilder::DefineCards() const {
  for (const CardData& card : madeUp_) CardDataManager::instance->AddCardData(card);
}

std::vector<std::string> PositionBuilder::IdsOf(const std::vector<Piece>& pieces) {
  std::vector<std::string> ids;
  ids.reserve(pieces.size());
  for (const Piece& piece : pieces) ids.push_back(CardOf(piece.cardId_)->cardId);
  return ids;
}

// The camp `mine` goes first whichever side it has on this client, so that ids are dealt in the
// same order everywhere. If the next pawn id is 7, two pawns of `mine` get 7 and 8 and the first
// of `enemy` gets 9 on both clients.
void PositionBuilder::Place(Side mySide) const {
  PlaceZones(position_.mine, mySide);
  PlaceZones(position_.enemy, Other(mySide));
  for (const Piece& piece : position_.mine.board) PlacePawn(piece, mySide);
  for (const Piece& piece : position_.enemy.board) PlacePawn(piece, Other(mySide));
  // Comes last, so that it sees the gems, hands and pawns of both sides.
  GameSceneMgr::instance->RefreshUsable();
}

void PositionBuilder::PlaceZones(const Camp& camp, Side side) {
  GameSceneMgr& match = *GameSceneMgr::instance;
  PlayerInfo& info = match.info(side);
  match.deck(side).SetCurrentDeck(IdsOf(*camp.deck));
  info.SetDeckCardCount(static_cast<int>(camp.deck->size()));
  info.SetGraveyardIdList(IdsOf(camp.graveyard));
  info.SetShieldCardIdList(IdsOf(camp.shieldCards));
  info.SetShieldInitCount(static_cast<int>(camp.shieldCards.size()), true);
  // The gems of the running match go first, or the new ones would be added to them.
  info.RemoveAllMana();
  for (const Piece& gem : camp.gems) info.AddMaxAndUsableManaCount(*CardOf(gem.cardId_), true, false);
  if (camp.health) match.champion(side).SetCurrentHp(*camp.health);

  std::vector<CardDataPtr> cards;
  std::vector<int> uniqueIds;
  for (const Piece& piece : camp.hand) {
    cards.push_back(CardOf(piece.cardId_));
    uniqueIds.push_back(match.GenerateCardUniqueId());
  }
  match.hand(side).RemoveAllCards();
  match.hand(side).InitHandCards(cards, uniqueIds);
}

void PositionBuilder::PlacePawn(const Piece& piece, Side side) {
  Board& board = *Board::instance;
  const CardDataPtr card = CardOf(piece.cardId_);
  Pawn& pawn = *board.PlacePawnWithoutAnim(side, PawnSetup::Of(card));
  pawn.SetPawnUniqueId(board.GetNextPawnId());
  // Moves the counter on by hand, so that the next pawn does not get the same id.
  board.SetNextPawnId(pawn.pawnUniqueId() + 1);
  for (const auto& [type, params] : piece.statuses_) {
    pawn.AddStatus(Status::Create(type, SkillManager::instance->TakeStatusSourceId(), nullptr, params));
  }
  // Taken off the health as it stands after the statuses: a pawn at 5 with Damaged(2) starts at 3.
  pawn.SetCurrentHp(pawn.GetHp() - piece.damage_);
  TriggerManager::instance->AddSkillTriggers(SkillTrigger::LastingSkillsOf(*card), pawn.node());
}

}  // namespace gemward
