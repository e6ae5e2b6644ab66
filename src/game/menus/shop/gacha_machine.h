#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "engine/widgets/pointer.h"
#include "game/data/cards/card_data.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class Animator;
class CardForUI;
class GachaMachineController;
class Image;

// One face-down card of the machine, turned over by a tap or by the machine's button.
class CardInGacha : public Component, public PressHandler {
 public:
  void Describe(Binder& binder) override;

  virtual void InitCard(CardDataPtr card, int slot);
  void RevealCard(bool isLeft);
  bool isOpened() const { return isOpened_; }
  const CardDataPtr& card() const { return myCardData_; }

  // Called by its clips.
  void OnOpenEnd();
  void PlayOpenEffect();

  void OnPointerDown(const PointerEvent& event) override;

  Ref<GachaMachineController> machine;

 private:
  Ref<CardForUI> face_;
  Ref<Animator> animator_;
  CardDataPtr myCardData_;
  int index_ = 0;
  bool isOpened_ = false;
};

// The box that shakes, bursts open as hard as the best card of the draw deserves, and deals the cards of one
// pack at a time for the player to turn over. Its clips call its operations at their key frames.
class GachaMachineController : public Component, public IBackButtonFunction, public DragHandler {
 public:
  void Describe(Binder& binder) override;

  void Setup(PackPurchaseType boxType, std::vector<std::string> cards, std::vector<int> dustList,
             OwnedCards cardsBefore);
  void SetCard();
  void Play(Action onAnimEnd);
  bool GetIsReady() const { return isReady_; }
  bool GetCanReveal() const { return canReveal_; }
  bool HasClosedCard() const;
  bool IsLastOpening() const { return currentIndex_ >= totalCount_; }
  void RevealAll();
  void NextOpening(Action onAnimEnd);
  void OnCardRevealed(int index);
  // Hands the draw to the result screen, under `parent`, and goes.
  void ShowGachaResult(Ref<Node> parent);
  void PlayCapeOpenEffect(CardInGacha& card);
  // The back key waits while the machine runs.
  void OnBackButtonClick() override {}
  // A swipe turns each closed card that it passes over.
  void OnBeginDrag(const PointerEvent& event) override { RevealUnder(event.position); }
  void OnDrag(const PointerEvent& event) override { RevealUnder(event.position); }
  void RevealUnder(Vec2 screenPoint);
  // A pointer that comes onto a closed card turns it, held or not.
  void Update() override;

  // Called by its clips.
  void OnStandByFinish();
  void ShakeBeforeOpen();
  void BoxOpen();
  void OnAllCardReady();
  void OnAnimEnd();
  void PlaySFX(std::string name);

  int currentIndex() const { return currentIndex_; }
  int totalCount() const { return totalCount_; }
  const std::vector<Ref<CardInGacha>>& cardObjs() const { return cardObjs_; }

 private:
  Routine LineUp();
  int SlotCount() const { return std::max(static_cast<int>(cardObjs_.size()), 1); }
  bool isSingle() const { return cardObjs_.size() == 1; }

  Ref<Animator> animator_;
  Ref<Node> shakeRoot_;
  Ref<Image> boxImage_;
  std::map<PackPurchaseType, Sprite> boxSpriteDict_;
  std::vector<Sprite> singleCardTextureList_;
  std::vector<Ref<CardInGacha>> cardObjs_;
  std::vector<Ref<Node>> boxOpenEffects_;
  std::vector<Template> cardOpenEffectPrefabs_;
  Template gachaResultCanvas_;
  Template arrowPrefab_;
  Ref<Node> arrowPos_;
  float finalCardXOffset_ = 30;
  // Canvas units for each unit of the shakes' strengths.
  float shakeScale_ = 1000;

  Ref<Node> arrowObj_;
  Action onAnimEnd_;
  std::optional<Vec2> lastPointer_;
  std::vector<std::string> cardList_;
  std::vector<int> dustList_;
  OwnedCards cardDictBeforeGacha_;
  int currentIndex_ = 0;
  int totalCount_ = 0;
  int revealedCount_ = 0;
  int highestRarity_ = 0;
  bool isReady_ = false;
  bool canReveal_ = false;
};

}  // namespace gemward
