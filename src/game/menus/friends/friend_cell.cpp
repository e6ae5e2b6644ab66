/*
 * Draws one player's row on the friends screen and hands button clicks to the callbacks that Setup
 * was given. The mode decides which buttons show, what the confirm button says and whether the
 * time of an invitation replaces the player's online state. The row keeps a plain pointer to the
 * profile, so the profile has to outlive it.
 */
#include "game/menus/friends/friend_cell.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/profile/player_profile.h"
#include "game/menus/profile/player_tier_badge.h"
#include "game/ui/items/tier_image_data.h"

namespace gemward {

REGISTER_TYPE(FriendCell);

void FriendCell::Describe(Binder& binder) {
  FIELDS(tierImageData, nameLabel, lastSeenLabel, playerImage, rankIcon, rankDivisionImage, detailBtn, bgBtn,
         delectBtn, confirmBtn, confirmBtnText);
}

void FriendCell::Awake() {
  // The buttons are wired once, with the address of the callback member, so a click runs what
  // Setup stored last; an empty callback does nothing.
  const auto call = [this](const ProfileAction* action) {
    return [this, action] {
      if (*action) (*action)(playerProfile_);
    };
  };
  detailBtn->onClick.Add(this, call(&onClick_Detail));
  bgBtn->onClick.Add(this, call(&onClick_Detail));
  delectBtn->onClick.Add(this, call(&onClick_Delect));
  confirmBtn->onClick.Add(this, call(&onClick_Confirm));
}

void FriendCell::OnEnable() {
  if (playerProfile_) UpdateLastSeen();
}

void FriendCell::Setup(PlayerProfile* profile, Mode mode, ProfileAction onDetail, ProfileAction onDelete,
                       ProfileAction onConfirm, int64_t invitationTime) {
  // For the profile already shown, the new mode, callbacks and time are dropped too.
  if (!profile || profile == playerProfile_) return;
  playerProfile_ = profile;
  mode_ = mode;
  onClick_Detail = std::move(onDetail);
  onClick_Delect = std::move(onDelete);
  onClick_Confirm = std::move(onConfirm);
  battleInviteTime = invitationTime;

  nameLabel->SetText(profile->playerName);
  // Reads mode_ and battleInviteTime, so both are set above.
  UpdateLastSeen();
  playerImage->sprite = ProfileIconSprite(profile->currentIconID);
  if (tierImageData) {
    rankIcon->sprite = tierImageData->GetTierIconImage(static_cast<int>(profile->playerTier));
    const Sprite division = tierImageData->GetDivisionImage(profile->playerDivision);
    // Without a division picture the image is hidden, or a reused row would keep the last one.
    rankDivisionImage->SetEnabled(static_cast<bool>(division));
    if (division) rankDivisionImage->sprite = division;
  }
  delectBtn->node().SetActive(mode == Mode::Request || mode == Mode::Pending);
  confirmBtn->node().SetActive(mode != Mode::Request);
  const char* term = mode == Mode::None      ? "Friend/Send_Text"
                     : mode == Mode::Pending ? "Friend/FriendAccept_Text"
                     : mode == Mode::Friend  ? "Friend/BattleIvite_Text"
                                             : "MainScene/RequestBotBattle_Yes";
  confirmBtnText->SetText(Translate(term));
}

void FriendCell::UpdateLastSeen() {
  if (!playerProfile_) return;
  if (mode_ == Mode::FriendMatch && battleInviteTime > 0) {
    lastSeenLabel->SetText(
        Translate("Friend/InviteTime_Text", Common::GetBeforeRemainTimeText(battleInviteTime, false)));
    return;
  }
  if (playerProfile_->isOnline) {
    lastSeenLabel->SetText(Translate("Friend/Online_Text"));
    return;
  }
  // The later of the two times counts: lastSeen 500 and logoutTime 800 give 800.
  const int64_t logout = std::max(playerProfile_->lastSeen, playerProfile_->logoutTime);
  lastSeenLabel->SetText(Translate("Friend/LoginTime_Text", Common::GetBeforeRemainTimeText(logout, false)));
}

}  // namespace gemward
