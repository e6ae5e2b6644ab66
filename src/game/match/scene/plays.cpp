#include "base/log.h"
#include "engine/core/latch.h"
#include "game/board/board.h"
#include "game/board/pawn.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/game_config_data.h"
#include "game/data/util/text.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/player_info.h"
#include "game/match/tutorial/tutorial_director.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/skill_manager.h"
#include "game/skills/trigger_manager.h"

// The local player's plays have been paid for and carried out before they are reported, so their own copy is
// ignored. The computer's cards leave its hand here, as an online opponent's do.
namespace gemward {
namespace {

void Refuse(std::string_view what, JsonView move) {
  LogWarning("[GameSceneMgr] Refused the opponent's {}: {}", what, ToText(move.json()));
}

// Absent unless the opponent holds such a card under that id.
Ref<Card> EnemyCard(JsonView uniqueId, CardData::Type type) {
  const Ref<Card> card = GameSceneMgr::instance->hand(Side::Enemy).GetCardInHandByUniqueId(uniqueId.Int(-1));
  return card && card->myCardData->cardType == type ? card : nullptr;
}

// Only a skill can make the opponent's client report an attack by a local pawn.
bool MayAttack(JsonView move) {
  const Ref<Pawn> attacker = Board::instance->GetPawnByUniqueId(move["attackerIndex"].Int(-1));
  return attacker && !(attacker->isMine && move["mainAction"].Bool());
}

// From the text "<player id>_<unique id>".
Ref<Pawn> SourceOf(JsonView move) {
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
  if (!card || slot < 0 || slot > pawnCount || pawnCount >= GameConfigData::Get().maxSummonOnBoardCount) {
    return Refuse("minion", move);
  }
  AddLog("GameScene/Log_EnemySummoned", *card->myCardData);
  info(Side::Enemy).UseMana(move["manaUsed"].Int());
  StartRoutine(PlayEnemyMinion(card, slot));
}

Routine GameSceneMgr::PlayEnemyMinion(Ref<Card> card, int placeIndex) {
  const MatchHold hold;
  const Latch arrived;
  const float x = board->GetPawnPositionByIndexBeforePlace(placeIndex, Side::Enemy).x;
  hand(Side::Enemy).ShowCardAndTurnToToken(card, x, arrived);
  co_await arrived;

  previewController->ShowUseSkillNotice(card->myCardData, false, card->GetInsightVal());
  const Ref<Pawn> pawn = board->PlacePawn(placeIndex, *card);
  hand(Side::Enemy).RemoveCard(card);
  BattleInfomationCanvas::instance->RecordSummonPawn(Side::Enemy, *pawn, true);
  using enum tutorial::Stage;
  tutorial::FinishStepAt({{TutorialStage1, {10, 20, 31}}, {TutorialStage2, {6, 15, 23, 33, 44, 53}}});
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
  if (!card) return Refuse("evolve", move);
  if (!board->EnemyEvolvePawn(*card, move["pawnsId"].Ints(), move["isEvolveSpecial"].Bool())) return;
  AddLog("GameScene/Log_EnemyEvolved", *card->myCardData);
  info(Side::Enemy).UseMana(move["mana"].Int());
  hand(Side::Enemy).RemoveCard(card);
}

void GameSceneMgr::PawnAttack(int attackerId, int targetId, bool isMainAction) {
  SendMove(
      EventCode::EvPawnAttack,
      JsonObject{{"attackerIndex", attackerId}, {"targetIndex", targetId}, {"mainAction", isMainAction}});
}

void GameSceneMgr::OnPawnAttack(JsonView move, int senderId) {
  if (!IsFromPeer(senderId)) return;
  if (!MayAttack(move)) return Refuse("attack", move);
  board->PawnAttack(move["attackerIndex"].Int(), move["targetIndex"].Int(-1), move["mainAction"].Bool());
}

void GameSceneMgr::PawnAttackChamp(int attackerId, bool isMainAction) {
  SendMove(EventCode::EvPwnAtkChamp, JsonObject{{"attackerIndex", attackerId}, {"mainAction", isMainAction}});
}

void GameSceneMgr::OnPawnAttackChampion(JsonView move, int senderId) {
  if (!IsFromPeer(senderId)) return;
  if (!MayAttack(move)) return Refuse("attack", move);
  board->PawnAttackChampion(move["attackerIndex"].Int(), move["mainAction"].Bool());
}

void GameSceneMgr::ChampUseSkill(const Json& parameters) { SendMove(EventCode::EvChampUseSkill, parameters); }

void GameSceneMgr::OnChampUseSkill(JsonView move, int senderId) {
  if (IsFromPeer(senderId)) ChampSkillManager::instance->OnChampUseSkill(move);
}

void GameSceneMgr::SendChampionSkillInfo(JsonObject info, bool sendAtOnce) {
  if (!sendAtOnce) return SendMove(EventCode::EvSendChampionSkillInfo, std::move(info));
  GameTurnMgr::instance->SendActionImmediately(EventCode::EvSendChampionSkillInfo, std::move(info));
}

void GameSceneMgr::OnSendChampionSkillInfo(JsonView move, int senderId) {
  ChampSkillManager::instance->OnReceiveChampionSkillInfo(move, senderId);
}

void GameSceneMgr::OnSkillUsed(JsonView move, int senderId) {
  if (IsMine(SideOfPlayer(senderId))) return;
  const bool isFromPeer = IsFromPeer(senderId);
  if (isFromPeer && !SkillManager::IsValidMove(move)) return;
  if (move["ci"].Int(-1) == -1) {
    SpendEnemyActive(move);
    if (isFromPeer) SkillManager::instance->SkillUsedInEnemyTurn(move);
    return;
  }

  const Ref<Card> spell = EnemyCard(move["ci"], CardData::Type::Magic);
  if (!spell) return Refuse("spell", move);
  info(Side::Enemy).UseMana(move["c"].Int());
  AddLog("GameScene/Log_EnemyUsed", *spell->myCardData);
  previewController->ShowUseSkillNotice(spell->myCardData, false, spell->GetInsightVal());
  StartRoutine(PlayEnemySpell(spell, move.json()));
}

// Takes what a pawn's active skill costs it, if the move is one.
void GameSceneMgr::SpendEnemyActive(JsonView move) {
  const bool isSpecial = move["special_active"].Bool();
  const Ref<Pawn> pawn = SourceOf(move);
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
  hand(Side::Enemy).RemoveCard(card);
  SkillManager::instance->SkillUsedInEnemyTurn(move);
}

void GameSceneMgr::AddSkillTrigger(int pawnUniqueId, const std::string& cardId) {
  const Ref<Pawn> pawn = board->GetPawnByUniqueId(pawnUniqueId);
  if (!pawn) return;
  RegisterTriggers(*pawn, *CardDataManager::instance->GetCardDataById(cardId));
  SendMove(EventCode::EvAddSkillTrigger, JsonObject{{"pawnUniqueId", pawnUniqueId}, {"cardId", cardId}});
}

void GameSceneMgr::OnSkillTriggerAdded(JsonView move, int senderId) {
  if (!IsFromPeer(senderId)) return;
  const Ref<Pawn> pawn = board->GetPawnByUniqueId(move["pawnUniqueId"].Int(-1));
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(move["cardId"].String());
  if (!pawn || !card) return Refuse("triggers", move);
  RegisterTriggers(*pawn, *card);
}

}  // namespace gemward
