/*
 * Reports the local player's plays as moves and carries out those of the other side. The methods
 * come in pairs: a sender that builds the move, and a handler that looks up what a received move
 * names and applies it. A card that breaks the rules is refused before its mana is taken. Cards
 * that are shown first go on in a routine, which holds the match until the card has left the hand
 * and taken effect.
 */
#include "base/log.h"
#include "engine/core/latch.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/util/text.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/skill_manager.h"
#include "game/skills/trigger_manager.h"

// The local player's plays have been paid for and carried out before they are reported, so their own copy is
// ignored. The computer's cards leave its hand here, as an online opponent's do.
namespace gemward {
namespace {

// The computer's moves are this client's own making, so one that breaks the rules is a fault of the game.
void Refuse(std::string_view what, JsonView move, int senderId) {
  GameSceneMgr& match = *GameSceneMgr::instance;
  // A peer's bad move ends the match in this player's favour. The computer's is logged and
  // dropped, and the match goes on.
  if (match.IsFromPeer(senderId)) return match.EndByOpponentFault(what, move);
  LogError("[GameSceneMgr] Refused the computer's {}: {}", what, ToText(move.json()));
}

// Absent unless the opponent holds such a card under that id.
Ref<Card> EnemyCard(JsonView uniqueId, CardData::Type type) {
  // A missing id reads as -1, which matches no card, since hand cards are numbered from 0 up. The
  // type test keeps a spell from being played as a minion, and the reverse.
  const Ref<Card> card = GameSceneMgr::instance->hand(Side::Enemy).GetCardInHandByUniqueId(uniqueId.Int(-1));
  return card && card->myCardData->cardType == type ? card : nullptr;
}

// From the text "<player id>_<unique id>".
Ref<Pawn> SourceOf(JsonView move) {
  // Only the part after the last underscore counts: 1_12 gives pawn 12. If that part is no number,
  // -1 is looked up instead.
  return Board::instance->GetPawnByUniqueId(
      ParseInt(Split(move["source"].String(), '_').back()).value_or(-1));
}

void RegisterTriggers(Pawn& pawn, const CardData& card) {
  TriggerManager::instance->AddSkillTriggers(SkillTrigger::LastingSkillsOf(card), pawn.node());
}

}  // namespace

void GameSceneMgr::UseCard(int placeIndex, int cardUniqueId, int mana) {
  SendMove(EventCode::EvUseCard,
           JsonObject{{"pawnIndex", placeIndex}, {"cardUniqueId", cardUniqueId}, {"manaUsed", mana}});
}

void GameSceneMgr::OnCardUsed(JsonView move, int senderId) {
  if (IsMine(SideOfPlayer(senderId))) return;
  const Ref<Card> card = EnemyCard(move["cardUniqueId"], CardData::Type::Minion);
  const int slot = move["pawnIndex"].Int(-1);
  const int pawnCount = board->GetPawnCount(Side::Enemy);
  // The slot may equal the number of pawns, which places the new one after the last: with three
  // pawns, 0 to 3 are allowed. A missing slot reads as -1 and is refused. Evolve cards have to
  // come through OnEvolvePawn, which checks their targets.
  if (!card || slot < 0 || slot > pawnCount || pawnCount >= GameConfigData::Get().maxSummonOnBoardCount ||
      IsEvolveCard(*card->myCardData) || !IsPaidInFull(*card, move["manaUsed"].AsInt())) {
    return Refuse("minion", move, senderId);
  }
  AddLog("GameScene/Log_EnemySummoned", *card->myCardData);
  info(Side::Enemy).UseMana(card->GetCardManaBoundedVal());
  StartRoutine(PlayEnemyMinion(card, slot));
}

Routine GameSceneMgr::PlayEnemyMinion(Ref<Card> card, int placeIndex) {
  // Later moves wait until the pawn stands on the board, as one of them may name it.
  const MatchHold hold;
  const Latch arrived;
  // Read before the pawn is placed, so that the card travels to the spot the pawn is about to
  // take.
  const float x = board->GetPawnPositionByIndexBeforePlace(placeIndex, Side::Enemy).x;
  hand(Side::Enemy).ShowCardAndTurnToToken(card, x, arrived);
  co_await arrived;

  previewController->ShowUseSkillNotice(card->myCardData, false, card->GetInsightVal());
  const Ref<Pawn> pawn = board->PlacePawn(placeIndex, *card);
  // The card stays in the hand until the pawn has been made from it.
  hand(Side::Enemy).RemoveCard(card);
  BattleInfomationCanvas::instance->RecordSummonPawn(Side::Enemy, *pawn, true);
}

void GameSceneMgr::EvolvePawn(const std::vector<int>& pawnIds, int cardUniqueId, int mana, bool isSpecial) {
  SendMove(EventCode::EvEvolvePawn, JsonObject{{"pawnsId", ToJsonArray(pawnIds)},
                                               {"cId", cardUniqueId},
                                               {"mana", mana},
                                               {"isEvolveSpecial", isSpecial}});
}

void GameSceneMgr::OnEvolvePawn(JsonView move, int senderId) {
  if (IsMine(SideOfPlayer(senderId))) return;
  const Ref<Card> card = EnemyCard(move["cId"], CardData::Type::Minion);
  if (!card || !IsEvolveCard(*card->myCardData) || !IsPaidInFull(*card, move["mana"].AsInt()) ||
      !AreEvolveTargets(*card, move["pawnsId"].Ints())) {
    return Refuse("evolve", move, senderId);
  }
  // Worked out from the card itself; the move's isEvolveSpecial is not consulted.
  const bool isSpecial = card->myCardData->CheckContainSkillAction(SkillAction::EvolveSpecial);
  // If the board does not carry the evolution out, the mana and the card stay as they were.
  if (!board->EnemyEvolvePawn(*card, move["pawnsId"].Ints(), isSpecial)) return;
  AddLog("GameScene/Log_EnemyEvolved", *card->myCardData);
  info(Side::Enemy).UseMana(card->GetCardManaBoundedVal());
  hand(Side::Enemy).RemoveCard(card);
}

void GameSceneMgr::PawnAttack(int attackerId, int targetId, bool isMainAction) {
  SendMove(
      EventCode::EvPawnAttack,
      JsonObject{{"attackerIndex", attackerId}, {"targetIndex", targetId}, {"mainAction", isMainAction}});
}

// One of the opponent's own choosing is made by its pawn that may attack, at a creature that the board offers
// that pawn. One that a skill makes, however it is aimed, is the move right after that skill's, by the pawn
// that the skill named.
bool GameSceneMgr::MayAttack(JsonView move, const Ref<Creature>& target) {
  // The grant is taken out before any test, so it serves one attack at most, even one that is
  // refused or that the opponent chose itself.
  const std::optional<int> skillAttacker = std::exchange(skillAttacker_, std::nullopt);
  const Ref<Pawn> attacker = board->GetPawnByUniqueId(move["attackerIndex"].Int(-1));
  if (!attacker || !target || target->side() == attacker->side()) return false;
  // Without a grant the optional is empty and equals no pawn's id, so the attack is refused. The
  // pawn's owner is not tested here, because a skill may make a pawn of either side attack.
  if (!move["mainAction"].Bool()) return skillAttacker == attacker->pawnUniqueId();
  return !attacker->isMine && attacker->GetCanAtk() &&
         std::ranges::count(board->GetAttackableTargets(*attacker), target) > 0;
}

// A new grant replaces one not yet used. It lasts until MayAttack takes it or OnMove withdraws it.
void GameSceneMgr::AllowSkillAttack(int attackerUniqueId) { skillAttacker_ = attackerUniqueId; }

void GameSceneMgr::OnPawnAttack(JsonView move, int senderId) {
  // The computer's attacks stop here along with the local player's own, since neither comes from a
  // peer.
  if (!IsFromPeer(senderId)) return;
  const Ref<Pawn> target = board->GetPawnByUniqueId(move["targetIndex"].Int(-1));
  if (!MayAttack(move, target)) return Refuse("attack", move, senderId);
  board->PawnAttack(move["attackerIndex"].Int(), move["targetIndex"].Int(-1), move["mainAction"].Bool());
}

void GameSceneMgr::PawnAttackChamp(int attackerId, bool isMainAction) {
  SendMove(EventCode::EvPwnAtkChamp, JsonObject{{"attackerIndex", attackerId}, {"mainAction", isMainAction}});
}

void GameSceneMgr::OnPawnAttackChampion(JsonView move, int senderId) {
  if (!IsFromPeer(senderId)) return;
  const Ref<Pawn> attacker = board->GetPawnByUniqueId(move["attackerIndex"].Int(-1));
  // The move names no target: it is the champion on the side opposite the attacker. An unknown
  // attacker leaves the target null, and MayAttack refuses both.
  const Ref<Creature> target = attacker ? Ref<Creature>(champions_[Other(attacker->side())]) : nullptr;
  if (!MayAttack(move, target)) return Refuse("attack", move, senderId);
  board->PawnAttackChampion(move["attackerIndex"].Int(), move["mainAction"].Bool());
}

void GameSceneMgr::ChampUseSkill(const Json& parameters) { SendMove(EventCode::EvChampUseSkill, parameters); }

void GameSceneMgr::OnChampUseSkill(JsonView move, int senderId) {
  if (IsFromPeer(senderId)) ChampSkillManager::instance->OnChampUseSkill(move);
}

void GameSceneMgr::SendChampionSkillInfo(JsonObject info, bool sendAtOnce) {
  // The immediate way does not ask which side is acting; only the usual one goes through SendMove,
  // which does.
  if (!sendAtOnce) return SendMove(EventCode::EvSendChampionSkillInfo, std::move(info));
  GameTurnMgr::instance->SendActionImmediately(EventCode::EvSendChampionSkillInfo, std::move(info));
}

void GameSceneMgr::OnSendChampionSkillInfo(JsonView move, int senderId) {
  // Moves from both sides are passed on, so the sender's id goes along to tell them apart.
  ChampSkillManager::instance->OnReceiveChampionSkillInfo(move, senderId);
}

void GameSceneMgr::OnSkillUsed(JsonView move, int senderId) {
  if (IsMine(SideOfPlayer(senderId))) return;
  const bool isFromPeer = IsFromPeer(senderId);
  if (isFromPeer && !SkillManager::IsValidMove(move)) return;
  // No card id means that the skill belongs to something already in play. For the computer only
  // the cost is taken here, and the skill itself is not run from this move.
  if (move["ci"].Int(-1) == -1) {
    SpendEnemyActive(move);
    if (isFromPeer) SkillManager::instance->SkillUsedInEnemyTurn(move);
    return;
  }

  const Ref<Card> spell = EnemyCard(move["ci"], CardData::Type::Magic);
  if (!spell || !IsPaidInFull(*spell, move["c"].AsInt())) return Refuse("spell", move, senderId);
  info(Side::Enemy).UseMana(spell->GetCardManaBoundedVal());
  AddLog("GameScene/Log_EnemyUsed", *spell->myCardData);
  previewController->ShowUseSkillNotice(spell->myCardData, false, spell->GetInsightVal());
  // The routine runs on after this call, so it receives the move as a Json of its own and not as a
  // view.
  StartRoutine(PlayEnemySpell(spell, move.json()));
}

// Takes what a pawn's active skill costs it, if the move is one.
void GameSceneMgr::SpendEnemyActive(JsonView move) {
  const bool isSpecial = move["special_active"].Bool();
  const Ref<Pawn> pawn = SourceOf(move);
  // Moves without either flag cost nothing here, and neither does one whose source is gone or
  // belongs to this player.
  if (!pawn || pawn->isMine || !(isSpecial || move["active"].Bool())) return;
  AddLog("GameScene/Log_EnemyUsed", *pawn->GetCardData());
  pawn->PayForActiveSkill(move["sel"].Int() == static_cast<int>(SkillData::SelectMethod::Choose), isSpecial);
}

Routine GameSceneMgr::PlayEnemySpell(Ref<Card> card, Json move) {
  const MatchHold hold;
  BattleInfomationCanvas::instance->RecordUseMagicCard(Side::Enemy, card->myCardData, card->GetInsightVal());
  const Latch shown;
  hand(Side::Enemy).ShowMagicCard(card, shown);
  co_await shown;
  // The spell leaves the hand before its skill runs, so an effect that looks at the enemy's hand
  // no longer finds it there.
  hand(Side::Enemy).RemoveCard(card);
  SkillManager::instance->SkillUsedInEnemyTurn(move);
}

void GameSceneMgr::AddSkillTrigger(int pawnUniqueId, const std::string& cardId) {
  const Ref<Pawn> pawn = board->GetPawnByUniqueId(pawnUniqueId);
  if (!pawn) return;
  // Registered here before sending. The handler accepts only the peer's moves, so the triggers are
  // not added twice. The id must be that of a known card.
  RegisterTriggers(*pawn, *CardDataManager::instance->GetCardDataById(cardId));
  SendMove(EventCode::EvAddSkillTrigger, JsonObject{{"pawnUniqueId", pawnUniqueId}, {"cardId", cardId}});
}

void GameSceneMgr::OnSkillTriggerAdded(JsonView move, int senderId) {
  if (!IsFromPeer(senderId)) return;
  const Ref<Pawn> pawn = board->GetPawnByUniqueId(move["pawnUniqueId"].Int(-1));
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(move["cardId"].String());
  // An unknown pawn or card is logged and skipped. Unlike a refused play, it does not end the
  // match.
  if (!pawn || !card) {
    return LogWarning("[GameSceneMgr] Refused the opponent's triggers: {}", ToText(move.json()));
  }
  RegisterTriggers(*pawn, *card);
}

}  // namespace gemward
