#pragma once

#include "engine/assets/asset_types.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/yes_no_popup_menu.h"

namespace gemward {

// Makes the shared dialogs, the loading overlay and the web page panel. It outlives scenes. The dialogs
// bring their own canvas, so their parent may be absent.
class PopupManager : public Component {
 public:
  static inline Instance<PopupManager> instance;

  void Describe(Binder& binder) override;

  // The dialog is not open yet: the caller adds its listeners and calls OpenMenu.
  Ref<YesNoPopupMenu> CreateYesNoPopup(Ref<Node> parent, std::string content, bool showTitle = false,
                                       std::string title = {}, bool showCloseButton = false,
                                       bool closableByBack = true);
  Ref<ConfirmPopupMenu> CreateConfirmPopup(Ref<Node> parent, std::string content, bool showTitle = false,
                                           std::string title = {}, bool showCloseButton = false,
                                           bool closableByBack = true);

  // The usual cases, opened at once. A button closes the dialog and then runs its action, once. The back key
  // answers OK or No. Wrap an action in WhileAlive if its owner may go before the scene does.
  Ref<ConfirmPopupMenu> ShowNotice(std::string content, Action onOk = {}, std::string title = {});
  Ref<YesNoPopupMenu> Ask(std::string content, Action onYes, Action onNo = {}, std::string title = {});

  void ShowLoading();
  void DismissLoading();
  bool isLoadingShowing() const { return static_cast<bool>(loadingLayer); }

  void OpenWebView(const std::string& address, Ref<Node> parent, const std::string& title);

 private:
  void Awake() override { instance.ClaimPersistent(this); }

  Template loadingLayerTemplate;
  Template yesnoPopupTemplate;
  Template confirmPopupTemplate;
  Template webViewUiTemplate;
  Ref<Node> loadingLayer;
};

}  // namespace gemward
