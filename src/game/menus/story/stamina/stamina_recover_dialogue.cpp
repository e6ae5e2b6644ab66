/*
 * Refills stamina in one of two ways, after a check that it isn't full already. The crystal way
 * compares the balance with the price, then asks the backend behind a loading layer, or offers the
 * shop when the balance is too low. The advert way first has the advert watched and then asks the
 * backend. In both, the profile changes in the reply handler, after a success, with values that
 * come mostly from the reply.
 */
#include "game/menus/story/stamina/stamina_recover_dialogue.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/platform/flurry_manager.h"
#include "game/online/platform/google_mobile_ads_manager.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

PlayerProfile& Profile() { return GameSaveManager::instance->playerProfile; }

// If it is, the player is told so.
bool IsFullAlready() {
  const bool isFull = Profile().IsStaminaFull();
  if (isFull) PopupManager::instance->ShowNotice(Translate("Story/Story_FullStamina_Text"));
  return isFull;
}

// A reply that yields no message is passed over silently.
void ShowRefusal(JsonView reply) {
  const std::string message = GameSparksManager::GetResultMessage(reply);
  if (!message.empty()) PopupManager::instance->ShowNotice(message);
}

void OfferCrystalShop() {
  const auto offer = PopupManager::instance->CreateConfirmPopup(
      nullptr, Translate("Shop/CrystalNotEnoughDesc_text"), false, {}, true);
  // The handler is added before the popup opens, with the popup itself as its owner. It closes the
  // popup before the shop scene is loaded.
  offer->confirmButtonClicked.Add(offer, [offer] {
    offer->CloseMenu();
    PlayUiSound("shopBtn");
    SceneLoader::instance->LoadScene(
        kShopScene, {.loadingMode = LoadingMode::Short, .userPrefs = {{"Target", "Crystal"}}});
  });
  offer->OpenMenu();
}

void OnRefilledForCrystals(bool success, JsonView reply) {
  // Dismissed before the result is looked at, because a refusal must free the screen as well.
  PopupManager::instance->DismissLoading();
  if (!success) return ShowRefusal(reply);
  // Set to 0 here, unlike after an advert, whose reply carries the new time. The balance is the
  // backend's figure and not a local subtraction.
  Profile().staminaRecoverTime = 0;
  Profile().playerCrystal = reply["newCrystal"].Int();
  FlurryManager::LogEventToBoth(FlurryManager::KEY_RECOVER_STAMINA, {{"recoverBy", "Crystal"}});
}

void OnRefilledForAdvert(bool success, JsonView reply) {
  if (!success) return ShowRefusal(reply);
  Profile().nextRewardADRefilStaminaTime = reply["nextRewardADTime"].Long();
  Profile().staminaRecoverTime = reply["recoverTime"].Long();
  FlurryManager::LogEventToBoth(FlurryManager::KEY_RECOVER_STAMINA, {{"recoverBy", "Ad"}});
}

}  // namespace

REGISTER_TYPE(StaminaRecoverDialogue);

void StaminaRecoverDialogue::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  FIELDS(refillCostText_, rewardADBtn_);
  METHOD(OnClick_RecoverStamina);
  METHOD(OnClick_RewardADRecoverStamina);
}

void StaminaRecoverDialogue::OpenMenu() {
  if (IsFullAlready()) return;
  refillCostText_->SetNumber(GameConfigData::Get().RefillStaminaDiamondCost);
  // Worked out once per opening: a button that is off stays off until the dialogue is opened
  // again, even if the time passes meanwhile.
  rewardADBtn_->interactable = Common::GetCurrentTimestamp() >= Profile().nextRewardADRefilStaminaTime;
  PopUpMenu::OpenMenu();
}

void StaminaRecoverDialogue::OnClick_RecoverStamina() {
  CloseMenu();
  // Asked again, since stamina may have filled up while the dialogue stood open, and crystals
  // would then be spent for nothing. A balance equal to the price is enough: at a price of 50, 50
  // goes on to the backend and 49 leads to the shop offer.
  if (IsFullAlready()) return;
  if (Profile().playerCrystal < GameConfigData::Get().RefillStaminaDiamondCost) return OfferCrystalShop();
  PopupManager::instance->ShowLoading();
  GameSparksManager::instance->RefillMaxStamina({this, OnRefilledForCrystals});
}

void StaminaRecoverDialogue::OnClick_RewardADRecoverStamina() {
  CloseMenu();
  const auto onNotReady = [] { PopupManager::instance->ShowNotice(Translate("Menu/RewardADLoading_Text")); };
  GoogleMobileAdsManager::instance->UserChoseToWatchAd({this, &StaminaRecoverDialogue::OnAdvertWatched},
                                                       {this, onNotReady});
}

void StaminaRecoverDialogue::OnAdvertWatched() {
  GoogleMobileAdsManager::instance->LogRewardGet("StaminaRecover");
  // Stamina can fill up during the advert; then no refill is requested and the time of the next
  // advert stays as it was. The log entry above is written in either case.
  if (!IsFullAlready()) GameSparksManager::instance->RefillStamina_RewardAD({this, OnRefilledForAdvert});
}

}  // namespace gemward
