#pragma once

#include "game/ui/views/view.h"

namespace gemward {

// Makes a scene's views and takes them through their steps: one main view, a stack of popup views in front of
// it, and static views that stay.
class ViewController : public Component {
 public:
  static inline Instance<ViewController> instance;

  void Describe(Binder& binder) override;

  // Returns before the view's set-up has finished. Absent when it has no template.
  static Ref<View> ShowPopupView(ViewIdentifier id, std::any parameter = {});
  // The newest, the oldest with that id, and all.
  static void ClosePopupView();
  static void ClosePopupView(ViewIdentifier id);
  static void CloseAllPopUpView();
  static bool IsPopupViewExist(ViewIdentifier id) { return static_cast<bool>(GetPopupView<View>(id)); }
  template <class T>
  static Ref<T> GetPopupView(ViewIdentifier id) {
    return Find(instance->popupViews, id).As<T>();
  }

  // Replaces the main view; with None, by nothing.
  static void Show(ViewIdentifier id, std::any parameter = {}, bool keepLastId = true, bool waitFrame = true);
  static Ref<View> GetCurrentView() { return instance->currentView; }
  static ViewIdentifier CurrentViewId();
  static ViewIdentifier GetLastViewId() { return instance->lastViewId; }

  static void ShowStaticView(ViewIdentifier id, std::any parameter = {}, bool atViewLayerBottom = false,
                             bool waitFrame = true);
  static void CloseStaticView(ViewIdentifier id, Action onComplete = {});
  static bool IsStaticViewExist(ViewIdentifier id) { return static_cast<bool>(GetStaticView<View>(id)); }
  template <class T>
  static Ref<T> GetStaticView(ViewIdentifier id) {
    return Find(instance->staticViews, id).As<T>();
  }

  // In a scene without views, the fallback.
  static Ref<Node> PopupLayerOr(Ref<Node> fallback) {
    return instance ? instance->popupViewLayer_T : fallback;
  }

  static void RunAfterSeconds(Action action, float seconds) { instance->After(seconds, std::move(action)); }

  // The shared sheet that keeps the pointer from everything behind it.
  static void EnableBlockLayer(Node& layer);
  static void DisableBlockLayer();

  // Makes a view under a layer. By default it comes from the built-in template for its id.
  std::function<Ref<View>(ViewIdentifier, Node& layer)> makeView = FromTemplate;

  Ref<Node> viewLayer_T;
  Ref<Node> staticViewLayer_T;
  Ref<Node> popupViewLayer_T;
  Ref<Node> dialogLayer_T;

 private:
  using Views = std::vector<Ref<View>>;

  void Awake() override { instance = this; }

  static Ref<View> FromTemplate(ViewIdentifier id, Node& layer);
  // Stretched over the layer, and parked out of sight.
  Ref<View> Create(ViewIdentifier id, Node& layer);
  static Ref<View> Find(const Views& views, ViewIdentifier id);
  // Runs the view's steps up to LateSetup, and then `show`.
  void SetUp(Ref<View> view, std::any parameter, bool waitFrame, Action show);
  Ref<View> OpenPopup(ViewIdentifier id, std::any parameter, Node& layer);
  void StackPopup(Ref<View> view);
  void ClosePopup(Ref<View> view);
  void OpenMain(ViewIdentifier id, std::any parameter, bool waitFrame);
  void Close(Ref<View> view, ViewIdentifier next = ViewIdentifier::Null, Action onClosed = {});

  Ref<View> currentView;
  ViewIdentifier lastViewId = ViewIdentifier::None;
  Views popupViews;  // oldest first
  Views staticViews;
  Views closing_;
  Ref<Node> backBlocker;
  Ref<View> blockedFor_;
};

}  // namespace gemward
