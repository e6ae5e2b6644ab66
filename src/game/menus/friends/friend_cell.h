#pragma once

#include "engine/assets/asset_types.h"

namespace gemward {

class Button;
class Image;
class PlayerProfile;
class Text;
class TierImageData;

// One row of the friends screen: a friend, a request sent or received, an invitation or a recent opponent.
class FriendCell : public Component {
 public:
  enum class Mode { None, Request, Pending, Friend, FriendMatch };
  using ProfileAction = std::function<void(PlayerProfile*)>;

  void Describe(Binder& binder) override;

  // Nothing for an absent profile or the one that the row shows already.
  void Setup(PlayerProfile* profile, Mode mode, ProfileAction onDetail, ProfileAction onDelete,
             ProfileAction onConfirm, int64_t invitationTime);
  void UpdateLastSeen();

  PlayerProfile* playerProfile() const { return playerProfile_; }
  Mode mode() const { return mode_; }

 private:
  void Awake() override;
  void OnEnable() override;

  std::shared_ptr<const TierImageData> tierImageData;
  Ref<Text> nameLabel;
  Ref<Text> lastSeenLabel;
  Ref<Image> playerImage;
  Ref<Image> rankIcon;
  Ref<Image> rankDivisionImage;
  Ref<Button> detailBtn;
  Ref<Button> bgBtn;
  Ref<Button> delectBtn;
  Ref<Button> confirmBtn;
  Ref<Text> confirmBtnText;

  PlayerProfile* playerProfile_ = nullptr;
  Mode mode_ = Mode::None;
  ProfileAction onClick_Detail;
  ProfileAction onClick_Delect;
  ProfileAction onClick_Confirm;
  int64_t battleInviteTime = 0;
};

}  // namespace gemward
