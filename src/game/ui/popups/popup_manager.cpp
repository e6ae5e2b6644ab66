/*
 * Instantiates dialogs from templates, fills them in and, for the usual cases, wires their answers
 * and opens them. ShowNotice and Ask build on the Create methods and use EndWith to make an answer
 * close the dialog, destroy it and run the caller's action. The loading overlay is a single node
 * held in `loadingLayer`.
 */
#include "game/ui/popups/popup_manager.h"

#include "engine/assets/binder.h"
#include "game/ui/web/simple_web_view_ui.h"

namespace gemward {
namespace {

// Longer than a dialog takes to fade out.
constexpr float kDisposalSeconds = 1;

void Fill(MessagePopup& dialog, std::string content, bool showTitle, std::string title, bool showCloseButton,
          bool closableByBack) {
  // Both titlePart and closeButton are used unchecked, so the templates must supply them.
  dialog.titlePart->SetActive(showTitle);
  // This has to follow SetActive: a question's SetHeader switches the title part itself, so
  // showTitle with an empty title ends up hidden.
  if (showTitle) dialog.SetHeader(std::move(title));
  dialog.SetContent(std::move(content));
  dialog.closeButton->SetActive(showCloseButton);
  dialog.canBeClosedByBack = closableByBack;
}

void EndWith(PopUpMenu& dialog, Event<>& answer, Action action) {
  answer.Add(dialog, [&dialog, action = std::move(action)] {
    dialog.CloseMenu();
    // The delay leaves the node alive while the closing animation plays.
    dialog.node().Destroy(kDisposalSeconds);
    if (action) action();
  });
}

}  // namespace

REGISTER_TYPE(PopupManager);

void PopupManager::Describe(Binder& binder) {
  FIELDS(loadingLayerTemplate, yesnoPopupTemplate, confirmPopupTemplate, webViewUiTemplate);
}

Ref<YesNoPopupMenu> PopupManager::CreateYesNoPopup(Ref<Node> parent, std::string content, bool showTitle,
                                                   std::string title, bool showCloseButton,
                                                   bool closableByBack) {
  auto dialog = Instantiate<YesNoPopupMenu>(yesnoPopupTemplate, std::move(parent));
  Fill(*dialog, std::move(content), showTitle, std::move(title), showCloseButton, closableByBack);
  return dialog;
}

Ref<ConfirmPopupMenu> PopupManager::CreateConfirmPopup(Ref<Node> parent, std::string content, bool showTitle,
                                                       std::string title, bool showCloseButton,
                                                       bool closableByBack) {
  auto dialog = Instantiate<ConfirmPopupMenu>(confirmPopupTemplate, std::move(parent));
  Fill(*dialog, std::move(content), showTitle, std::move(title), showCloseButton, closableByBack);
  return dialog;
}

Ref<ConfirmPopupMenu> PopupManager::ShowNotice(std::string content, Action onOk, std::string title) {
  // The title is copied, not moved: arguments are evaluated in no fixed order, so a move could
  // empty it before title.empty() is read.
  auto dialog = CreateConfirmPopup(nullptr, std::move(content), !title.empty(), title);
  dialog->backBtnIsConfirm = true;
  EndWith(*dialog, dialog->confirmButtonClicked, std::move(onOk));
  dialog->OpenMenu();
  return dialog;
}

Ref<YesNoPopupMenu> PopupManager::Ask(std::string content, Action onYes, Action onNo, std::string title) {
  auto dialog = CreateYesNoPopup(nullptr, std::move(content), !title.empty(), title);
  dialog->backBtnIsNo = true;
  EndWith(*dialog, dialog->yesButtonClicked, std::move(onYes));
  // Added even when onNo is empty. With no listener the button would still close the dialog, but
  // nothing would destroy it.
  EndWith(*dialog, dialog->noButtonClicked, std::move(onNo));
  dialog->OpenMenu();
  return dialog;
}

void PopupManager::ShowLoading() {
  // Calls are not counted: after two of them there is one overlay, and a single DismissLoading
  // takes it away.
  if (!loadingLayer) loadingLayer = Instantiate(loadingLayerTemplate);
}

void PopupManager::DismissLoading() {
  // The reference is cleared first, so isLoadingShowing is false at once and a new overlay can be
  // made.
  if (loadingLayer) std::exchange(loadingLayer, nullptr)->Destroy();
}

void PopupManager::OpenWebView(const std::string& address, Ref<Node> parent, const std::string& title) {
  Instantiate<SimpleWebViewUI>(webViewUiTemplate, std::move(parent))->OpenWebView(address, title);
}

}  // namespace gemward
