/*
 * Opening the menu starts a routine that pings the regions, waits for the answer and builds the
 * buttons in order of ping. Pressing a region other than the one in use moves the highlight and
 * asks for confirmation. Yes stores the region and brings up the popup that leads back to the
 * title, while no puts the highlight back. initServer_ is the region in use as read when the list
 * was fetched, and both the highlight and the test for a change rest on it.
 */
#include "game/online/matchmaking/server_menu.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/preferences.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/config/config_data_manager.h"
#include "game/ui/controls/button_ex.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/sound_manager.h"
#include "services/rooms/room_client.h"
#include "services/services.h"

namespace gemward {

REGISTER_TYPE(ServerMenu);

net::RegionCode ServerMenu::PreferredRegion() {
  const int stored =
      Preferences::Get().GetInt(kPreferredRegionPreference, static_cast<int>(net::RegionCode::None));
  const auto code = static_cast<net::RegionCode>(stored);
  // The stored number is checked before it is believed. Rue is the upper bound, so a region code
  // with a greater value would count as unknown and give the default.
  const bool isKnown = stored >= 0 && stored <= static_cast<int>(net::RegionCode::Rue);
  return isKnown && code != net::RegionCode::None ? code : net::kDefaultRegion;
}

std::string ServerMenu::LabelOf(net::RegionCode code, int milliseconds) {
  const std::string name = Translate(fmt::format("Menu/ServerName_{}", net::RegionName(code)));
  // The limit itself still shows as measured: 800 gives "(~800ms)" and 801 gives "(>800ms)".
  if (milliseconds > kPingLimitMilliseconds) return fmt::format("{} (>{}ms)", name, kPingLimitMilliseconds);
  return fmt::format("{} (~{}ms)", name, milliseconds);
}

void ServerMenu::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  FIELDS(buttonSprite_, buttonOnSprite_, menuBtnPrefab_, menuBtnContainer_);
  METHOD(CloseDialogue);
}

void ServerMenu::OpenMenu() {
  SoundManager::instance->PlaySFX("pressLanguageBtn");
  PopUpMenu::OpenMenu();
  StartRoutine(FetchList());
}

// The ping changes nothing: the list shows the region in use, whatever answers fastest.
Routine ServerMenu::FetchList() {
  isListed_ = false;
  PopupManager::instance->ShowLoading();
  for (const auto& [code, button] : serverButtonList_) button->Destroy();
  serverButtonList_.clear();
  initServer_ = PreferredRegion();

  // The callback and the wait share this slot, so an answer still has a place to write if the
  // routine is gone. The optional tells an answer with no regions from no answer yet.
  const auto pings = std::make_shared<std::optional<std::vector<RegionPing>>>();
  Services::Get().rooms().PingRegions(
      [pings](std::vector<RegionPing> regions) { *pings = std::move(regions); });
  co_await Until([pings] { return pings->has_value(); });

  std::vector<RegionPing> regions = std::move(**pings);
  // Regions with equal pings keep the order in which the service gave them.
  std::ranges::stable_sort(regions, {}, &RegionPing::milliseconds);
  for (const RegionPing& region : regions) {
    // A ping of 0 gets no button. If that region is the one in use, no button is highlighted.
    if (region.milliseconds == 0) continue;
    Node& button = Instantiate(menuBtnPrefab_, menuBtnContainer_);
    button.name = fmt::format("Server_{}", net::RegionName(region.code));
    button.GetInChildren<Text>()->SetText(LabelOf(region.code, region.milliseconds));
    // The click handler outlives the list of pings, so it captures a copy of the code and not the
    // loop's reference.
    const net::RegionCode code = region.code;
    button.Get<ButtonEx>()->onClick.Add(this, [this, code] { ServerButtonOnClick(code); });
    serverButtonList_.emplace_back(code, button);
  }
  Highlight(initServer_, true);
  PopupManager::instance->DismissLoading();
  isListed_ = true;
}

void ServerMenu::Highlight(net::RegionCode code, bool isOn) {
  for (const auto& [buttonCode, button] : serverButtonList_) {
    if (buttonCode == code) button->Get<Image>()->sprite = isOn ? buttonOnSprite_ : buttonSprite_;
  }
}

void ServerMenu::ServerButtonOnClick(net::RegionCode code) {
  if (code == initServer_) return CloseMenu();
  Highlight(initServer_, false);
  Highlight(code, true);
  PopupManager::instance->Ask(Translate("Menu/ChangeBattleServer_Text"),
                              WhileAlive(this, [this, code] { ChangeServer(code); }),
                              WhileAlive(this,
                                         [this, code] {
                                           // The refused button goes dark first, then
                                           // CloseDialogue lights the region in use again, so one
                                           // button stays lit.
                                           Highlight(code, false);
                                           CloseDialogue();
                                         }),
                              Translate("Menu/ConfirmAction_Text"));
}

void ServerMenu::ChangeServer(net::RegionCode code) {
  Preferences::Get().SetInt(kPreferredRegionPreference, static_cast<int>(code));
  ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::None);
}

void ServerMenu::CloseDialogue() { Highlight(initServer_, true); }

}  // namespace gemward
