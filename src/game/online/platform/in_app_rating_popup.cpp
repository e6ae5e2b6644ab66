/*
 * Opening draws the default stars dimmed, and pressing a star lights it and those before it.
 * Confirming tells the backend that the app is rated; when that succeeds, the popup logs the
 * number, marks the profile, closes and goes to the store page. Declining stores the day instead.
 */
#include "game/online/platform/in_app_rating_popup.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/image.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "game/ui/popups/popup_manager.h"

namespace gemward {
namespace {

const Color kUnchosen{0.4f, 0.4f, 0.4f, 1};

}  // namespace

REGISTER_TYPE(InAppRatingStarObj);
REGISTER_TYPE(InAppRatingPopup);

void InAppRatingStarObj::Describe(Binder& binder) {
  FIELDS(starImg, offImg, onImg);
  METHOD(OnClick);
}

void InAppRatingStarObj::ChangeImg(bool on) {
  isOn = on;
  starImg->sprite = on ? onImg : offImg;
  starImg->color = kWhite;
}

void InAppRatingStarObj::Tint(Color color) { starImg->color = color; }

void InAppRatingStarObj::OnClick() {
  // The number comes from the node's place among its siblings, counted from 0, so the stars must
  // be the first children and in order: the third one tells 3.
  if (OnStarClicked) OnStarClicked(node().siblingIndex() + 1);
}

void InAppRatingPopup::Describe(Binder& binder) {
  YesNoPopupMenu::Describe(binder);
  FIELDS(starObjs, warnText);
  OPTIONAL_FIELDS(defaultStar);
  METHOD(OnStarClicked);
}

void InAppRatingPopup::OpenMenu() {
  for (size_t i = 0; i < starObjs.size(); ++i) {
    InAppRatingStarObj& star = *starObjs[i];
    star.OnStarClicked = [this](int index) { OnStarClicked(index); };
    star.ChangeImg(defaultStar >= static_cast<int>(i) + 1);
    // The tint must follow ChangeImg, which sets the colour back to white.
    star.Tint(kUnchosen);
  }
  // Zero means that no star has been pressed, even though the default ones are drawn lit, and
  // Confirm then only shows the warning. With no stars to press, -1 lets Confirm go on without
  // logging a number.
  selectedStar_ = starObjs.empty() ? -1 : 0;
  warnText->SetActive(false);
  // A question forgets its listeners when it closes.
  yesButtonClicked.Add(this, &InAppRatingPopup::Confirm);
  YesNoPopupMenu::OpenMenu();
  ConfigDataManager::instance->needPromptRatePopup = false;
}

void InAppRatingPopup::OnStarClicked(int index) {
  // For index 3 the stars at 0, 1 and 2 light up and the others go off.
  for (size_t i = 0; i < starObjs.size(); ++i) starObjs[i]->ChangeImg(index >= static_cast<int>(i) + 1);
  selectedStar_ = index;
}

void InAppRatingPopup::Confirm() {
  if (selectedStar_ == 0) return warnText->SetActive(true);
  // A second press while the request is out is dropped. The answer clears the flag before it looks
  // at success, so a failed attempt can be repeated.
  if (std::exchange(isSending_, true)) return;
  GameSparksManager::instance->SetIsRatedApp(
      {this, [this](bool success, JsonView) {
         isSending_ = false;
         if (!success) return;
         if (selectedStar_ != -1) {
           FlurryManager::LogEvent(FlurryManager::KEY_RATE_STAR, {{"Star", std::to_string(selectedStar_)}});
         }
         GameSaveManager::instance->playerProfile.isAppRated = true;
         CloseMenu();
         ConfigDataManager::instance->GoToStorePage();
         if (Scenes::Get().activeName() != kMainScene) return;
         if (MainSceneMgr::instance) MainSceneMgr::instance->CheckShopNewContent();
         PopupManager::instance->ShowNotice(Translate("Menu/RateEnd_text"));
       }});
}

void InAppRatingPopup::NoOnClick() {
  YesNoPopupMenu::NoOnClick();
  // Eight digits with the month first and no time of day: enough to tell one day from another, but
  // not to sort by.
  Preferences::Get().SetString("LastPopRate", Clock::Get().LocalDate("%m%d%Y"));
}

}  // namespace gemward
