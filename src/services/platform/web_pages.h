#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gemward {

// Stands in for a web view and the system's browser. Nothing is fetched or launched.
class WebPages {
 public:
  // The pages that the game carries are texts: "page:News" is the term "Page/News". Any other address has no
  // term, and a panel shows the address itself.
  static std::optional<std::string> TermOf(std::string_view address);

  // Tells the address in the log.
  void OpenInBrowser(std::string address);
  const std::string& lastOpened() const { return lastOpened_; }

 private:
  std::string lastOpened_;
};

}  // namespace gemward
