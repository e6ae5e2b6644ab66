/*
 * Indexes open rooms so that the oldest within a set of filter boxes is found without going
 * through them all. OpenRooms keeps a sorted map of groups, keyed by size, C0 and C2; within a
 * group, rooms with a C1 value sit in an AgedValues tree and the others in a set of ages. A search
 * goes from Oldest through ForEachGroup, which jumps between matching groups, to Least, which asks
 * a group's tree for the smallest age within a range. The tree is a treap, changed by splitting
 * and joining, and each node's summary of its subtree must be refreshed whenever a child changes.
 */
#include "server/rooms/open_rooms.h"

#include <algorithm>
#include <limits>

namespace gemward::server {
namespace {

// Stands for no age; as the greatest number, it gives way to any real age in std::min.
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
constexpr int32_t kMost = std::numeric_limits<int32_t>::max();

// A tree's shape comes from its nodes' priorities; drawn from the age, they need no generator's state.
uint32_t PriorityOf(uint64_t age) {
  // Mixed so that ages in a row get scattered priorities. Were they to rise with the age, rooms
  // whose values rise too would form one long branch.
  age += 0x9e3779b97f4a7c15;
  age = (age ^ (age >> 30)) * 0xbf58476d1ce4e5b9;
  age = (age ^ (age >> 27)) * 0x94d049bb133111eb;
  return static_cast<uint32_t>(age ^ (age >> 31));
}

std::optional<uint64_t> Earlier(std::optional<uint64_t> one, std::optional<uint64_t> other) {
  if (!one) return other;
  if (!other) return one;
  return std::min(*one, *other);
}

}  // namespace

// Sorted by value and then age, and a heap by priority. Each node knows the least age, and the least and
// most value, beneath it.
struct AgedValues::Node {
  Node(int32_t value, uint64_t age)
      : value(value), age(age), priority(PriorityOf(age)), least(age), lowest(value), highest(value) {}

  bool IsBefore(int32_t otherValue, uint64_t otherAge) const {
    return value != otherValue ? value < otherValue : age < otherAge;
  }

  // Relies on the summaries of both children being right, so changes have to be followed by
  // updates from the bottom up.
  void Update() {
    least = age;
    lowest = highest = value;
    for (const Tree* child : {&left, &right}) {
      if (!*child) continue;
      least = std::min(least, (*child)->least);
      lowest = std::min(lowest, (*child)->lowest);
      highest = std::max(highest, (*child)->highest);
    }
  }

