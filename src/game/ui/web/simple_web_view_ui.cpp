/*
 * Fills a panel with a title and a page's text, and ties its life to the back button. Dismiss
 * undoes the registration that OpenWebView makes before it destroys the node.
 */
#include "game/ui/web/simple_web_view_ui.h"

#include "engine/assets/binder.h"
#include "engine/widgets/text.h"
#include "services/platform/web_pages.h"

namespace gemward {

REGISTER_TYPE(SimpleWebViewUI);

void SimpleWebViewUI::Describe(Binder& binder) {
  FIELDS(titleText, webView);
  METHOD(Dismiss);
}

void SimpleWebViewUI::OpenWebView(const std::string& url, const std::string& title) {
  BackButtonManager::AddListenerToInstance(this);
  node().SetActive(true);
  titleText->SetText(title);
  // With no term, or no text for it, the address itself is shown, as plain text.
  const auto term = WebPages::TermOf(url);
  const auto page = term ? Localization::Get().Find(*term) : std::nullopt;
  webView->rich = page.has_value();
  webView->SetText(page.value_or(url));
}

void SimpleWebViewUI::Dismiss() {
  BackButtonManager::RemoveListenerToInstance(this);
  node().Destroy();
}

}  // namespace gemward
