#pragma once

#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class Text;

// A panel with a title that shows one page, and destroys itself when it is closed.
class SimpleWebViewUI : public Component, public IBackButtonFunction {
 public:
  void Describe(Binder& binder) override;

  void OpenWebView(const std::string& url, const std::string& title);
  void Dismiss();
  void OnBackButtonClick() override { Dismiss(); }

 private:
  Ref<Text> titleText;
  Ref<Text> webView;
};

}  // namespace gemward