  int32_t value;
  uint64_t age;
  uint32_t priority;
  uint64_t least;
  int32_t lowest;
  int32_t highest;
  Tree left;
  Tree right;
};

AgedValues::AgedValues() = default;
AgedValues::~AgedValues() {
  // Taken apart without recursion, which a long branch could take too deep.
  std::vector<Tree> pending;
  // The vector holds no null trees, and each node has lost its children by the time it is
  // destroyed.
  if (root_) pending.push_back(std::move(root_));
  while (!pending.empty()) {
    Tree node = std::move(pending.back());
    pending.pop_back();
    if (node->left) pending.push_back(std::move(node->left));
    if (node->right) pending.push_back(std::move(node->right));
  }
}
AgedValues::AgedValues(AgedValues&&) noexcept = default;
AgedValues& AgedValues::operator=(AgedValues&&) noexcept = default;

void AgedValues::Insert(int32_t value, uint64_t age) {
  // Splits at the new node's place, which makes both halves fit for joining around it.
  auto [before, after] = Split(std::move(root_), value, age);
  root_ = Join(Join(std::move(before), std::make_unique<Node>(value, age)), std::move(after));
}

void AgedValues::Erase(int32_t value, uint64_t age) {
  // With (5, 1), (5, 3) and (7, 2) in the tree, erasing value 5 of age 3 leaves (5, 1) before. The
  // second split, at (5, 4), cuts out (5, 3) and leaves (7, 2) after. A pair that is not there
  // changes nothing.
  auto [before, rest] = Split(std::move(root_), value, age);
  // What comes before the next age of the same value is the node itself, if it is there.
  auto [node, after] = Split(std::move(rest), value, age + 1);
  root_ = Join(std::move(before), std::move(after));
}

std::optional<uint64_t> AgedValues::Least(const FilterRange& range) const {
  const uint64_t least = Least(root_.get(), range);
  return least == kNone ? std::nullopt : std::optional(least);
}

std::pair<AgedValues::Tree, AgedValues::Tree> AgedValues::Split(Tree tree, int32_t value, uint64_t age) {
  if (!tree) return {};
  // Nodes before the given pair go to the first tree, and the pair itself and all after it to the
  // second. Only one child can straddle the cut, so a single path is walked.
  if (tree->IsBefore(value, age)) {
    auto [before, after] = Split(std::move(tree->right), value, age);
    tree->right = std::move(before);
    // The recursion has already updated what lies below, so this node's summary is put right on
    // the way back up.
    tree->Update();
    return {std::move(tree), std::move(after)};
  }
  auto [before, after] = Split(std::move(tree->left), value, age);
  tree->left = std::move(after);
  tree->Update();
  return {std::move(before), std::move(tree)};
}

AgedValues::Tree AgedValues::Join(Tree left, Tree right) {
  if (!left) return right;
  if (!right) return left;
  // Everything in the left tree must sort before everything in the right one. The root of higher
  // priority stays on top, which keeps the heap order, and the other tree is joined into its inner
  // side.
  if (left->priority > right->priority) {
    left->right = Join(std::move(left->right), std::move(right));
    left->Update();
    return left;
  }
  right->left = Join(std::move(left), std::move(right->left));
  right->Update();
  return right;
}

uint64_t AgedValues::Least(const Node* node, const FilterRange& range) {
  // No value beneath this node can lie within the range.
  if (!node || node->highest < range.low || node->lowest > range.high) return kNone;
  // The whole subtree lies within the range, so its stored least age answers without going further
  // down. This is what spares a wide range the visit to each of its values.
  if (range.low <= node->lowest && node->highest <= range.high) return node->least;
  uint64_t least = range.low <= node->value && node->value <= range.high ? node->age : kNone;
  for (const Tree* child : {&node->left, &node->right}) {
    // A subtree whose least age is no better than what is found cannot improve on it.
    if (*child && (*child)->least < least) least = std::min(least, Least(child->get(), range));
  }
  return least;
}

void OpenRooms::Add(uint64_t age, int maxPlayers, const FilterValues& values) {
  Group& group = groups_[KeyOf(maxPlayers, values)];
  // Rooms without a C1 value are kept apart, as no number could stand for the absence without
  // being mistaken for a value.
  if (values[1])
    group.byRank.Insert(*values[1], age);
  else
    group.withoutRank.insert(age);
}

void OpenRooms::Remove(uint64_t age, int maxPlayers, const FilterValues& values) {
  const auto found = groups_.find(KeyOf(maxPlayers, values));
  if (found == groups_.end()) return;
  Group& group = found->second;
  if (values[1])
    group.byRank.Erase(*values[1], age);
  else
    group.withoutRank.erase(age);
  // Groups are dropped with their last room, so searches do not walk over empty ones.
  if (group.withoutRank.empty() && group.byRank.empty()) groups_.erase(found);
}

std::optional<uint64_t> OpenRooms::Oldest(int maxPlayers, const std::vector<FilterBox>& boxes) const {
  std::optional<uint64_t> oldest;
  // A room within several boxes is merely considered again, which does not change the minimum.
  for (const FilterBox& box : boxes) {
    ForEachGroup(maxPlayers, box,
                 [&](const Group& group) { oldest = Earlier(oldest, Oldest(group, box[1])); });
  }
  return oldest;
}

std::optional<uint64_t> OpenRooms::Oldest(const Group& group,
                                          const std::optional<std::vector<FilterRange>>& ranks) {
  if (!ranks) {
    const std::optional<uint64_t> without =
        group.withoutRank.empty() ? std::nullopt : std::optional(*group.withoutRank.begin());
    // Without a constraint on C1, rooms that lack it count as well, so both stores are asked, the
    // tree over all values that it can hold.
    return Earlier(without, group.byRank.Least({kLeast, kMost}));
  }
  std::optional<uint64_t> oldest;
  // A constraint on C1 rules out rooms without a value, so withoutRank is left alone. An empty
  // list of ranges gives nothing.
  for (const FilterRange& range : *ranks) oldest = Earlier(oldest, group.byRank.Least(range));
  return oldest;
}

template <typename Visit>
void OpenRooms::ForEachGroup(int maxPlayers, const FilterBox& box, Visit visit) const {
  using Value = std::optional<int32_t>;
  // Within a column's range, as the values are kept: the filter's numbers may lie beyond them.
  const auto clamped = [](const FilterRange& range) -> std::optional<std::pair<int32_t, int32_t>> {
    const int64_t low = std::max<int64_t>(range.low, kLeast);
    const int64_t high = std::min<int64_t>(range.high, kMost);
    if (low > high) return std::nullopt;
    return std::pair{static_cast<int32_t>(low), static_cast<int32_t>(high)};
  };
  const auto isWithin = [](const std::optional<std::vector<FilterRange>>& ranges, const Value& value) {
    return !ranges || (value && std::ranges::any_of(*ranges, [&](const FilterRange& range) {
                         return range.low <= *value && *value <= range.high;
                       }));
  };
  // The first group of the next larger size, or the map's end where adding 1 would overflow.
  const auto end = maxPlayers == std::numeric_limits<int>::max()
                       ? groups_.end()
                       : groups_.lower_bound({maxPlayers + 1, std::nullopt, std::nullopt});
  // The first group after all of those with this value of C0.
  const auto after = [&](const Value& purpose) {
    // No C0 value can follow the greatest, so the next group is of another size. An absent C0
    // sorts before all numbers, and what follows it starts at the least one.
    if (purpose == kMost) return end;
    return groups_.lower_bound({maxPlayers, purpose ? *purpose + 1 : kLeast, std::nullopt});
  };
  auto group = groups_.lower_bound({maxPlayers, std::nullopt, std::nullopt});
  while (group != end) {
    const Value purpose = std::get<1>(group->first);
    if (!isWithin(box[0], purpose)) {
      // On to the first value of C0 ahead that one of the box's ranges holds.
      Value next;
      // The box has ranges for C0 here, as isWithin accepts everything when it has none.
      for (const FilterRange& range : *box[0]) {
        const auto within = clamped(range);
        // Ranges that end at or before the current value lie behind. For those left, the value is
        // below the greatest number, so adding 1 to it cannot overflow.
        if (!within || (purpose && within->second <= *purpose)) continue;
        const int32_t start = purpose ? std::max(within->first, *purpose + 1) : within->first;
        if (!next || start < *next) next = start;
      }
      if (!next) return;
      // With ranges 1 to 1 and 7 to 9 and groups at C0 2, 4 and 8, the search stands at 2, finds 7
      // as the next start and lands on 8 without looking at 4.
      group = groups_.lower_bound({maxPlayers, next, std::nullopt});
      continue;
    }
    const auto last = after(purpose);
    // Without a constraint on C2, every group with this C0 counts, those with C2 absent included.
    if (!box[2]) {
      for (; group != last; ++group) visit(group->second);
      continue;
    }
    for (const FilterRange& range : *box[2]) {
      const auto within = clamped(range);
      if (!within) continue;
      // Starting at a number passes over the group whose C2 is absent, since that sorts first. The
      // check against last keeps the walk within this C0. Overlapping ranges would visit a group
      // twice, which is harmless when the visitor only seeks a minimum.
      for (auto joined = groups_.lower_bound({maxPlayers, purpose, within->first});
           joined != last && std::get<2>(joined->first) <= within->second; ++joined) {
        visit(joined->second);
      }
    }
    // Moves on past all groups of this C0, whether or not they matched, so the outer loop always
    // advances.
    group = last;
  }
}

}  // namespace gemward::server
