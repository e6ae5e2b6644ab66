/*
 * Static functions that report events, with the names to report them under. The functions go
 * straight to the services and never touch the instance, so they do not depend on the component
 * being awake. The strings themselves are what the services receive, so changing one makes it a
 * different event there, while renaming a constant changes nothing.
 */
#pragma once

#include "engine/scene/component.h"
#include "services/platform/analytics.h"

namespace gemward {

// Reports what players do to the analytics service, and names those events.
class FlurryManager : public Component {
 public:
  static constexpr std::string_view KEY_DECK_INFO = "DeckInfo";
  static constexpr std::string_view KEY_USE_CARD = "UseCard";
  static constexpr std::string_view KEY_ADD_MANA = "AddMana";
  static constexpr std::string_view KEY_WIN_GAME = "WinGame";
  static constexpr std::string_view KEY_GAME_LENGTH = "GameLength";
  static constexpr std::string_view KEY_CONCEAL = "Conceal";
  static constexpr std::string_view KEY_TIMEOUT = "TimeOut";
  static constexpr std::string_view KEY_INIT_CARDS = "InitCards";
  static constexpr std::string_view KEY_USE_CHAMP_SKILL = "UseChampSkill";
  static constexpr std::string_view KEY_ENTER_TUTORIAL = "EnterTutorial";
  static constexpr std::string_view KEY_TUTORIAL_STEP = "TutorialFinishStep";
  // Sent by the rating popup after the backend has accepted the rating, with the number of stars
  // under "Star".
  static constexpr std::string_view KEY_RATE_STAR = "rateStar";
  static constexpr std::string_view KEY_REG = "Registration";
  static constexpr std::string_view KEY_GACHA = "Gacha";
  static constexpr std::string_view KEY_BUYPRODUCT = "BuyProduct";
  static constexpr std::string_view KEY_START_GAME = "StartGame";
  static constexpr std::string_view KEY_PROGRESS = "Progress";
  // Goes to both services, with what the advert was watched for under "watch_for".
  static constexpr std::string_view KEY_REWARDAD_GET = "RV_finish";
  // Goes to both services right after the advert is told to show, without waiting for its end or
  // its reward.
  static constexpr std::string_view KEY_IT_SHOWN = "IT_finish";
  static constexpr std::string_view KEY_RESETEXP = "Reset_EXP_Reward";
  static constexpr std::string_view KEY_RECOVER_STAMINA = "Recover_Stamina";
  static constexpr std::string_view KEY_REFRESH_SHOP = "Refresh_Shop";

  static inline Instance<FlurryManager> instance;

  static void LogEvent(std::string_view eventID, const AnalyticsParameters& parameters = {});
  // For the events that the attribution service counts too.
  static void LogEventToBoth(std::string_view eventID, const AnalyticsParameters& parameters = {});

 private:
  void Awake() override { instance.ClaimPersistent(this); }
};

}  // namespace gemward
