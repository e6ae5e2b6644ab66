#pragma once

#include <string>
#include <vector>

#include "base/json.h"
#include "game/data/items/item_type.h"

namespace gemward {

class Binder;

constexpr bool IsCurrency(ItemType type) {
  return type == ItemType::Diamond || type == ItemType::Gold || type == ItemType::Dust ||
         type == ItemType::SilverCoin;
}

// Something that the backend grants or offers. A card is named by `itemInfo`, a currency by its type alone,
// and any other item by `itemID`.
struct RewardData {
  static RewardData FromJson(JsonView json);
  static std::vector<RewardData> ListFromJson(JsonView array);
  // The day of the month of a date written as yyyymmdd.
  static int GetIDFromDayID(int dayID) { return dayID % 100; }

  void Describe(Binder& binder);
  // For the log.
  std::string ToString() const;

  int id = 0;
  ItemType itemType = ItemType::None;
  int itemID = 0;
  std::string itemInfo;
  int quantity = 0;
  std::string description;
  int64_t remainTime = 0;  // the seconds it had left when it was read; 0 if it does not expire
  ItemType itemIcon = ItemType::None;
  std::string iconID;
  int extraFlag = 0;
};

// The picture that stands for a group of rewards.
struct IconData {
  ItemType iconType = ItemType::None;
  std::string iconID;
};

// A group of rewards.
struct RewardBoxData {
  // Replaces the rewards, and the icon if one is given.
  void Setup(JsonView json);

  IconData icon;
  std::vector<RewardData> reward;
};

}  // namespace gemward
