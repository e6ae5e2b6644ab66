/*
 * Lays out one or two news pages and fills each from the localization, falling back to the bare
 * address. The type held by the opening parameter picks the layout: a string gives one page across
 * the full width, and a JSON list of two or more gives a split by ratio. Closing goes through the
 * view controller, and the view stops listening for the back button when it is dismissed.
 */
#include "game/menus/rewards/news/announcement_view.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/ui/views/view_controller.h"
#include "services/platform/web_pages.h"

namespace gemward {

REGISTER_TYPE(Announcement_View);

void Announcement_View::Describe(Binder& binder) {
  FIELDS(closeButton, pages, webviewTLeft, webviewTRight, rightPanel, leftPage, rightPage, leftPicture,
         rightPicture);
}

std::pair<float, float> Announcement_View::SplitWidths(float width, double leftRatio, double rightRatio) {
  const double total = leftRatio + rightRatio;
  // Written as a negated test so that a NaN total also ends in equal halves.
  if (!(total > 0) || leftRatio < 0 || rightRatio < 0) return {width / 2, width / 2};
  const float left = static_cast<float>(width * leftRatio / total);
  // The right side takes the remainder, so the two always fill the width: 1000 at ratios 3 and 1
  // gives 750 and 250.
  return {left, width - left};
}

void Announcement_View::ShowPage(Text& page, Image& picture, const std::string& address) {
  const auto term = WebPages::TermOf(address);
  const auto text = term ? Localization::Get().Find(*term) : std::nullopt;
  // Rich text is for localized pages only; an address shown as the fallback stays plain.
  page.rich = text.has_value();
  page.SetText(text.value_or(address));
  const std::string pictureTerm = term ? *term + "_Picture" : "";
  // The picture has a term of its own, the page's plus "_Picture". Without it the sprite is null
  // and the node is hidden.
  picture.sprite =
      term && Localization::Get().Find(pictureTerm) ? Common::GetTranslatedImage(pictureTerm) : nullptr;
  picture.node().SetActive(picture.sprite != nullptr);
}

// The close button closes the view whatever data it was given.
void Announcement_View::Setup(const std::any& parameter) {
  BackButtonManager::AddListenerToInstance(this);
  closeButton->onClick.Add(this, &Announcement_View::OnBackButtonClick);
  const float width = pages->size().x;
  if (const auto* address = std::any_cast<std::string>(&parameter)) {
    rightPanel->SetActive(false);
    webviewTLeft->SetSize({width, webviewTLeft->size().y});
    ShowPage(*leftPage, *leftPicture, *address);
    return;
  }
  // Hides the node member of the same name from here on, which is why the width is read above.
  const auto* pages = std::any_cast<Json>(&parameter);
  const JsonView list = pages ? JsonView(*pages) : JsonView();
  // One record uses the left page alone; an empty list or another type of data fills no page.
  // Records after the second are ignored.
  if (!list.IsArray() || list.Items().size() < 2) {
    rightPanel->SetActive(false);
    if (list.IsArray() && !list.Items().empty())
      ShowPage(*leftPage, *leftPicture, list.At(0)["url"].String());
    return;
  }
  rightPanel->SetActive(true);
  const auto [left, right] = SplitWidths(width, list.At(0)["ratio"].Double(), list.At(1)["ratio"].Double());
  webviewTLeft->SetSize({left, webviewTLeft->size().y});
  webviewTRight->SetSize({right, webviewTRight->size().y});
  ShowPage(*leftPage, *leftPicture, list.At(0)["url"].String());
  ShowPage(*rightPage, *rightPicture, list.At(1)["url"].String());
}

void Announcement_View::OnBackButtonClick() {
  // Only the first press gets through, so repeated presses do not ask for the close again.
  if (std::exchange(isClosing_, true)) return;
  ViewController::ClosePopupView(viewIdentifier);
}

void Announcement_View::Dismiss(Action onComplete, ViewIdentifier next) {
  BackButtonManager::RemoveListenerToInstance(this);
  if (onComplete) onComplete();
}

}  // namespace gemward
