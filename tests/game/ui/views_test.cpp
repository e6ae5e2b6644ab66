#include "game/ui/ui_test.h"
#include "game/ui/views/view_controller.h"

namespace gemward {
namespace {

using testing::ElementsAre;
using enum ViewIdentifier;

// Notes its steps, and leaves it to the test to end its animations.
class SlowView : public View {
 public:
  explicit SlowView(std::vector<std::string>& steps) : steps_(steps) {}

  void Setup(const std::any& parameter) override { steps_.emplace_back("setup"); }
  void LateSetup() override { steps_.emplace_back("late"); }
  void Show(Action onComplete) override { endAnimation = std::move(onComplete); }
  void AfterShow() override { steps_.emplace_back("shown"); }
  void Dismiss(Action onComplete, ViewIdentifier next) override {
    steps_.emplace_back("dismiss");
    endAnimation = std::move(onComplete);
  }

  Action endAnimation;

 private:
  std::vector<std::string>& steps_;
};

class ViewTest : public UiTest {
 protected:
  ViewTest() {
    Make("kit/button", "Behind");
    Make("kit/view_layers").Get<ViewController>()->makeView = [this](ViewIdentifier, Node& layer) {
      return Ref<View>(Node::Create("View", layer).Add<SlowView>(happened));
    };
  }

  Ref<SlowView> Popup(ViewIdentifier id) {
    auto view = ViewController::ShowPopupView(id).As<SlowView>();
    world.Step();
    return view;
  }
  bool IsBlocked() { return !player.ReachablePoint(*player.Find("Behind")); }
};

TEST_F(ViewTest, APopupBlocksInputUntilItHasBeenShown) {
  const auto view = ViewController::ShowPopupView(GiftBox_View).As<SlowView>();
  EXPECT_THAT(happened, ElementsAre("setup"));
  world.Step();
  EXPECT_TRUE(IsBlocked());
  view->endAnimation();
  EXPECT_FALSE(IsBlocked());
  EXPECT_THAT(happened, ElementsAre("setup", "late", "shown"));
}

TEST_F(ViewTest, APopupClosedEarlyAndTwiceIsDismissedOnceAndUnblocksInput) {
  const auto view = Popup(GiftBox_View);
  view->SetAfterDissmissCallback(Note("gone"));
  ViewController::ClosePopupView(GiftBox_View);
  ViewController::CloseAllPopUpView();
  EXPECT_TRUE(ViewController::IsPopupViewExist(GiftBox_View));
  view->endAnimation();
  world.Step();
  EXPECT_THAT(happened, ElementsAre("setup", "late", "dismiss", "gone"));
  EXPECT_FALSE(view || IsBlocked());
}

TEST_F(ViewTest, EachPopupStandsInFrontOfAllOpenOnes) {
  const auto first = Popup(GiftBox_View);
  EXPECT_EQ(Popup(Calendar_View)->node().localPosition(), Vec3(0, 0, -201));
  ViewController::ClosePopupView(GiftBox_View);
  first->endAnimation();
  EXPECT_EQ(Popup(Friends_View)->node().localPosition().z, -401);
  ViewController::ClosePopupView();
  EXPECT_FALSE(ViewController::IsPopupViewExist(Friends_View));
}

TEST_F(ViewTest, AMainViewIsReplacedOnceItHasLeft) {
  ViewController::Show(GiftBox_View);
  world.Step();
  ViewController::Show(Friends_View);
  EXPECT_EQ(ViewController::CurrentViewId(), GiftBox_View);
  ViewController::GetCurrentView().As<SlowView>()->endAnimation();
  EXPECT_EQ(ViewController::CurrentViewId(), Friends_View);
  EXPECT_EQ(ViewController::GetLastViewId(), GiftBox_View);
}

TEST_F(ViewTest, OverlappingClosesRemoveTheStaticViewsThatWereDismissed) {
  for (const auto id : {GiftBox_View, Calendar_View, Friends_View}) ViewController::ShowStaticView(id);
  world.Step();
  for (const auto id : {GiftBox_View, Calendar_View}) ViewController::CloseStaticView(id);
  for (const auto id : {GiftBox_View, Calendar_View})
    ViewController::GetStaticView<SlowView>(id)->endAnimation();
  world.Step();
  EXPECT_FALSE(ViewController::IsStaticViewExist(Calendar_View));
  EXPECT_TRUE(ViewController::IsStaticViewExist(Friends_View));
}

TEST_F(ViewTest, AViewWithoutATemplateIsNotShownAndBlocksNothing) {
  Make("kit/view_layers");
  world.ExpectErrors("None is not found");
  EXPECT_FALSE(ViewController::ShowPopupView(ViewIdentifier::None));
  world.Step();
  EXPECT_FALSE(IsBlocked());
}

}  // namespace
}  // namespace gemward
