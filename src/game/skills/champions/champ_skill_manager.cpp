/*
 * Creates the skill of each side and runs its uses. A use from this client enters through
 * BeginUseChampSkill and one from the peer through OnChampUseSkill; both end in RunUse, which
 * marks the skill spent, pays, plays the cut-in and the effect, and lets the acting client alone
 * move cards and fire triggers. skills_ is empty until SetupChampSkill has run, so most entry
 * points test it first. Smaller news about a skill travels separately, through
 * SendChampionSkillInfo and OnReceiveChampionSkillInfo.
 */
#include "game/skills/champions/champ_skill_manager.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/latch.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/data/champions/champion_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/player_info.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "game/skills/champions/champ_skill_button.h"
#include "game/skills/champions/hero_cut_in_anim_controller.h"
#include "game/skills/target_text.h"
#include "game/skills/trigger_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

using Highlight = ChampSkillButton::Highlight;

GameSceneMgr& Match() { return *GameSceneMgr::instance; }

const GameSceneMgr::ChampionVisualData& VisualsOf(const Champion& champion) {
  return Match().ChampionVisualDict.at(champion.GetChampData()->id);
}

Json PackTargetsToJson(const ChampSkill& skill, const ChampSkillTargets& targets) {
  // RunUse pays what stands under "c", and nothing here adds it, so for a use from this client
  // GetParam has to supply the cost.
  JsonObject record = skill.GetParam();
  if (!targets.objects.empty()) record["t"] = ToJsonArray(TargetTexts(targets.objects));
  return record;
}

// Leaves out whatever names nothing.
ChampSkillTargets GetTargetsFromJson(JsonView record) {
  ChampSkillTargets targets;
  for (const std::string& text : record["t"].Strings()) {
    // A text that cannot be read and one that reads as null both end up as null here, and are
    // skipped.
    if (const Ref<Node> object = ReadTargetText(text).value_or(nullptr)) targets.objects.push_back(object);
  }
  return targets;
}

// A peer speaks for its own skill only, and only in its own turn.
bool IsPeersOwn(JsonView record) {
  // A record without an owner gives an empty optional, which equals no player id, so it is refused
  // as well.
  return record["owner"].AsInt() == Match().PlayerIdOf(Side::Enemy) && !Match().IsMyTurn();
}

}  // namespace

REGISTER_TYPE(ChampSkillManager);

void ChampSkillManager::Describe(Binder& binder) { FIELDS(buttons_, defaultCutInSfxName_); }

void ChampSkillManager::SetupChampSkill() {
  for (const Side side : kSides) {
    if (skills_[side]) skills_[side]->node().DestroyImmediate();
    Champion& champion = Match().champion(side);
    Node& object =
        Instantiate(VisualsOf(champion).championSkillObj, buttons_[side]->node().position(), node());
    skills_[side] = object.Get<ChampSkill>();
    skills_[side]->Init(champion, *buttons_[side], champion.GetChampData()->manaBaseCost);
    skills_[side]->SetupUI();
  }
}

void ChampSkillManager::AbandonUses() {
  for (const Side side : kSides) {
    if (!skills_[side]) continue;
    skills_[side]->StopAllRoutines();
    // A stopped RunUse never reaches its own reset, and a flag left on would make OnChampUseSkill
    // refuse the peer's next use.
    skills_[side]->isSkillProcessing = false;
  }
}

void ChampSkillManager::CheckCanUseChampionSkill() {
  const bool isUsable = skills_.mine && Match().IsMyTurn() && !Match().turnEnded &&
                        GameRoomManager::instance->allowPlayerUseChampSkill && skills_.mine->IsUsable();
  buttons_.mine->UpdateHighlight(isUsable ? Highlight::Usable : Highlight::None);
}

void ChampSkillManager::TempHideChampionSkillHighlight() { buttons_.mine->UpdateHighlight(Highlight::None); }

void ChampSkillManager::BeginUseChampSkill(Side user, Ref<ChampSkill> skill, ChampSkillTargets targets) {
  if (!skill || skill->side() != user || Match().turnOwner() != user) return;
  // Targets may have left play while the use was queued. They go before the record is packed, so
  // that the record and the local use name the same ones.
  std::erase_if(targets.objects, [](const Ref<Node>& object) { return !IsInPlay(object); });
  const Json record = PackTargetsToJson(*skill, targets);
  Match().ChampUseSkill(record);
  skill->StartRoutine(RunUse(skill, {std::move(targets), record}));
}

void ChampSkillManager::UpdateChampSkillContent(Ref<ChampSkill> skill, JsonView extraInfo) {
  if (skill) skill->UpdateSkillContent(extraInfo);
}

