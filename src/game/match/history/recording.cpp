/*
 * Turns match events into history entries. The event methods choose an icon, a translated message
 * and a card or champion, then hand the entry to `AddTurnAction`, which files it under the current
 * round and refreshes the display. Whether an entry is main or a consequence decides its place and
 * label in the overlay, so events must be recorded in the order in which they happen.
 */
#include "engine/assets/localization.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"

namespace gemward {
namespace {

using Icon = TurnActionIconType;

// These name the `isMainAction` value in the positional initializers below.
constexpr bool kMain = true;
constexpr bool kConsequence = false;

ChampionDataPtr ChampionOf(Side side) { return GameSceneMgr::instance->champion(side).GetChampData(); }

}  // namespace

void BattleInfomationCanvas::RecordStartTurn(int turnNumber, Side side) {
  // A turn number is entered once, and later calls with it change nothing, not even the side. That
  // lets `AddTurnAction` call this for every action.
  if (std::ranges::count(turns_, turnNumber, &TurnData::turnNumber) > 0) return;
  turns_.push_back({turnNumber, side});
  UpdateDisplayContent();
}

void BattleInfomationCanvas::AddTurnAction(TurnActionData action) {
  const GameSceneMgr& match = *GameSceneMgr::instance;
  // Makes sure that the turn exists, so the search below finds an entry even if no start was
  // recorded for this round.
  RecordStartTurn(match.roundNum, match.turnOwner());
  // Remembered for the damage entries that follow, and read before `action` is moved from.
  if (action.isMainAction) mainIconType_ = action.iconType;
  std::ranges::find(turns_, match.roundNum, &TurnData::turnNumber)
      ->turnActionDataList.push_back(std::move(action));
  UpdateDisplayContent();
}

void BattleInfomationCanvas::RecordAddMana(Side side, CardDataPtr card, bool isMainAction) {
  AddTurnAction(
      {side, Icon::AddMana, isMainAction, Translate("GameScene/BattleLog_AddMana"), std::move(card)});
}

void BattleInfomationCanvas::RecordUseChampSkill(Side side) {
  // The empty braces leave the card null, so that the row and the preview fall through to the
  // champion.
  AddTurnAction(
      {side, Icon::ChampSkill, kMain, Translate("GameScene/BattleLog_ChampSkill"), {}, ChampionOf(side)});
}

void BattleInfomationCanvas::RecordUseMagicCard(Side side, CardDataPtr card, int insightVal) {
  AddTurnAction({side,
                 Icon::UseMagicCard,
                 kMain,
                 Translate("GameScene/BattleLog_UseMagicCard"),
                 std::move(card),
                 {},
                 insightVal});
}

void BattleInfomationCanvas::RecordSummonPawn(Side side, const Pawn& pawn, bool isMainAction) {
  AddTurnAction(
      {side, Icon::SummonPawn, isMainAction, Translate("GameScene/BattleLog_Summon"), pawn.GetCardData()});
}

void BattleInfomationCanvas::RecordSpecialSummonPawn(Side side, const Pawn& pawn) {
  AddTurnAction({side, Icon::SummonPawn, kConsequence, Translate("GameScene/BattleLog_SpecialSummon"),
                 pawn.GetCardData()});
}

void BattleInfomationCanvas::RecordSkillTrigger(Side side, CardDataPtr card, const SkillData& skill) {
  using enum TriggerType;
  // Of the skills that share a group name only the group's main one is recorded, so a group of
  // three with one main skill gives one entry. A skill without a group name always passes this
  // check.
  if (!skill.skillGroupName.empty() && !skill.isSkillGroupMain) return;
  // These two trigger types leave no entry at all.
  if (skill.triggerType == None || skill.triggerType == Summon_ThatMinion) return;
  // Both active types share one icon and message; every other type that gets this far counts as a
  // trigger.
  const bool isActive = skill.triggerType == Active || skill.triggerType == SpecialActive;
  AddTurnAction({side, isActive ? Icon::PawnActiveSkill : Icon::SkillTrigger, kMain,
                 Translate(isActive ? "GameScene/BattleLog_SkillActive" : "GameScene/BattleLog_SkillTrigger"),
                 std::move(card)});
}

void BattleInfomationCanvas::RecordEvolvePawn(CardDataPtr card, const Pawn& pawn) {
  // The message names the card that the pawn has now, while the row shows the card passed in.
  // Calling this after the pawn has taken its new card would put the new name in the message.
  AddTurnAction({pawn.side(), Icon::EvolvePawn, kMain,
                 Translate("GameScene/BattleLog_Evolve", Translate(pawn.GetCardData()->NameTerm())),
                 std::move(card)});
}

void BattleInfomationCanvas::RecordPawnAttacker(const Pawn& attacker, bool isMainAction) {
  const char* term =
      attacker.GetHasAssassin() ? "GameScene/BattleLog_AttackerAssassin" : "GameScene/BattleLog_Attacker";
  AddTurnAction({attacker.side(), Icon::PawnAttack, isMainAction, Translate(term), attacker.GetCardData()});
}

void BattleInfomationCanvas::RecordPawnDeath(const Pawn& pawn) {
  AddTurnAction({pawn.side(), Icon::PawnDeath, kConsequence, Translate("GameScene/BattleLog_Death"),
                 pawn.GetCardData()});
}

void BattleInfomationCanvas::RecordPawnReceivedDamage(const Pawn& pawn, int damage) {
  // Damage has no icon of its own and borrows that of the latest main action: after a `PawnAttack`
  // entry it shows the attack icon, and before any main action it is `None`.
  AddTurnAction({pawn.side(), mainIconType_, kConsequence,
                 Translate("GameScene/BattleLog_PawnReceivedDmg", damage), pawn.GetCardData()});
}

void BattleInfomationCanvas::RecordChampReceivedDamage(const Champion& champion, int damage) {
  const std::string message = Translate("GameScene/BattleLog_ChampReceivedDmg", damage);
  // The champion comes from the damaged object itself, so no lookup by side is needed.
  AddTurnAction({champion.side(), mainIconType_, kConsequence, message, {}, champion.GetChampData()});
}

void BattleInfomationCanvas::RecordShieldBreak(Side side) {
  AddTurnAction({side,
                 Icon::ShieldBreak,
                 kConsequence,
                 Translate("GameScene/BattleLog_ShieldBreak"),
                 {},
                 ChampionOf(side)});
}

void BattleInfomationCanvas::RecordDrawFatigue(Side side) {
  // Carries neither card nor champion, so a click on its row opens no preview.
  AddTurnAction({side, Icon::DrawFatigue, kMain, Translate("GameScene/BattleLog_DrawFatigue")});
}

}  // namespace gemward
