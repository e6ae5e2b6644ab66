/*
 * Builds a match from a position on every client, then lets a test read and play it seat by seat.
 * Reads go through the first client, so both seats are seen from one place. Moves turn marks into
 * nodes on the acting seat's own client, hand them to that seat's player and then settle the
 * match. Which client is current decides what the game's instances return, so each function
 * selects one before touching them.
 */
#include "support/match/duel.h"

#include "game/board/board.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/player_info.h"
#include "support/match/position_builder.h"

namespace gemward {
namespace {

// Makes the first client current.
Side FirstClientSide(Duel& duel, Side seat) {
  // A seat stays the same throughout the duel, but the side it is on depends on the client that
  // looks.
  return duel.table().SideOn(duel.table().clients().front()->Use(), seat);
}

PlayerInfo& InfoOf(Duel& duel, Side seat) {
  // The side needs its own statement: written as an argument below, it would switch clients only
  // after `instance` had been read from the previous one.
  const Side side = FirstClientSide(duel, seat);
  return GameSceneMgr::instance->info(side);
}

Board::Pawns PawnsOf(Duel& duel, Side seat) {
  const Side side = FirstClientSide(duel, seat);
  return Board::instance->GetPawns(side);
}

HandsController& HandOf(Duel& duel, Side seat) {
  const Side side = FirstClientSide(duel, seat);
  return GameSceneMgr::instance->hand(side);
}

// Keeps the order of the marks. With none it looks nothing up, and so leaves the current client as
// it was.
Player::Targets NodesOf(Duel& duel, const std::vector<Mark>& marks, const Seat& viewer) {
  Player::Targets nodes;
  for (const Mark& mark : marks) nodes.push_back(duel.NodeOf(mark, viewer));
  return nodes;
}

// The opening deals only fillers, which the position then replaces.
GameRoomManager::PlayerData OpeningPlayer(const Camp& camp) {
  constexpr size_t kCardsForTheOpening = 12;
  return {0, {}, camp.champion, std::vector<std::string>(kCardsForTheOpening, Camp::kFiller)};
}

}  // namespace

Duel::Duel(DuelForm form, const Position& position, const World::Options& options)
    : world_(options), table_(world_, form), seats_{Seat(*this, Side::Mine), Seat(*this, Side::Enemy)} {
  // The cards are defined on every client before the match starts, and the position is placed only
  // afterwards, over the opening. Each client is filled from its own view: where the first seat is
  // the enemy, `position.mine` goes to the enemy side. Settling comes last, since it compares the
  // clients and they agree only once all are placed.
  const PositionBuilder builder(position);
  for (Client* client : table_.clients()) {
    client->Use();
    builder.DefineCards();
  }
  table_.Start({.players = {OpeningPlayer(position.mine), OpeningPlayer(position.enemy)},
                .bot = position.bot,
                .roomPlaces = position.roomPlaces});
  for (Client* client : table_.clients()) builder.Place(table_.SideOn(client->Use(), Side::Mine));
  Settle();
}

Ref<Node> Duel::NodeOf(const Mark& mark, const Seat& viewer) {
  // Asking for the viewer's client also makes it current, which the instances read below rely on.
  const Side side = table_.SideOn(viewer.client(), mark.seat);
  const GameSceneMgr& match = *GameSceneMgr::instance;
  switch (mark.kind) {
    // A pawn is found by its id on the whole board, a card only in the hand of its side, and a
    // champion by side alone. A pawn or card must therefore still be in play when its mark is
    // used.
    case Mark::Kind::Pawn: return Board::instance->GetPawnByUniqueId(mark.uniqueId)->node();
    case Mark::Kind::Card: return match.hand(side).GetCardInHandByUniqueId(mark.uniqueId)->node();
    case Mark::Kind::Champion: break;
  }
  return match.champion(side).node();
}

void Duel::Drag(const Mark& from, const Mark& to) {
  // There must be a seat that can act, or value() throws. Both ends are then looked up on that
  // seat's client, even when one belongs to the opponent.
  const Seat& actor = seats_[table_.SeatToAct().value()];
  actor.client().Drag(NodeOf(from, actor), NodeOf(to, actor));
  Settle();
}

Client& Seat::client() const { return duel_.table().ClientOf(seat_); }

Side Seat::side() const { return duel_.table().SideOn(client(), seat_); }

Marked<Pawn> Seat::pawn(int slot) const {
  const Ref<Pawn> pawn = PawnsOf(duel_, seat_).at(slot);
  // The id lets a move find this pawn on another client, while the reference serves reads on the
  // first.
  return {{seat_, Mark::Kind::Pawn, pawn->pawnUniqueId()}, pawn};
}

Marked<Card> Seat::card(int index) const {
  const Ref<Card> card = HandOf(duel_, seat_).cards().at(index);
  return {{seat_, Mark::Kind::Card, card->cardUniqueId()}, card};
}

Marked<Champion> Seat::champion() const {
  const Side side = FirstClientSide(duel_, seat_);
  // The id is a mere filler, since NodeOf needs only the seat to find a champion.
  return {{seat_, Mark::Kind::Champion, 0}, GameSceneMgr::instance->champion(side)};
}

std::vector<std::string> Seat::row() const {
  std::vector<std::string> stats;
  for (const Ref<Pawn>& pawn : PawnsOf(duel_, seat_))
    stats.push_back(fmt::format("{}/{}", pawn->GetAtk(), pawn->GetHp()));
  return stats;
}

Seat::Ids Seat::rowIds() const {
  Ids ids;
  for (const Ref<Pawn>& pawn : PawnsOf(duel_, seat_)) ids.push_back(pawn->GetId());
  return ids;
}

Seat::Ids Seat::deck() const {
  const Side side = FirstClientSide(duel_, seat_);
  return GameSceneMgr::instance->deck(side).GetDeckCardsIdList();
}

Seat::Ids Seat::hand() const { return HandOf(duel_, seat_).GetAllCardId(); }
Seat::Ids Seat::shields() const { return InfoOf(duel_, seat_).GetShieldCardIdList(); }
Seat::Ids Seat::graveyard() const { return InfoOf(duel_, seat_).GetGraveyardIdList(); }
Seat::Ids Seat::outOfGame() const { return InfoOf(duel_, seat_).GetOutOfGameIdList(); }
Seat::Ids Seat::gems() const { return InfoOf(duel_, seat_).GetManaCardIdList(); }
int Seat::mana() const { return InfoOf(duel_, seat_).GetUsableManaCount(); }

void Seat::Play(int handIndex, const std::vector<Mark>& targets, std::optional<int> slot) {
  // The index is read on the first client and the object fetched from the seat's own. For index 1,
  // card(1) might give id 42, and NodeOf then finds card 42 in the hand on the client that will
  // play it.
  Card& played = *duel_.NodeOf(card(handIndex), *this)->Get<Card>();
  duel_.table().PlayerOf(seat_).Play(played, NodesOf(duel_, targets, *this), slot);
  duel_.Settle();
}

void Seat::AddMana(int handIndex) {
  duel_.table().PlayerOf(seat_).AddMana(*duel_.NodeOf(card(handIndex), *this)->Get<Card>());
  duel_.Settle();
}

void Seat::Attack(int slot, const Mark& target) {
  Pawn& attacker = *duel_.NodeOf(pawn(slot), *this)->Get<Pawn>();
  // The target, pawn or champion, has to come from the same client as the attacker.
  duel_.table().PlayerOf(seat_).Attack(attacker, *duel_.NodeOf(target, *this));
  duel_.Settle();
}

void Seat::UseActive(int slot, const std::vector<Mark>& targets) {
  Pawn& user = *duel_.NodeOf(pawn(slot), *this)->Get<Pawn>();
  duel_.table().PlayerOf(seat_).UseActive(user, NodesOf(duel_, targets, *this));
  duel_.Settle();
}

void Seat::UseChampionSkill(const std::vector<Mark>& targets) {
  // Without targets no node is looked up, so this is what makes the seat's client current.
  client();
  duel_.table().PlayerOf(seat_).UseChampionSkill(NodesOf(duel_, targets, *this));
  duel_.Settle();
}

void Seat::EndTurn() {
  Table& table = duel_.table();
  client();
  table.PlayerOf(seat_).EndTurn();
  // A turn that ends the match never passes to the other seat, so the end has to stop the wait
  // too.
  duel_.world().RunUntil([&] { return table.SeatToAct() == Other(seat_) || table.HasEnded(); },
                         "the next turn");
  duel_.Settle();
}

}  // namespace gemward