// The peer's skill is used once a turn, and costs what this client's copy of it costs, whatever the use says
// was paid.
void ChampSkillManager::OnChampUseSkill(JsonView move) {
  const Ref<ChampSkill> skill = skills_.enemy;
  if (!skill || skill->isSkillProcessing || !IsPeersOwn(move) || skill->usedThisTurn ||
      skill->GetSkillCost() > Match().info(Side::Enemy).GetUsableManaCount()) {
    return Match().EndByOpponentFault("champion skill", move);
  }
  Json record = move.json();
  // RunUse pays from this entry. If the skill costs 2 here and the move says 0, the check above
  // compares 2 with the usable mana, and 2 is paid.
  record.as_object()["c"] = skill->GetSkillCost();
  skill->StartRoutine(RunUse(skill, {GetTargetsFromJson(move), std::move(record)}));
}

Routine ChampSkillManager::RunUse(Ref<ChampSkill> skill, ChampSkill::Use use) {
  const MatchHold hold;
  // Read once, before the first wait, so that a change during the animations cannot switch roles
  // halfway through the use.
  const bool isActing = Match().IsActingClient();
  skill->isSkillProcessing = true;
  // Marked before the first wait, so that a second use arriving meanwhile finds the skill spent,
  // and before the button update, which reads it to choose Disabled.
  skill->usedThisTurn = true;
  skill->champSkillButton->UpdateSkillBtnContent();
  TempHideChampionSkillHighlight();
  Match().info(skill->side()).UseMana(JsonView(use.param)["c"].Int());
  BattleInfomationCanvas::instance->RecordUseChampSkill(skill->side());

  co_await PlayCutIn(skill);
  co_await skill->UseSkill(use);
  // The dead leave, and the rows close, before anything arrives.
  Match().board->UpdateBoardContent();
  co_await Until([] { return !Match().board->isUpdatePawnPos(); });
  if (isActing && !Match().HasEnded()) {
    co_await skill->MoveCards(use);
    OnChampSkillFinish(*skill);
  }
  // Cleared before the event, so that listeners find the skill idle.
  skill->isSkillProcessing = false;
  onChampUseSkillFinish(skill);
}

Routine ChampSkillManager::PlayCutIn(Ref<ChampSkill> skill) {
  const Template cutIn = VisualsOf(*skill->champion).cutinObj;
  if (!cutIn) co_return;
  const ChampionDataPtr data = skill->champion->GetChampData();
  SoundManager& sounds = *SoundManager::instance;
  // The first name that has a sound wins: the champion's own, then its id with "_cutin", then the
  // shared default. If none is found, the cut-in plays without one.
  for (const std::string& name : {data->cutInSfxName, data->id + "_cutin", defaultCutInSfxName_}) {
    if (!sounds.FindSFX(name)) continue;
    sounds.PlaySFX(name);
    break;
  }
  const Latch finished;
  Instantiate<HeroCutInAnimController>(cutIn)->Setup(*data, skill->isMine, finished);
  // The whole use waits here, so the cut-in has to release the latch for the effect to start.
  co_await finished;
}

void ChampSkillManager::OnChampSkillFinish(const ChampSkill& skill) {
  if (skill.isMine) {
    FlurryManager::LogEvent(FlurryManager::KEY_USE_CHAMP_SKILL, {{"ChampID", skill.champion->GetId()}});
  }
  TriggerManager::instance->ActivateAllTriggers(TriggerType::AfterUsingYourHeroPower);
  TriggerManager::instance->ActivateAllTriggers(TriggerType::UsingHeroPower);
}

void ChampSkillManager::SendChampionSkillInfo(const ChampSkill& skill, JsonObject info, bool immediately) {
  // Stamped here over anything the skill put in, because the receiver finds the side, and checks a
  // peer's right to speak, by this entry.
  info["owner"] = Match().PlayerIdOf(skill.side());
  Match().SendChampionSkillInfo(std::move(info), immediately);
}

void ChampSkillManager::OnReceiveChampionSkillInfo(JsonView info, int senderId) {
  if (Match().IsFromPeer(senderId) && !IsPeersOwn(info))
    return LogWarning("[ChampSkillManager] Refused the information {}", ToText(info.json()));
  const Ref<ChampSkill> skill = skills_[Match().SideOfPlayer(info["owner"].Int())];
  if (!skill) return;
  // News of charging concerns the button alone and stops here; anything without that boolean goes
  // on to the skill.
  if (const std::optional<bool> isCharging = info["charging"].AsBool())
    return skill->champSkillButton->ShowCharging(*isCharging);
  skill->OnReceiveChampionSkillInfo(info);
}

}  // namespace gemward
