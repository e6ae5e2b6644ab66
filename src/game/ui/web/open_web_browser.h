#pragma once

#include <string>

#include "engine/scene/component.h"

namespace gemward {

// A button's way to a fixed page in the system's browser.
class OpenWebBrowser : public Component {
 public:
  void Describe(Binder& binder) override;

  void OpenURL();

  std::string androidUrl;
  std::string iosUrl;  // for the phone that this build is not
};

}  // namespace gemward
