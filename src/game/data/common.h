#pragma once

#include <chrono>

#include "engine/assets/asset_types.h"
#include "game/data/items/reward_data.h"

namespace gemward {

// Helpers that many screens share. A time stamp is whole seconds since 1970, in UTC.
class Common {
 public:
  using Span = std::chrono::seconds;

  static constexpr char LOGIN_PLATFORM_NAME[] = "Google Play Games";
  static constexpr char LOGIN_PLATFORM_SHORTNAME[] = "GY";

  static int64_t GetCurrentTimestamp();
  // Never negative.
  static Span GetRemainTime(int64_t endTimestamp);
  static Span GetBeforeRemainTime(int64_t timestamp) { return Span(GetCurrentTimestamp() - timestamp); }
  // In full the days and "02:03:04"; otherwise the largest unit alone, and at least one minute.
  static std::string GetRemainTimeText(Span span, bool isFullDisplay);
  static std::string GetAfterRemainTimeText(int64_t timestamp, bool isFullDisplay) {
    return GetRemainTimeText(GetRemainTime(timestamp), isFullDisplay);
  }
  static std::string GetBeforeRemainTimeText(int64_t timestamp, bool isFullDisplay) {
    return GetRemainTimeText(GetBeforeRemainTime(timestamp), isFullDisplay);
  }

  // Adds cards and items to the local profile. A currency is only announced, by `onCurrencyGained`.
  static void UpdateLocalData(const std::vector<RewardData>& rewards);
  static std::string GetItemName(ItemType type, int itemId, const std::string& itemInfo,
                                 bool isUpperCase = false);

  // Keeps the pointer from every control, until it is unblocked or another scene is loaded. One switch, not a
  // count: whoever unblocks frees input that others blocked too.
  static void BlockInput();
  static void UnblockInput();

  // The sprite whose id is the term's translation.
  static Sprite GetTranslatedImage(std::string_view term);
  // The data asset whose id is the term's translation, so that each language may have its own. Null when
  // there is none, or when it is of another class.
  template <class T>
  static std::shared_ptr<T> GetTranslatedObject(std::string_view term) {
    return std::dynamic_pointer_cast<T>(GetTranslatedData(term));
  }
  static void TextCopyBoard(std::string text);
  static constexpr bool IsStandlonePlatform() { return true; }

  // With the new total. The main menu's header shows it and sets the profile; elsewhere nobody does.
  static inline PerApp<Event<ItemType, int>> onCurrencyGained;

 private:
  static std::shared_ptr<DataAsset> GetTranslatedData(std::string_view term);
};

}  // namespace gemward
