#pragma once

#include "engine/motion/ease.h"
#include "engine/widgets/carousel.h"
#include "game/data/champions/champion_data.h"

namespace gemward {

class Animator;
class Button;
class Image;
class Text;

struct ChampionScrollCellDto {
  std::string id;
  Sprite img;
};

// The champions side by side. The previous and next buttons move one cell at a time and wrap around; while
// a move is under way further presses only make their sound.
class ChampionScrollView : public Carousel {
 public:
  static constexpr float kScrollSeconds = 0.35f;

  void Describe(Binder& binder) override;
  bool WantsDrag(const PointerEvent& event) const override { return false; }

  void UpdateData(std::vector<ChampionScrollCellDto> cells);
  void SelectCell(int index);
  void SelectNextCell();
  void SelectPrevCell();
  void OnSelectionChanged(std::function<void(int)> callback) { onSelectionChanged_ = std::move(callback); }

  bool isUpdating = false;

 private:
  void FillCell(Node& cell, int index) override;
  void OnCellPlaced(Node& cell, float position) override;
  void UpdateSelection(int index);
  int Wrapped(int index) const;

  float fanScale = 0.35f;

  std::vector<ChampionScrollCellDto> cells_;
  int selectedIndex_ = -1;
  bool draggable_ = true;
  std::function<void(int)> onSelectionChanged_;
};

// Ends a change of champion when the picture's animation has played.
class ChampImageAnimController : public Component {
 public:
  void Describe(Binder& binder) override;
  void OnChampImageUpdateEnd();

 private:
  Ref<class ChampionSelection> championSelection;
};

// Plays the champion picture's clips for the scene's own animation events.
class CollectionAnimationController : public Component {
 public:
  void Describe(Binder& binder) override;
  void HideChampImage();

 private:
  Ref<class ChampionSelection> championSelection;
};

// The champion of a new deck: the carousel, the chosen one's picture, name, natures and skill, and the
// confirm that starts the deck.
class ChampionSelection : public Component {
 public:
  void Describe(Binder& binder) override;

  void Show();
  void Hide();
  void ConfirmOnClick();
  void StoryButtonOnClick();
  void CloseStory();
  void SetSkillInfoPopUp(bool show);
  void SelectChampion(int index);
  void HandleSelectedIndexChanged(int index);
  bool GetScrollViewIsUpdating() const { return scrollView->isUpdating; }
  void SetScrollViewIsUpdating(bool updating) { scrollView->isUpdating = updating; }

  const ChampionDataPtr& myChampData() const { return myChampData_; }
  bool championSkillPopUpIsOn() const { return championSkillPopUpIsOn_; }
  bool isStoryShown() const;
  Ref<Node> champImageObject() const { return champ; }
  const std::vector<ChampionDataPtr>& allChampsData() const { return allChampsData_; }
  int currentIndex() const { return currentIndex_; }

 private:
  void Init();
  void DrawQuote();
  void OpenSkillInfo() { SetSkillInfoPopUp(true); }
  void CloseSkillInfo() { SetSkillInfoPopUp(false); }

  Ref<Node> champ;
  Ref<Image> champImage;
  Ref<Image> champSkillImage;
  Ref<Text> champName;
  Ref<Text> manaCost;
  Ref<ChampionScrollView> scrollView;
  Ref<Button> prevButton;
  Ref<Button> nextButton;
  // By nature.
  std::vector<Ref<Image>> natureIcons;
  std::vector<Ref<Node>> mainFrames;
  Ref<Node> deckStructureRefPos;
  Ref<Node> championSkillPopUpObj;
  Ref<Text> champSkillContent;
  Ref<Text> champSkillCost;
  Ref<Image> champSkillImageInPopUp;
  Ref<Node> championStoryPopUpObj;
  Ref<Text> championStoryTitleText;
  Ref<Text> championStoryNameText;
  Ref<Text> championStoryStatementText;
  Ref<Text> championStoryDescText;
  Ref<Animator> collectionAnimator;
  Color natureOffColor{0.35f, 0.35f, 0.35f, 1};

  std::vector<ChampionDataPtr> allChampsData_;
  ChampionDataPtr myChampData_;
  bool championSkillPopUpIsOn_ = false;
  bool isInited_ = false;
  bool canShow_ = false;
  int currentIndex_ = 0;
  Ref<Node> currentDeckStructureObj_;
};

}  // namespace gemward
