#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "server/rooms/lobby_filter.h"

namespace gemward::server {

// Integers, each with an age unique to it: the least age of those within a range, in logarithmic time.
class AgedValues {
 public:
  AgedValues();
  ~AgedValues();
  AgedValues(AgedValues&&) noexcept;
  AgedValues& operator=(AgedValues&&) noexcept;

  void Insert(int32_t value, uint64_t age);
  void Erase(int32_t value, uint64_t age);
  std::optional<uint64_t> Least(const FilterRange& range) const;
  bool empty() const { return root_ == nullptr; }

 private:
  struct Node;
  using Tree = std::unique_ptr<Node>;

  static std::pair<Tree, Tree> Split(Tree tree, int32_t value, uint64_t age);
  static Tree Join(Tree left, Tree right);
  static uint64_t Least(const Node* node, const FilterRange& range);

  Tree root_;
};

// The rooms that searches may join, each under its age, so that the oldest that a filter accepts is found
// without testing the others. Rooms are sorted by their size and by what is in C0 and C2, which say what
// they are for and who may join, and within those by C1, the creator's rank, so that a widening range of
// ranks stays one lookup.
class OpenRooms {
 public:
  void Add(uint64_t age, int maxPlayers, const FilterValues& values);
  void Remove(uint64_t age, int maxPlayers, const FilterValues& values);
  // The oldest room of that size within any of the boxes.
  std::optional<uint64_t> Oldest(int maxPlayers, const std::vector<FilterBox>& boxes) const;

 private:
  struct Group {
    std::set<uint64_t> withoutRank;
    AgedValues byRank;
  };
  // The size of the rooms, C0 and C2; an absent value sorts first.
  using Key = std::tuple<int, std::optional<int32_t>, std::optional<int32_t>>;

  static Key KeyOf(int maxPlayers, const FilterValues& values) { return {maxPlayers, values[0], values[2]}; }
  static std::optional<uint64_t> Oldest(const Group& group,
                                        const std::optional<std::vector<FilterRange>>& ranks);
  // Calls `visit` with every group of rooms of that size whose C0 and C2 are within the box.
  template <typename Visit>
  void ForEachGroup(int maxPlayers, const FilterBox& box, Visit visit) const;

  std::map<Key, Group> groups_;
};

}  // namespace gemward::server
