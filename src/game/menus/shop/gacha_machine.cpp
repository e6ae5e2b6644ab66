/*
 * Deals a draw one pack at a time: Setup stores the lists and fills the slots, Play or NextOpening
 * starts an animation, OnAnimEnd allows turning, and the turned cards report back until LineUp
 * brings up the manager's next button. The bound methods move this forward, so currentIndex_,
 * revealedCount_ and canReveal_ must change in that order. currentIndex_ counts the packs already
 * started, which also makes it the index of the pack to deal next. ShowGachaResult hands over the
 * lists and destroys the machine.
 */
#include "game/menus/shop/gacha_machine.h"

#include <algorithm>
#include <random>

#include "engine/assets/binder.h"
#include "engine/core/device.h"
#include "engine/core/random.h"
#include "engine/motion/animator.h"
#include "engine/motion/tween.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_for_ui.h"
#include "game/data/cards/card_data_manager.h"
#include "game/menus/shop/gacha_result.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kShakeBeforeOpenSeconds = 1.5f;
constexpr float kOpenShakeSeconds = 0.4f;
constexpr float kEffectSeconds = 5;
constexpr double kLineUpPause = 0.1;
constexpr float kLineUpSeconds = 0.2f;

}  // namespace

// ---- A card ----

REGISTER_TYPE(CardInGacha);

void CardInGacha::Describe(Binder& binder) {
  FIELDS(face_, animator_);
  METHOD(OnOpenEnd);
  METHOD(PlayOpenEffect);
}

// Resets the slot so that the same object serves pack after pack. A null card leaves the face as
// it was, and RevealCard then treats the slot as a common card.
void CardInGacha::InitCard(CardDataPtr card, int slot) {
  index_ = slot;
  isOpened_ = false;
  myCardData_ = std::move(card);
  if (animator_) {
    animator_->Play("Closed");
    animator_->SetEnabled(false);
  }
  if (myCardData_) face_->InitCard(myCardData_);
  node().localEulerAngles = Vec3(0, 180, 0);
}

void CardInGacha::RevealCard(bool isLeft) {
  // A card without an animator never opens, so it never counts towards the end of the pack.
  if (isOpened_ || !animator_) return;
  animator_->SetEnabled(true);
  const bool isCommon = !myCardData_ || myCardData_->rarity == CardData::Rarity::Common;
  SoundManager::instance->PlaySFX(isCommon ? "collectionDragCard" : "gacha_OpenCard");
  // Moves a better card to the end of its siblings, so that it is drawn over its neighbours while
  // it turns.
  if (!isCommon) node().SetAsLastSibling();
  animator_->Play(isCommon ? (isLeft ? "Card1Open" : "CardLv1OpenRight")
                           : (isLeft ? "Card2Open" : "CardLv2OpenRight"));
  // Set as the turn starts, not when it ends, so that more pointer events over the card do not
  // restart the clip.
  isOpened_ = true;
}

void CardInGacha::OnOpenEnd() {
  if (machine) machine->OnCardRevealed(index_);
}

void CardInGacha::PlayOpenEffect() {
  if (machine) machine->PlayCapeOpenEffect(*this);
}

void CardInGacha::OnPointerDown(const PointerEvent& event) {
  if (machine) machine->RevealUnder(event.position);
}

// ---- The machine ----

REGISTER_TYPE(GachaMachineController);

void GachaMachineController::Describe(Binder& binder) {
  FIELDS(animator_, shakeRoot_, boxImage_, boxSpriteDict_, singleCardTextureList_, cardObjs_, boxOpenEffects_,
         cardOpenEffectPrefabs_, gachaResultCanvas_, finalCardXOffset_, shakeScale_);
  // The one-card machine has no swipe hint.
  OPTIONAL_FIELDS(arrowPrefab_, arrowPos_);
  METHOD(OnStandByFinish);
  METHOD(ShakeBeforeOpen);
  METHOD(BoxOpen);
  METHOD(OnAllCardReady);
  METHOD(OnAnimEnd);
  METHOD(PlaySFX);
}

