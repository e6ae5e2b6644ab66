#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "game/ui/popups/pop_up_menu.h"
#include "net/rooms/region.h"
#include "services/rooms/region_pinger.h"

namespace gemward {

// Where online matches are played: it lists the regions of the room service fastest first with their ping,
// marks the one in use, and after a confirmation makes another the preferred one, which takes effect from the
// title screen on.
class ServerMenu : public PopUpMenu {
 public:
  static constexpr char kPreferredRegionPreference[] = "PreferredRegion";
  // Pings above it show as more than it.
  static constexpr int kPingLimitMilliseconds = 800;

  // The stored preferred region; none counts as the default.
  static net::RegionCode PreferredRegion();
  // Such as "Asia (~60ms)".
  static std::string LabelOf(net::RegionCode code, int milliseconds);

  void Describe(Binder& binder) override;
  void OpenMenu() override;
  void ServerButtonOnClick(net::RegionCode code);
  void ChangeServer(net::RegionCode code);
  void CloseDialogue();

  bool isListed() const { return isListed_; }

 private:
  Routine FetchList();
  void Highlight(net::RegionCode code, bool isOn);

  Sprite buttonSprite_;
  Sprite buttonOnSprite_;
  Template menuBtnPrefab_;
  Ref<Node> menuBtnContainer_;
  std::vector<std::pair<net::RegionCode, Ref<Node>>> serverButtonList_;
  net::RegionCode initServer_ = net::kDefaultRegion;
  bool isListed_ = false;
};

}  // namespace gemward
