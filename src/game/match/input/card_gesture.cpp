#include <cmath>

#include "engine/scene/camera.h"
#include "game/board/board.h"
#include "game/board/creature.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/data/profile/player_profile.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/dim_selecting_panel.h"
#include "game/match/input/player_controller.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/play/plays.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "game/ui/effects/vfx_manager.h"
#include "game/ui/input/extended_input_module.h"

namespace gemward {
namespace {

// How many times further along the hand than up a finger must have moved for the hand to slide under it. A
// mouse that goes straight from a card at one end of a full hand to the mana vortex rises about a quarter of
// the way it goes sideways; a finger sliding along the hand hardly rises at all.
constexpr float kSlideSlope = 5;

GameSceneMgr& Match() { return *GameSceneMgr::instance; }

bool IsSpell(const Card& card) { return card.myCardData->cardType == CardData::Type::Magic; }

bool NeedsSlot(const Card& card) { return !IsSpell(card) && !IsEvolveCard(*card.myCardData); }

AnalyticsParameters ParametersOf(const Card& card) {
  return {{"CardID", card.myCardData->cardId}, {"DeckID", Match().profile(Side::Mine).currentChoosingDeckID}};
}

// A spell that will ask for targets gathers its effect while it is held over the board.
void ShowCharge(const Card& card, bool isCharging) {
  VFXManager& effects = *VFXManager::instance;
  if (!isCharging) return effects.CancelSkillVfx();
  if (!card.needTargetsBeforeUse || effects.currSkillVfx) return;
  const auto effect =
      effects.SetupSkillVfx(*card.myCardData->GetChooseTargetSkill(), card.useCardPos(), true);
  if (effect && !effect->skipCharging) effect->BeginChargingEffect();
}

}  // namespace

void PlayerController::LiftCard() {
  selectedCard_->SelectInHand();
  if (!selectedCard_->isSummonable || !Match().IsMyTurn()) return;
  std::vector<Ref<Creature>> reached;
  for (const Ref<Node>& target : ReachedTargets(*selectedCard_)) reached.push_back(target->Get<Creature>());
  OfferTargets(reached, CreatureHighlightState::CanBeSelected);
}

void PlayerController::PreviewCard() {
  const Card& card = *selectedCard_;
  if (!card.allowPreview) return;
  Match().previewController->ShowHandPreview(card.myCardData, card.node().position(), card.GetInsightVal());
}

void PlayerController::ForceUndragSelectedHandCard() {
  const Ref<Card> card = std::exchange(selectedCard_, nullptr);
  if (!card) return;
  WithdrawTargets();
  ClearDropHints();
  if (!Match().hand(Side::Mine).IsContainCard(card)) return;
  card->isOnDrag ? card->OnEndDrag() : card->UnselectInHand();
}

void PlayerController::DragCard(const InputEventData& input) {
  // A skill may have taken it meanwhile.
  if (!Match().hand(Side::Mine).IsContainCard(selectedCard_)) return ForceUndragSelectedHandCard();
  if (GameRoomManager::instance->allowPlayerDragCard && TutorialGameManager::PermitsDrag(*selectedCard_))
    selectedCard_->OnDrag(Camera::ScreenToWorld(input.currPos));
  if (!selectedCard_->isCardFollowingTouch) return SlideAlongHand(input);
  Match().previewController->HideHandCardPreview();
  if (CanPlay()) ShowWhereCardWouldGo(input);
}

void PlayerController::SlideAlongHand(const InputEventData& input) {
  // A finger slides along the hand; one that heads up by a fifth of its way along is taking the card out,
  // over whatever lies beside it, as a drag from the card to the vortex does.
  const Vec2 moved = input.deltaPosFromBegin();
  if (moved.y * kSlideSlope > std::abs(moved.x)) return;
  const Ref<Card> under = input.rayHitObj ? input.rayHitObj->Get<Card>() : nullptr;
  if (under == selectedCard_ || !Match().hand(Side::Mine).IsContainCard(under)) return;
  ExtendedInputModule::instance->ForceUpdateBeganTargetToRayCastTarget();
  if (selectedCard_) PreviewCard();
}

bool PlayerController::IsOverOpenManaZone(const InputEventData& input) const {
  return IsOverManaZone(input) && GameRoomManager::instance->allowPlayerAddMana && CanAddMana(Side::Mine);
}

bool PlayerController::IsOverManaZone(const InputEventData& input) const {
  return input.rayHitObj && input.rayHitObj->Get<ManaZone>();
}

// Over the vortex a card becomes a gem; where a tutorial step does not open that, the drop is refused there
// rather than taken as a play.
bool PlayerController::IsRefusedOverManaZone(const InputEventData& input) const {
  return !TutorialGameManager::PermitsPlayOverManaZone() && IsOverManaZone(input) &&
         !IsOverOpenManaZone(input);
}

bool PlayerController::IsReadyToPlay(const Card& card) const {
  const GameRoomManager& room = *GameRoomManager::instance;
  if (!room.allowPlayerUseCard || !card.isSummonable) return false;
  if (IsSpell(card)) return card.isOnCastPostion && room.allowPlayerUseMagicCard;
  if (!card.isOnSummonPosition) return false;
  if (IsEvolveCard(*card.myCardData)) return room.allowPlayerEvolveMinion;
  return room.allowPlayerSummonMinion && HasRoomForPawn(Side::Mine);
}

void PlayerController::ShowWhereCardWouldGo(const InputEventData& input) {
  using enum CardHighlightState;
  Card& card = *selectedCard_;
  const bool becomesMana = IsOverOpenManaZone(input);
  const bool isPlayed = !becomesMana && !IsRefusedOverManaZone(input) && IsReadyToPlay(card);
  Match().manazone->PlayBlackHoleAnimation(becomesMana);
  dragCardHighlight_->SetActive(isPlayed);
  if (card.isSummonable) {
    card.TempSetHighlightState(isPlayed                            ? Using
                               : card.hasUseConditionAndIsFullfill ? UsableAndMeetCondition
                                                                   : Usable);
  }
  if (IsSpell(card)) ShowCharge(card, isPlayed);

  Board& board = *Board::instance;
  if (!isPlayed || !NeedsSlot(card)) return board.RemovePawnPlaceholder();
  const float x = Camera::ScreenToWorld(input.currPos).x;
  board.isPlaceholderAdded() ? board.OnPawnPlaceholderDrag(x) : board.SetPawnPlaceholder(x);
}

void PlayerController::ClearDropHints() {
  Match().manazone->PlayBlackHoleAnimation(false);
  dragCardHighlight_->SetActive(false);
  Board::instance->RemovePawnPlaceholder();
}

void PlayerController::DropCard(const InputEventData& input) {
  // A mouse can cross the whole board within the last frame.
  DragCard(input);
  if (!selectedCard_ || !selectedCard_->isCardFollowingTouch || !CanPlay()) return;
  if (IsOverOpenManaZone(input)) {
    Card& card = *selectedCard_;
    ForceUndragSelectedHandCard();
    FlurryManager::LogEvent(FlurryManager::KEY_ADD_MANA, ParametersOf(card));
    plays::AddMana(card);
  } else if (!IsRefusedOverManaZone(input) && IsReadyToPlay(*selectedCard_)) {
    WithdrawTargets();
    dragCardHighlight_->SetActive(false);
    ChooseTargetsAndUse(std::exchange(selectedCard_, nullptr));
  }
}

// Only a minion that is summoned can do without the targets that it asks for.
void PlayerController::ChooseTargetsAndUse(Ref<Card> card) {
  if (!card->needTargetsBeforeUse) return UseCard(*card, {});
  Targets offered = ChoosableTargets(*card);
  if (offered.empty()) return NeedsSlot(*card) ? UseCard(*card, {}) : card->OnEndDrag();
  dimSelectingPanel->ShowPanel({.targets = std::move(offered),
                                .targetCount = card->needTargetCountBeforeUse,
                                .previewCard = card,
                                .finishCallback = [this, card](const Targets& targets) {
                                  targets.empty() ? card->OnEndDrag() : UseCard(*card, targets);
                                  ReadyForInput();
                                }});
}

void PlayerController::UseCard(Card& card, const Targets& targets) {
  if (!IsEvolveCard(*card.myCardData)) {
    AnalyticsParameters parameters = ParametersOf(card);
    parameters.insert(parameters.end(), {"CardType", IsSpell(card) ? "Skill" : "Minion"});
    FlurryManager::LogEvent(FlurryManager::KEY_USE_CARD, parameters);
  }
  card.OnEndDrag();
  // A tutorial step may say where its minion goes.
  const int forcedSlot = TutorialGameManager::ForcedSummonSlot();
  const Board& board = *Board::instance;
  const int slot =
      forcedSlot >= 0 ? std::min(forcedSlot, board.GetPawnCount(Side::Mine)) : board.GetPlaceholderSlot();
  plays::PlayCard(card, targets, slot);
}

}  // namespace gemward
