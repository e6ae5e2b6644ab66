#pragma once

#include "engine/assets/asset_types.h"
#include "engine/widgets/pointer.h"
#include "game/data/cards/card_data.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class Button;
class CanvasGroup;
class CardForUI;
class ConfirmPopupMenu;
class Image;
class NoiseBarScaler;
class Text;

// One card in full: its face, name, races, rule with links to other cards and to keywords, its story, the
// player's dust and the price of crafting it. Any screen can show one:
//
//   CardInfoPopup::Open(dialogueCanvas, card);   // destroys itself when it is closed
//
// The collection keeps one of its own, which closing hides, and which crafts.
class CardInfoPopup : public Component, public IBackButtonFunction, public PressHandler {
 public:
  // Made from the shared template under `parent` and shown at once.
  static Ref<CardInfoPopup> Open(Ref<Node> parent, CardDataPtr card);

  void Describe(Binder& binder) override;

  void Show(CardDataPtr card, bool shouldDestroy);
  void Hide();
  void Destroy();
  // Steps back along the links that were followed, or closes.
  void OnBackButtonClick() override;
  // Shows the confirm button, which then also runs the action.
  void SetConfirmButton(Action action);

  void OpenSkillInfo();
  void HideSkillKeywordPanel();
  bool skillKeywordPanelIsOn() const;
  void OnStoryButtonClicked();
  void OnCraftButtonClicked();
  std::string GetCardSkillText() const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;

  const CardDataPtr& cardData() const { return cardData_; }
  bool isShowing() const;
  const std::vector<std::string>& linkedCardIdStack() const { return linkedCardIdStack_; }

  Ref<ConfirmPopupMenu> skillKeywordPopUpMenu;
  // Runs when the player has said yes to crafting the card; the collection sets it, and sends the request.
  std::function<void(CardDataPtr)> onCraftConfirmed;
  // Runs when a popup that closing hides has been hidden, by whatever control.
  Action onHidden;

 private:
  void Awake() override;
  void SetDescText();
  void SetUpCraftButton();
  void SlideKeywordPanel(bool show);
  void OnLinkClicked(const std::string& link);
  void Close();

  Ref<CardForUI> cardForUI_;
  Ref<Text> cardName_;
  Ref<Text> cardRace_;
  Ref<Text> cardDesc_;
  Ref<Button> skillInfoBtn_;
  Ref<Button> skillKeywordBtn_;
  Ref<Node> webViewTargetCanvasRT_;
  Ref<Text> playerDustVal_;
  Ref<NoiseBarScaler> playerDustBar_;
  Ref<Node> skillKeywordPanelTransform_;
  Ref<CanvasGroup> skillKeywordPanelCanvasGroup_;
  Ref<Text> skillKeywordDescTmp_;
  Ref<Text> craftValueText_;
  Ref<Button> craftBtn_;
  Ref<Node> craftDim_;
  Ref<Text> textTitle_;
  Ref<Button> storyBtn_;
  Ref<Node> storyDisableDim_;
  Sprite storyOnSprite_;
  Sprite storyOffSprite_;
  Ref<Button> confirmBtn_;
  Color pressingColor_{60.f / 255, 120.f / 255, 1, 1};
  float keywordPanelShownX_ = -445;
  float keywordPanelHiddenX_ = 255;

  CardDataPtr cardData_;
  bool shouldDestroy_ = true;
  int craftPrice_ = 0;
  bool isReadingStory_ = false;
  Tween skillKeywordPanelSq_;
  float skillKeywordPanelSeconds_ = 0;
  std::string currentLink_;
  std::string unpressedDesc_;
  std::vector<std::string> linkedCardIdStack_;
  bool isRegisteredForBack_ = false;
};

}  // namespace gemward
