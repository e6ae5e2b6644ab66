/*
 * Creates views and takes them through their steps, from PreSetup to AfterShow and later from
 * Dismiss to destruction. SetUp chains the opening steps through callbacks and Close the closing
 * ones, so a view may take its time over either. A new main view is made only after the old one
 * has gone. Popups are stacked by depth, behind a blocking sheet until they are shown, and static
 * views take the first free slot of their list.
 */
#include "game/ui/views/view_controller.h"

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/widgets/button.h"

namespace gemward {
namespace {

constexpr Vec3 kParked{-10000};
constexpr float kFirstDepth = -1;
constexpr float kMainViewDepth = -50;
constexpr float kPopupViewGap = 200;
constexpr float kStaticViewGap = 400;

std::string TemplateNameOf(ViewIdentifier id) {
  return id == ViewIdentifier::Announcement_View ? "AnnouncementSplit_View" : EnumName(id);
}

void ShowAt(const Ref<View>& view, float depth, Action onShown = {}) {
  view->node().anchoredPosition = {0, 0, depth};
  view->Show([view, onShown = std::move(onShown)] {
    if (onShown) onShown();
    // The view is tested again because onShown, or a close during the animation, may have
    // destroyed it.
    if (view) view->AfterShow();
  });
}

}  // namespace

REGISTER_TYPE(ViewController);

void ViewController::Describe(Binder& binder) {
  FIELDS(viewLayer_T, staticViewLayer_T, popupViewLayer_T, dialogLayer_T);
}

// A template that is no view leaves nothing behind.
Ref<View> ViewController::FromTemplate(ViewIdentifier id, Node& layer) {
  if (const Template source = Assets::Get().builtIn().LoadTemplate(TemplateNameOf(id))) {
    Node& made = Instantiate(source, layer);
    if (Ref<View> view = made.Get<View>()) return view;
    made.DestroyImmediate();
  }
  LogError("{} is not found", TemplateNameOf(id));
  return nullptr;
}

Ref<View> ViewController::Create(ViewIdentifier id, Node& layer) {
  Ref<View> view = makeView(id, layer);
  if (!view) return nullptr;
  view->viewIdentifier = id;
  view->node().Stretch();
  view->node().localScale = Vec3(1);
  // It stays parked until ShowAt places it, so a view that is still being set up is not seen.
  view->node().anchoredPosition = kParked;
  return view;
}

Ref<View> ViewController::Find(const Views& views, ViewIdentifier id) {
  const auto found =
      std::ranges::find_if(views, [id](const Ref<View>& view) { return view && view->viewIdentifier == id; });
  return found == views.end() ? nullptr : *found;
}

void ViewController::SetUp(Ref<View> view, std::any parameter, bool waitFrame, Action show) {
  const Action finish = WhileAlive(view, [view, show = std::move(show)] {
    view->LateSetup();
    show();
  });
  // The analyser takes the copies of std::function here and below for leaks, since it cannot follow the
  // library's handling of them; the sanitizer build checks them for real.
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
  view->PreSetup(WhileAlive(view, [this, view, parameter = std::move(parameter), waitFrame, finish] {
    view->Setup(parameter);
    if (!waitFrame) return finish();
    // Puts a frame between Setup and LateSetup; without waitFrame they run back to back.
    AfterFrame(finish);
  }));
}

void ViewController::Close(Ref<View> view, ViewIdentifier next, Action onClosed) {
  // A view that is already closing is left to its first call, so Dismiss runs once. The onClosed
  // of a refused call is never run.
  if (!view || std::ranges::count(closing_, view) > 0) return;
  closing_.push_back(view);
  view->Dismiss(WhileAlive(view,
                           [this, view, onClosed = std::move(onClosed)] {
                             // AfterDismiss needs the view alive, so it comes before Destroy.
                             // onClosed comes last and finds the lists already without the view.
                             view->AfterDismiss();
                             view->node().Destroy();
                             for (Views* views : {&popupViews, &staticViews, &closing_})
                               std::erase(*views, view);
                             if (onClosed) onClosed();
                           }),
                next);
}

Ref<View> ViewController::ShowPopupView(ViewIdentifier id, std::any parameter) {
  return instance->OpenPopup(id, std::move(parameter), *instance->popupViewLayer_T);
}

Ref<View> ViewController::OpenPopup(ViewIdentifier id, std::any parameter, Node& layer) {
  Ref<View> view = Create(id, layer);
  if (!view) return nullptr;
  // Raised after the view is made, so the sheet lies in front of the new popup as well until it
  // has been shown.
  EnableBlockLayer(*popupViewLayer_T);
  blockedFor_ = view;
  SetUp(view, std::move(parameter), /*waitFrame=*/true, [this, view] { StackPopup(view); });
  return view;
}

void ViewController::StackPopup(Ref<View> view) {
  // Destroyed views leave null entries, which the loop below would dereference.
  std::erase(popupViews, nullptr);
  float depth = kFirstDepth;
  // Each popup goes 200 in front of the nearest one: -1, then -201, then -401. If the middle one
  // closes, the next still goes to -601, since the minimum counts and not the number of popups.
  for (const Ref<View>& open : popupViews)
    depth = std::min(depth, open->node().anchoredPosition.z - kPopupViewGap);
  // The view joins the list only now, so until its set-up is done a search by id does not find it.
  popupViews.push_back(view);
  ShowAt(view, depth, DisableBlockLayer);
}

void ViewController::ClosePopupView() {
  Views& views = instance->popupViews;
  if (views.empty()) return;
  const Ref<View> newest = views.back();
  // Taken off at once, so that a second call during the animation closes the next popup instead of
  // meeting this one again.
  views.pop_back();
  instance->ClosePopup(newest);
}

void ViewController::ClosePopupView(ViewIdentifier id) {
  instance->ClosePopup(Find(instance->popupViews, id));
}

void ViewController::CloseAllPopUpView() {
  // Walks a copy, because a view that dismisses at once is erased from popupViews during the loop.
  for (const Ref<View>& view : Views(instance->popupViews)) instance->ClosePopup(view);
}

// A view that is closed while it is still coming in never reports that it has been shown.
void ViewController::ClosePopup(Ref<View> view) {
  Close(view, ViewIdentifier::Null, [this, view] {
    // The sheet may by now belong to a newer popup that is still loading; then it stays up.
    if (blockedFor_ == view) DisableBlockLayer();
  });
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)

ViewIdentifier ViewController::CurrentViewId() {
  return instance->currentView ? instance->currentView->viewIdentifier : ViewIdentifier::None;
}

void ViewController::Show(ViewIdentifier id, std::any parameter, bool keepLastId, bool waitFrame) {
  // The first main view has nothing to replace: it leaves lastViewId alone and waits a frame
  // whatever the caller passed.
  if (!instance->currentView) return instance->OpenMain(id, std::move(parameter), /*waitFrame=*/true);
  if (keepLastId) instance->lastViewId = CurrentViewId();
  // The old view learns its successor's id through Dismiss. While it is still closing, another
  // Show opens nothing, as Close refuses the repeat.
  instance->Close(instance->currentView, id, [=] { instance->OpenMain(id, parameter, waitFrame); });
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)

void ViewController::OpenMain(ViewIdentifier id, std::any parameter, bool waitFrame) {
  // None or a missing template leaves currentView empty, so the next Show opens its view directly.
  const Ref<View> view = currentView = id == ViewIdentifier::None ? nullptr : Create(id, *viewLayer_T);
  if (view) SetUp(view, std::move(parameter), waitFrame, [view] { ShowAt(view, kMainViewDepth); });
}

void ViewController::ShowStaticView(ViewIdentifier id, std::any parameter, bool atViewLayerBottom,
                                    bool waitFrame) {
  const Ref<View> view =
      instance->Create(id, *(atViewLayerBottom ? instance->viewLayer_T : instance->staticViewLayer_T));
  if (!view) return;
  // As first sibling it lies behind the main view, which also stands nearer, at -50 against -1.
  if (atViewLayerBottom) view->node().SetAsFirstSibling();

  Views& views = instance->staticViews;
  // Reuses the first entry whose view was destroyed, or appends one. The slot sets the depth: slot
  // 2 stands at -800.
  const auto slot = std::find(views.begin(), views.end(), nullptr) - views.begin();
  (slot < std::ssize(views) ? views[slot] : views.emplace_back()) = view;
  const float depth = atViewLayerBottom ? kFirstDepth : -kStaticViewGap * static_cast<float>(slot);
  instance->SetUp(view, std::move(parameter), waitFrame, [view, depth] { ShowAt(view, depth); });
}

void ViewController::CloseStaticView(ViewIdentifier id, Action onComplete) {
  // With no such view open, or one already closing, onComplete is not called.
  instance->Close(Find(instance->staticViews, id), ViewIdentifier::Null, std::move(onComplete));
}

void ViewController::EnableBlockLayer(Node& layer) {
  Ref<Node>& blocker = instance->backBlocker;
  // One sheet serves all layers: it is made on first use and then moved to the layer that needs
  // it.
  if (!blocker) {
    blocker = Node::Create("BackBlocker(ViewController)", layer);
    blocker->Add<Button>();
  }
  blocker->SetParent(layer);
  // Siblings added later would lie in front of the sheet, so it is moved to the end on every call.
  blocker->SetAsLastSibling();
  blocker->Stretch();
  blocker->SetActive(true);
}

void ViewController::DisableBlockLayer() {
  // Does nothing without a controller or before the first sheet is made.
  if (instance && instance->backBlocker) instance->backBlocker->SetActive(false);
}

}  // namespace gemward
