/*
 * Deals the starting hand as clones that fly from the deck's pile into a row, and swaps those that
 * are dropped on the replace icon. UpdateCardContent opens it and hooks up the input, and Open
 * deals. From then on state_ decides what is allowed: choosing permits drags, previews and the
 * confirmation, while dealing and confirmed block them. ConfirmResult hands the final ids to the
 * match, and FinishSwapCard flies the clones onto the real hand and closes the panel. cardIdArray_
 * and cloneCards_ share their slot index, so both must keep their order.
 */
#include "game/match/hud/swap_card_panel.h"

#include <cmath>

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/scene/camera.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/sorting_group.h"
#include "engine/widgets/text.h"
#include "game/cards/deck/deck_stack.h"
#include "game/cards/hand/hands_controller.h"
#include "game/cards/panels/card_preview_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/input/player_controller.h"
#include "game/match/player_info.h"
#include "game/online/platform/flurry_manager.h"
#include "game/ui/input/extended_input_module.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kDrawCardSeconds = 0.5f;
// Shorter than a flight, so the flights overlap: four cards start at 0, 0.2, 0.4 and 0.6 seconds,
// and the last lands at 1.1.
constexpr float kDrawMultiCardDelay = 0.2f;
// Added to the midpoint of a flight to curve it: from (8, 2) to (0, 0) the way leads by (5, -0.2)
// instead of (4, 1).
constexpr Vec3 kFlightBend{1, -1.2f, 0};
constexpr float kBackdropFadeSeconds = 0.4f;
constexpr float kHandFlightDelay = 0.1f;
// A dragged card shrinks towards the replace icon, down to this share of its size.
constexpr float kSmallestDragScale = 0.2f;
// Above the deck's pile, whose order is its number of cards.
constexpr int kRestingOrder = Card::kShownOrder;

GameSceneMgr& Match() { return *GameSceneMgr::instance; }

DeckStack& Pile() { return *Match().deck(Side::Mine).deckStack; }

int CardsInDeck() { return Match().deck(Side::Mine).GetRemainingCardCount(); }

}  // namespace

REGISTER_TYPE(SwapCardPanel);

void SwapCardPanel::Describe(Binder& binder) {
  FIELDS(timeToSwapCard_, handSetupDuration_, maxSwapCardCount_, cardTemplate_, slots_, slotSpacing_,
         backdrop_);
  FIELDS(confirmButton_, confirmBtnText_, swapCardCountText_, deckCountText_, replaceIcon_,
         replaceIconHighlight_);
  METHOD(ConfirmResult);
}

void SwapCardPanel::UpdateCardContent(std::vector<std::string> cardIds) {
  cardIdArray_ = std::move(cardIds);
  // The timer only raises a flag. Update does the confirming, and can try again while a card is
  // still flying.
  timer_ = StructSimpleTimer(timeToSwapCard_, [this](const StructSimpleTimer&) { isTimeUp_ = true; });
  node().SetActive(true);
  Match().playerController->SetInputLayer(PlayerController::InputLayer::Panel);
  Match().onGameEnded.Add(this, [this] {
    if (state_ != State::Confirmed) ClosePanel();
  });
  ExtendedInputModule& input = *ExtendedInputModule::instance;
  input.onPress.Add(this, [this](const InputEventData&) { HidePreview(); });
  input.onLongPress.Add(this, &SwapCardPanel::OnLongPress);
  input.onDragBegin.Add(this, &SwapCardPanel::OnDragBegin);
  input.onDrag.Add(this, &SwapCardPanel::OnDrag);
  input.onDragEnd.Add(this, &SwapCardPanel::OnDragEnd);
  StartRoutine(Open());
}

Routine SwapCardPanel::Open() {
  SetState(State::Dealing);
  Pile().SetSortingLayer(SortingLayer::TopCanvas);
  backdrop_->FadeTo(1, kBackdropFadeSeconds);
  // The dealt cards have already left the deck, so they are added back and counted off as they
  // land: with 26 left and 4 dealt it shows 30, then 29 down to 26.
  int deckCount = CardsInDeck() + static_cast<int>(cardIdArray_.size());
  ShowDeckCount(deckCount);
  Tween flight;
  for (size_t slot = 0; slot < cardIdArray_.size(); ++slot) {
    cloneCards_.push_back(Instantiate<Card>(cardTemplate_, node()));
    flight = DrawCardAniSequence(slot, kDrawMultiCardDelay * static_cast<float>(slot), --deckCount);
  }
  // All flights last equally long, so the one that starts last also lands last, and awaiting it
  // covers the rest. The clock starts only then.
  co_await flight;
  if (timer_.duration > 0 && isTimed) timer_.Play();
  SetState(State::Choosing);
}

