/*
 * Runs a popup that reads a typed id and passes it as an int to the callback given to Setup. Setup
 * fills the widgets and adds the listeners, so it has to come before the popup is used. Each text
 * change then goes through UpdateSearchButton, and a click on the shade or the close button ends
 * in FadeOut. Show and FadeOut share one tween handle, and isShow_ turns true at the start of Show
 * but false only in the callback handed to FadeAway.
 */
#include "game/menus/friends/search_friend_popup.h"

#include <charconv>

#include "engine/assets/binder.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/profile/popup_parts.h"
#include "game/ui/controls/button_ex.h"

namespace gemward {
namespace {

constexpr float kFadeSeconds = .2f;
constexpr float kDimmed = .5f;

// The whole text has to be one number that fits an int: "42" gives 42, while "", "42a", " 42" and
// a value too large all give 0.
int ParseId(const std::string& text) {
  int id = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), id);
  return failure == std::errc() && end == text.data() + text.size() ? id : 0;
}

}  // namespace

REGISTER_TYPE(SearchFriendPopup);

void SearchFriendPopup::Describe(Binder& binder) {
  FIELDS(mainGroup, bg, closeButton, button, copyButton, buttonGroup, myIdLabel, idInputField);
}

Ref<SearchFriendPopup> SearchFriendPopup::Create(Node& parent) {
  return CreateStretched<SearchFriendPopup>(parent, kTemplate);
}

void SearchFriendPopup::Setup(std::function<void(int)> onSearch) {
  onClick_SearchButton = std::move(onSearch);
  ClearInput();
  mainGroup->alpha = 0;
  button->interactable = false;
  // Read once here and captured by value, so the label and the copy button give the same id.
  const int mine = GameSaveManager::instance->playerProfile.playerInGameID;
  myIdLabel->SetText(std::to_string(mine));
  idInputField->onValueChanged.Add(this, &SearchFriendPopup::UpdateSearchButton);
  button->onClick.Add(this, &SearchFriendPopup::OnSearchClicked);
  bg->onClick.Add(this, &SearchFriendPopup::OnCloseClicked);
  closeButton->onClick.Add(this, &SearchFriendPopup::OnCloseClicked);
  copyButton->onClick.Add(this, [mine] { Common::TextCopyBoard(std::to_string(mine)); });
}

void SearchFriendPopup::ClearInput() {
  // With the notification off, the listener doesn't run, so the button state is updated by hand
  // below.
  idInputField->SetText("", /*notify=*/false);
  UpdateSearchButton("");
}

void SearchFriendPopup::UpdateSearchButton(const std::string& text) {
  button->interactable = !text.empty();
  buttonGroup->alpha = text.empty() ? kDimmed : 1;
}

void SearchFriendPopup::OnSearchClicked() {
  if (onClick_SearchButton) onClick_SearchButton(ParseId(idInputField->text()));
}

void SearchFriendPopup::OnCloseClicked() {
  if (isShow_) FadeOut(false);
}

void SearchFriendPopup::Show() {
  node().SetActive(true);
  isShow_ = true;
  // Ends a fade still running, so that two tweens don't pull the alpha in different directions.
  fade_.Kill();
  fade_ = mainGroup->FadeTo(1, kFadeSeconds);
}

void SearchFriendPopup::FadeOut(bool shouldDestroy) {
  button->interactable = false;
  fade_.Kill();
  fade_ = FadeAway(*this, *mainGroup, kFadeSeconds, shouldDestroy, [this] { isShow_ = false; });
}

}  // namespace gemward
