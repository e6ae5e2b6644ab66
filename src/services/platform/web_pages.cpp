/*
 * Turns the address of a carried page into its text's term, and logs and remembers an address
 * meant for a browser.
 */
#include "services/platform/web_pages.h"

#include "base/log.h"

namespace gemward {

std::optional<std::string> WebPages::TermOf(std::string_view address) {
  constexpr std::string_view kScheme = "page:";
  if (!address.starts_with(kScheme)) return std::nullopt;
  return fmt::format("Page/{}", address.substr(kScheme.size()));
}

void WebPages::OpenInBrowser(std::string address) {
  LogInfo("To read on, open {} in a browser", address);
  // Moved only after the log line has used it.
  lastOpened_ = std::move(address);
}

}  // namespace gemward
