#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gemward {

// The items of one of a skill's comma-separated texts, without the spaces around them.
class SkillParameters {
 public:
  // No sound number is larger, so that sums and products of a few cannot overflow.
  static constexpr int kLargestNumber = 9999;

  explicit SkillParameters(std::string_view text = {});

  size_t size() const { return items_.size(); }
  // These are empty for an item that is missing or of another kind.
  std::optional<int> AsNumber(size_t index) const;
  std::optional<bool> AsFlag(size_t index) const;
  std::string Text(size_t index) const { return index < size() ? items_[index] : std::string(); }
  int Number(size_t index) const { return AsNumber(index).value_or(0); }
  bool Flag(size_t index) const { return AsFlag(index).value_or(false); }

  // Makes the numbers at those positions larger, each in its own direction.
  void UpdateActionInfo(int insight, const std::vector<int>& positions);

 private:
  std::vector<std::string> items_;
};

}  // namespace gemward
