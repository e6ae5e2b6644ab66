/*
 * Binds two optional address fields and one method, which passes androidUrl to the web service to
 * open in the browser.
 */
#include "game/ui/web/open_web_browser.h"

#include "engine/assets/binder.h"
#include "services/platform/web_pages.h"
#include "services/services.h"

namespace gemward {

REGISTER_TYPE(OpenWebBrowser);

void OpenWebBrowser::Describe(Binder& binder) {
  OPTIONAL_FIELDS(androidUrl, iosUrl);
  METHOD(OpenURL);
}

void OpenWebBrowser::OpenURL() { Services::Get().web.OpenInBrowser(androidUrl); }

}  // namespace gemward