Tween SwapCardPanel::DrawCardAniSequence(size_t slot, float delay, int deckCountAfter) {
  const Ref<Card> card = cloneCards_.at(slot);
  Node& flyer = card->node();
  card->InitForSide(CardDataManager::instance->GetCardDataById(cardIdArray_.at(slot)), Side::Mine, false);
  card->SetupSortLayer(SortingLayer::TopCanvas);
  card->SetupSortOrder(kRestingOrder);
  Pile().PutOnTop(flyer);

  // Centres the row on slots_: four cards stand at -1.5, -0.5, 0.5 and 1.5 spacings, three at -1,
  // 0 and 1.
  const float place = static_cast<float>(slot) - static_cast<float>(cardIdArray_.size() - 1) / 2;
  const Vec3 end = slots_->position() + Vec3(place * slotSpacing_, 0, 0);
  return Sequence(this)
      .AppendInterval(delay)
      .AppendCallback([] { SoundManager::instance->PlaySFX("drawCard"); })
      .Append(flyer.MoveAlong({(flyer.position() + end) / 2.f + kFlightBend, end}, kDrawCardSeconds))
      .Join(flyer.RotateTo(Vec3(0), kDrawCardSeconds))
      .Join(flyer.ScaleTo(slots_->localScale, kDrawCardSeconds))
      .AppendCallback([this, card, deckCountAfter] {
        card->RememberHome();
        card->SetInteraction(true, true, false);
        ShowDeckCount(deckCountAfter);
      });
}

Routine SwapCardPanel::SwapCardSequence(size_t slot) {
  // Counted before SetState, which writes the count to the text. The dealing state blocks further
  // drags and the confirmation until the new card has landed.
  ++swapCardCount_;
  SetState(State::Dealing);
  cardIdArray_.at(slot) = Match().SwapCard(cardIdArray_.at(slot));
  // The new card counts as part of the pile until it lands.
  ShowDeckCount(CardsInDeck() + 1);
  co_await DrawCardAniSequence(slot, 0, CardsInDeck());
  SetState(State::Choosing);
}

void SwapCardPanel::SetState(State state) {
  state_ = state;
  confirmButton_->interactable = state == State::Choosing && canConfirm_;
  swapCardCountText_->SetText(fmt::format("{}/{}", swapCardCount_, maxSwapCardCount_));
}

void SwapCardPanel::ShowDeckCount(int count) {
  Match().info(Side::Mine).SetDeckCardCount(count);
  deckCountText_->SetNumber(count);
}

void SwapCardPanel::Update() {
  if (timer_.currState() == StructSimpleTimer::State::Play) {
    timer_.Update(DeltaTime());
    confirmBtnText_->SetText(
        Translate("GameScene/ConfirmCountdown_Text", std::lrint(timer_.GetRemainingTime())));
  }
  // Time that runs out during a swap confirms when that is over.
  if (isTimeUp_) ConfirmResult();
}

Node& SwapCardPanel::confirmButton() const { return confirmButton_->node(); }

void SwapCardPanel::SetCanConfirm(bool canConfirm) {
  canConfirm_ = canConfirm;
  // Setting the same state again refreshes the button.
  SetState(state_);
}

void SwapCardPanel::ConfirmResult() {
  if (state_ != State::Choosing || !canConfirm_) return;
  SetState(State::Confirmed);
  HidePreview();
  ReturnSelectedCard();
  Match().ConfirmInitialCards(cardIdArray_);
}

void SwapCardPanel::FinishSwapCard(Action onSetupHandsFinish) {
  StartRoutine(SetUpHand(std::move(onSetupHandsFinish)));
}

Routine SwapCardPanel::SetUpHand(Action onFinish) {
  HandsController& hand = Match().hand(Side::Mine);
  // The hand must be filled by now, as its cards give the clones their targets.
  const std::vector<Ref<Card>> cards = hand.GetAllCard();
  Sequence flights(this);
  flights.Append(backdrop_->FadeTo(0, kBackdropFadeSeconds));
  for (size_t i = 0; i < std::min(cards.size(), cloneCards_.size()); ++i) {
    const Node& real = cards[i]->node();
    Node& clone = cloneCards_[i]->node();
    // The real card stays hidden while its clone flies to its place, so that it is not seen twice.
    cards[i]->cardBodyTrans->SetActive(false);
    cloneCards_[i]->SetupSortOrder(cards[i]->sortGrp->order);
    for (const Tween& part : {clone.MoveTo(real.position(), handSetupDuration_),
                              clone.ScaleTo(real.worldScale(), handSetupDuration_),
                              clone.RotateTo(real.eulerAngles(), handSetupDuration_)}) {
      // Insert counts from the start of the sequence, so a card's three motions run together, and
      // the next card's begin 0.1 seconds later instead of after them.
      flights.Insert(kHandFlightDelay * static_cast<float>(i), part.Ease(Ease::OutExpo));
    }
  }
  if (!cards.empty()) {
    FlurryManager::LogEvent(FlurryManager::KEY_INIT_CARDS, {{"CardID", cards.back()->myCardData->cardId}});
  }
  co_await flights;

  for (const Ref<Card>& card : cards) card->cardBodyTrans->SetActive(true);
  hand.SetAllCardsInteraction(true, true, false);
  // The callback has to come before ClosePanel, which destroys this panel.
  onFinish();
  ClosePanel();
}