void GachaMachineController::Setup(PackPurchaseType boxType, std::vector<std::string> cards,
                                   std::vector<int> dustList, OwnedCards cardsBefore) {
  cardList_ = std::move(cards);
  dustList_ = std::move(dustList);
  cardDictBeforeGacha_ = std::move(cardsBefore);
  // Ten cards in five slots make 2 openings. The division drops a remainder.
  totalCount_ = static_cast<int>(cardList_.size()) / SlotCount();
  if (boxSpriteDict_.contains(boxType)) boxImage_->sprite = boxSpriteDict_.at(boxType);
  for (const Ref<CardInGacha>& card : cardObjs_) card->machine = this;
  SetCard();
  BackButtonManager::AddListenerToInstance(this);
}

void GachaMachineController::SetCard() {
  for (int slot = 0; slot < std::ssize(cardObjs_); ++slot) {
    // currentIndex_ is 0 in Setup and 1 after the first Play, so with five slots the second deal
    // reads positions 5 to 9. A position past the end of the list gives a null card.
    const int position = slot + SlotCount() * currentIndex_;
    const CardDataPtr card =
        position < std::ssize(cardList_)
            ? CardDataManager::instance->GetCardDataById(cardList_[static_cast<size_t>(position)])
            : nullptr;
    cardObjs_[slot]->InitCard(card, slot + 1);
    // The one-card machine shows its card's rarity on the box. This replaces the sprite that Setup
    // chose by box type, which is why Setup calls SetCard after choosing it.
    if (isSingle() && card && static_cast<size_t>(card->rarity) < singleCardTextureList_.size())
      boxImage_->sprite = singleCardTextureList_[static_cast<size_t>(card->rarity)];
  }
}

void GachaMachineController::Play(Action onAnimEnd) {
  onAnimEnd_ = std::move(onAnimEnd);
  ++currentIndex_;
  animator_->SetEnabled(true);
  if (isSingle()) animator_->Play("GachaSingleStandby", 0.9f);
  animator_->SetTrigger("Play");
}

bool GachaMachineController::HasClosedCard() const {
  return std::ranges::any_of(cardObjs_, [](const Ref<CardInGacha>& card) { return !card->isOpened(); });
}

void GachaMachineController::RevealAll() {
  for (const Ref<CardInGacha>& card : cardObjs_) card->RevealCard(true);
}

// SetCard must run before currentIndex_ goes up, because it reads the index of the pack to come.
// The one-card machine leaves the increment to Play, so each path counts the pack once.
void GachaMachineController::NextOpening(Action onAnimEnd) {
  animator_->SetEnabled(true);
  // Without this reset OnCardRevealed would reach its total at the first card of the new pack.
  revealedCount_ = 0;
  canReveal_ = false;
  SetCard();
  if (isSingle()) return Play(std::move(onAnimEnd));
  onAnimEnd_ = std::move(onAnimEnd);
  animator_->Play("TakeShort");
  ++currentIndex_;
}

// The left-hand turn when the pointer is right of the card's middle.
void GachaMachineController::RevealUnder(Vec2 screenPoint) {
  if (!canReveal_) return;
  for (const Ref<CardInGacha>& card : cardObjs_) {
    // The loop goes on after a hit, so closed cards that overlap under the pointer all turn.
    if (card->isOpened() || !card->node().rect().Contains(Canvas::ScreenToLocal(card->node(), screenPoint)))
      continue;
    card->RevealCard(screenPoint.x > Canvas::LocalToScreen(card->node()).x);
  }
}

// A finger that has lifted stays where it was and enters nothing, so only a pointer that moves counts.
void GachaMachineController::Update() {
  const Vec2 pointer = Input::Get().pointer();
  // On the first frame lastPointer_ is empty and value_or gives the pointer itself, so nothing
  // turns before a real move.
  if (std::exchange(lastPointer_, pointer).value_or(pointer) != pointer) RevealUnder(pointer);
}

void GachaMachineController::OnCardRevealed(int) {
  // Counts finished turns, not started ones. With five cards the first four calls return here and
  // the fifth starts LineUp.
  if (++revealedCount_ < std::ssize(cardObjs_)) return;
  if (arrowObj_) arrowObj_->Destroy();
  StartRoutine(LineUp());
}

Routine GachaMachineController::LineUp() {
  // Five cards take 5 x 0.1 s of pauses and 0.2 s for the last rotation, so the next button
  // appears after about 0.7 s. A single card skips the wait.
  if (!isSingle()) {
    for (const Ref<CardInGacha>& card : cardObjs_) {
      co_await Seconds(kLineUpPause);
      card->node().LocalRotateTo(Vec3(0), kLineUpSeconds);
    }
    co_await Seconds(kLineUpSeconds);
  }
  GachaManager& manager = *GachaManager::instance;
  manager.nextBtnText->SetTerm("MainScene/Next_Text");
  manager.gachaNextBtn->node().SetActive(true);
}

