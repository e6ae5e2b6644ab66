/*
 * Covers a hand card's set-up, playability, highlight and short animations. InitCard clears what
 * the previous use left and notes whether playing the card needs chosen targets. CheckCanSummon
 * then combines mana, turn and skill conditions into isSummonable and
 * hasUseConditionAndIsFullfill, and picks the highlight for the player's own cards. As these are
 * stored results, it has to be called again whenever mana, the turn or the board changes.
 */
#include "game/cards/card.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/scene/box_collider.h"
#include "engine/widgets/image.h"
#include "game/board/board.h"
#include "game/board/creature.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"
#include "game/online/match/game_room_manager.h"
#include "game/skills/skill_manager.h"

namespace gemward {
namespace {

// The scale that the light reaches at the end of a flash, starting from 1.
constexpr float kFlashSwell = 1.3f;

bool IsEvolve(const SkillDataPtr& skill) {
  return skill->action == SkillAction::Evolve || skill->action == SkillAction::EvolveSpecial;
}

// Only choices made at the moment of playing count; a skill that chooses on another trigger, such
// as DeathEcho, does not make the card ask for targets.
bool ChoosesTargetsWhenPlayed(const SkillDataPtr& skill) {
  return skill->selectMethod == SkillData::SelectMethod::Choose &&
         (skill->triggerType == TriggerType::None || skill->triggerType == TriggerType::CardPlay_ThatMinion);
}

}  // namespace

REGISTER_TYPE(Card);

void Card::Describe(Binder& binder) {
  BaseCard::Describe(binder);
  FIELDS(overlayLight_, insightVFX_, myBoxCollider, initialDragScale, finalDragScale, defaultCardStartFollowY,
         startScaleDownPosY, summonCardPosY, liftedY_);
  METHOD(DrawAnimationEnded);
}

void Card::InitCard(CardDataPtr data, bool isCovered, bool showFlag, int cardBackId) {
  // Checked here as well as in the base, whose early return would otherwise let the rest run on
  // the old definition.
  if (!data) return;
  BaseCard::InitCard(std::move(data), isCovered, showFlag, cardBackId);
  // Has to follow the base set-up, which clears the overlay text that this writes in debug mode.
  SetCardUniqueId(0);
  cardStatusList.clear();
  isShieldExplode = hasShieldTrigger = false;
  realManaVal = cardManaVal;
  SetInsightVal(0);
  isOnSummonPosition = isOnCastPostion = false;
  isSummonable = hasUseConditionAndIsFullfill = false;
  ResetHighlightState();

  const auto& skills = myCardData->skillList;
  const auto choosing = std::ranges::find_if(skills, ChoosesTargetsWhenPlayed);
  needTargetsBeforeUse = choosing != skills.end();
  // The count comes from the first choosing skill; later ones do not add to it.
  needTargetCountBeforeUse = needTargetsBeforeUse ? (*choosing)->targetCount : 0;
}

void Card::InitForSide(CardDataPtr data, Side side, bool isCovered) {
  InitCard(std::move(data), isCovered, false, GameRoomManager::instance->player(side).cardBackID);
  // InitCard does not touch isMine, and side() depends on it, so it is set here for each use of
  // the card.
  isMine = IsMine(side);
  SetInteraction(false, false, false);
}

void Card::ResetCard() {
  BaseCard::ResetCard();
  // Tells the sources that this card no longer carries their statuses. The list itself is kept
  // until InitCard clears it.
  for (const auto& status : cardStatusList) LeaveSourceOf(*status);
  hasShieldTrigger = false;
  isSelectedInHand = isOnDrag = isCardFollowingTouch = isOutOfFan = false;
  ResetHighlightState();
  node().KillTweens();
}

void Card::SetCardUniqueId(int id) {
  cardUniqueId_ = id;
  if (GameConfigData::Get().isDebugCard) SetOverlayText(std::to_string(id));
}

void Card::CheckCanSummon(int currentMana) {
  const bool evolves = IsEvolveCard(*myCardData);
  // A minion whose health has been reduced to 0 or less cannot be played. Spells and evolve cards
  // are exempt, as they put no new body on the board with that health.
  const bool isStillborn = myCardData->cardType == CardData::Type::Minion && !evolves && cardHPVal <= 0;
  isSummonable = !isStillborn && IsAffordable(currentMana) && (!evolves || HasEvolveTarget());
  // An evolve card that can be played has a target already, which is all the condition it needs.
  hasUseConditionAndIsFullfill = isSummonable && (evolves || MeetsPlayCondition());
  if (!isMine) return;
  SetHighlightState(!CanPlayCard(*this)            ? HighlightState::None
                    : hasUseConditionAndIsFullfill ? HighlightState::UsableAndMeetCondition
                                                   : HighlightState::Usable);
}

bool Card::IsAffordable(int currentMana) const {
  const GameSceneMgr& match = *GameSceneMgr::instance;
  // A cost pushed below 0 counts as 0. The remaining tests hold whatever the mana: the right mana
  // nature, the side's own turn, and a turn that has not ended.
  return GetCardManaBoundedVal() <= currentMana &&
         match.info(side()).HaveCertainManaNature(myCardData->nature) && match.turnOwner() == side() &&
         !match.turnEnded;
}

bool Card::HasEvolveTarget() const {
  return std::ranges::any_of(myCardData->skillList, [this](const SkillDataPtr& skill) {
    return IsEvolve(skill) && !skill->hasNoTargetCondition &&
           !SkillManager::GetCandidates(*skill, side()).empty();
  });
}

// Skills without a condition are passed over, so a plain card lights up as Usable rather than
// UsableAndMeetCondition.
bool Card::MeetsPlayCondition() const {
  return std::ranges::any_of(myCardData->skillList, [this](const SkillDataPtr& skill) {
    const bool actsOnPlay = skill->triggerType == TriggerType::Summon_ThatMinion ||
                            skill->triggerType == TriggerType::CardPlay_ThatMinion;
    return actsOnPlay && !skill->hasNoCondition && SkillManager::IsConditionFullfill(*skill, isMine);
  });
}

// The first choosing skill whose condition holds decides, and later ones are ignored. An empty
// list means that a target is asked for but none is available, while nullopt means that no
// creature is asked for.
std::optional<std::vector<Ref<Creature>>> Card::GetSelectableTargetList() const {
  const bool isSpell = myCardData->cardType == CardData::Type::Magic;
  for (const SkillDataPtr& skill : myCardData->skillList) {
    if (!ChoosesTargetsWhenPlayed(skill) || skill->target == SkillData::Target::Card) continue;
    if (!SkillManager::IsConditionFullfill(*skill, isMine)) continue;
    std::vector<Ref<Creature>> targets;
    for (const Ref<Node>& target : ChoosableTargets(*skill, side(), isSpell))
      targets.push_back(target->Get<Creature>());
    return targets;
  }
  return std::nullopt;
}

void Card::SetHighlightState(HighlightState state) {
  // Setting the same state twice must not overwrite the previous one: after None, Usable, Usable
  // the previous state is still None.
  if (state != currHighlightState) preHighlightState = currHighlightState;
  TempSetHighlightState(state);
}

void Card::ResetHighlightState() {
  preHighlightState = HighlightState::None;
  TempSetHighlightState(HighlightState::None);
}

void Card::TempSetHighlightState(HighlightState state) {
  currHighlightState = state;
  cardRimLight->color = GameConfigData::Get().GetRimCardColor(state);
}

// The light fades as it grows: halfway through, its alpha is 0.5 and its scale 1.15.
Tween Card::Flash(float seconds) {
  return Tween::Run(overlayLight_, seconds, [this](float t) {
    overlayLight_->SetAlpha(1 - t);
    overlayLight_->node().localScale = Vec3(Lerp(1.f, kFlashSwell, t));
  });
}

Routine Card::PlayDrawAnimation(std::string trigger) {
  // Raised before the trigger, so that an end reported by the clip cannot be overwritten. If the
  // clip never calls DrawAnimationEnded, this routine keeps waiting.
  isPlayingDrawAnimation_ = true;
  cardAnimator->SetTrigger(trigger);
  co_await Until([this] { return !isPlayingDrawAnimation_; });
}

}  // namespace gemward