void SwapCardPanel::ClosePanel() {
  Pile().SetSortingLayer(SortingLayer::Card);
  Match().playerController->SetInputLayer(PlayerController::InputLayer::BattleGround);
  node().DestroyImmediate();
}

Ref<Card> SwapCardPanel::CardAt(const Ref<Node>& node) const {
  // Outside the choosing state no card is found, which keeps drags and previews from starting
  // then.
  return state_ == State::Choosing && node && node->IsInside(this->node()) ? node->Get<Card>() : nullptr;
}

bool SwapCardPanel::WouldSwap(const InputEventData& input) const {
  return swapCardCount_ < maxSwapCardCount_ && input.rayHitObj == replaceIcon_;
}

void SwapCardPanel::HidePreview() {
  if (!previewingCard_) return;
  std::exchange(previewingCard_, nullptr)->ResetHighlightState();
  Match().previewController->HideHandCardPreview();
}

void SwapCardPanel::OnLongPress(const InputEventData& input) {
  previewingCard_ = CardAt(input.onPressObj);
  if (!previewingCard_) return;
  previewingCard_->SetHighlightState(CardHighlightState::Selected);
  Match().previewController->PanelShowCardPreview(previewingCard_->myCardData, 0);
}

void SwapCardPanel::OnDragBegin(const InputEventData& input) {
  HidePreview();
  selectedCard_ = CardAt(input.onPressObj);
  const auto slot = std::ranges::find(cloneCards_, selectedCard_) - cloneCards_.begin();
  // slot is the card's place in the row, and a negative draggableSlot leaves every place free.
  if (!canDrag || (draggableSlot >= 0 && slot != draggableSlot)) selectedCard_ = nullptr;
  if (!selectedCard_) return;
  // One above the resting cards, so that it passes over them.
  selectedCard_->SetupSortOrder(kRestingOrder + 1);
  selectedCard_->SetInteraction(false, false, false);
}

void SwapCardPanel::OnDrag(const InputEventData& input) {
  if (!selectedCard_) return;
  const Vec3 point = Camera::ScreenToWorld(input.currPos);
  const Vec3 icon = replaceIcon_->position();
  // The pointer's distance from the icon as a share of the home's: with a home 10 units off, a
  // pointer at 5 gives half size, at 1 the smallest, 0.2, and beyond 10 full size.
  const float way =
      glm::distance(point, icon) / glm::distance(node().ToWorld(selectedCard_->originLocalPos), icon);
  selectedCard_->Follow(point);
  selectedCard_->node().localScale = selectedCard_->originScale * std::clamp(way, kSmallestDragScale, 1.f);
  replaceIconHighlight_->SetActive(WouldSwap(input));
  selectedCard_->SetHighlightState(WouldSwap(input) ? CardHighlightState::Redraw : CardHighlightState::None);
}

void SwapCardPanel::OnDragEnd(const InputEventData& input) {
  if (!selectedCard_ || !WouldSwap(input)) return ReturnSelectedCard();
  replaceIconHighlight_->SetActive(false);
  // The card is let go before the swap starts, so that isDragging is false and nothing sends it
  // home while it is dealt anew.
  const auto swapped = std::ranges::find(cloneCards_, std::exchange(selectedCard_, nullptr));
  StartRoutine(SwapCardSequence(swapped - cloneCards_.begin()));
}

void SwapCardPanel::ReturnSelectedCard() {
  // Emptied first, so that when time runs out during a drag, the rest of that drag moves nothing.
  const Ref<Card> card = std::exchange(selectedCard_, nullptr);
  if (!card) return;
  replaceIconHighlight_->SetActive(false);
  card->SetInteraction(true, true, false);
  card->ResetHighlightState();
  card->OnEndDrag();
}

}  // namespace gemward