void GachaMachineController::ShowGachaResult(Ref<Node> parent) {
  const Ref<GachaResultController> result = Instantiate<GachaResultController>(gachaResultCanvas_, parent);
  result->SetResult(cardList_, dustList_, cardDictBeforeGacha_);
  BackButtonManager::RemoveListenerToInstance(this);
  node().Destroy();
}

void GachaMachineController::PlaySFX(std::string name) { SoundManager::instance->PlaySFX(name); }

void GachaMachineController::OnStandByFinish() { isReady_ = true; }

void GachaMachineController::ShakeBeforeOpen() {
  if (isSingle()) {
    const CardDataPtr& card = cardObjs_.front()->card();
    highestRarity_ = card ? static_cast<int>(card->rarity) : 0;
  } else {
    // Looks through the whole draw, not just the pack on show, so the box reacts to the best card
    // still to come. Ids without card data are passed over.
    for (const std::string& id : cardList_)
      if (const CardDataPtr card = CardDataManager::instance->GetCardDataById(id))
        highestRarity_ = std::max(highestRarity_, static_cast<int>(card->rarity));
  }
  // With the default shakeScale_ of 1000, rarity 2 gives 2 x 0.0008 x 1000 = 1.6 units. Rarity 0
  // gives no shake at all.
  const float strength = static_cast<float>(highestRarity_) * 0.0008f * shakeScale_;
  const Ref<Node> root = shakeRoot_;
  Tween::Run(root, kShakeBeforeOpenSeconds, [root, strength](float t) {
    const auto step = [] { return static_cast<float>(Random::Cosmetic().Range(-1, 2)); };
    // Each axis takes its own random step, and the factor t makes the shake grow towards the
    // opening.
    root->anchoredPosition = Vec3(strength * step() * t, strength * step() * t, 0);
  }).Ease(Ease::InCirc);
}

void GachaMachineController::BoxOpen() {
  if (highestRarity_ >= std::ssize(boxOpenEffects_) || !boxOpenEffects_[highestRarity_]) return;
  const Ref<Node>& effect = boxOpenEffects_[highestRarity_];
  // Switching off first makes an effect still active from an earlier pack start again.
  effect->SetActive(false);
  effect->SetActive(true);
  // Ends the tween of ShakeBeforeOpen, which would go on writing the position. It can stop off
  // centre, hence the reset to zero before the new shake.
  shakeRoot_->KillTweens();
  shakeRoot_->anchoredPosition = Vec3(0);
  // Rarity 0 still shakes by 0.015 x 1000 = 15 units, and rarity 2 by 20.25.
  const float strength = (static_cast<float>(highestRarity_) * 0.002625f + 0.015f) * shakeScale_;
  shakeRoot_->Shake(Vec3(strength, strength, 0), kOpenShakeSeconds, 15);
}

void GachaMachineController::PlayCapeOpenEffect(CardInGacha& card) {
  const int rarity = card.card() ? static_cast<int>(card.card()->rarity) : 0;
  if (rarity < std::ssize(cardOpenEffectPrefabs_) && cardOpenEffectPrefabs_[rarity])
    Instantiate(cardOpenEffectPrefabs_[rarity], card.node()).Destroy(kEffectSeconds);
  // The lowest rarity may have an effect but does not shake the box.
  if (rarity > 0) {
    const float strength = static_cast<float>(rarity) * 0.0008f * shakeScale_;
    shakeRoot_->Shake(Vec3(strength, strength, 0), kOpenShakeSeconds, 15);
  }
}

void GachaMachineController::OnAllCardReady() {
  if (arrowPrefab_ && arrowPos_) arrowObj_ = Ref<Node>(Instantiate(arrowPrefab_, arrowPos_));
}

void GachaMachineController::OnAnimEnd() {
  canReveal_ = true;
  animator_->SetEnabled(false);
  // Empties the member before the call, so the callback runs once and may itself store a new one.
  if (Action done = std::exchange(onAnimEnd_, {})) done();
}

}  // namespace gemward
