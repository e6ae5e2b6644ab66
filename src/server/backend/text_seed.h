#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace gemward::server {

// Seeds an engine with the characters of a text exactly as std::seed_seq made of them does, so that the
// numbers drawn from it stay those that the same text always gave. It reads the text where it lies, where
// std::seed_seq copies it, and it steps through the engine's state in place of dividing for each of its
// places. The text must outlive it.
class TextSeed {
 public:
  using result_type = uint32_t;

  explicit TextSeed(std::string_view text) : text_(text) {}

  size_t size() const { return text_.size(); }

  template <class RandomAccess>
  void generate(RandomAccess begin, RandomAccess end) const {
    if (begin == end) return;
    using Word = typename std::iterator_traits<RandomAccess>::value_type;
    std::fill(begin, end, Word(0x8b8b8b8bu));
    const size_t n = static_cast<size_t>(end - begin);
    const size_t s = text_.size();
    const size_t t = n >= 623 ? 11 : n >= 68 ? 7 : n >= 39 ? 5 : n >= 7 ? 3 : (n - 1) / 2;
    const size_t p = (n - t) / 2;
    const size_t q = p + t;
    const size_t m = std::max(s + 1, n);
    const auto at = [&](size_t place) -> uint32_t { return static_cast<uint32_t>(begin[place]); };
    const auto set = [&](size_t place, uint32_t value) { begin[place] = Word(value); };
    // The places k % n, (k + p) % n, (k + q) % n and (k - 1) % n, moved on together.
    size_t kn = 0, kpn = p % n, kqn = q % n, previous = n - 1;
    const auto next = [n](size_t& place) { place = place + 1 == n ? 0 : place + 1; };
    for (size_t k = 0; k < m; ++k) {
      const uint32_t mixed = at(kn) ^ at(kpn) ^ at(previous);
      const uint32_t r1 = 1664525u * (mixed ^ (mixed >> 27));
      uint32_t r2 = r1;
      if (k == 0) {
        r2 += static_cast<uint32_t>(s);
      } else {
        r2 += static_cast<uint32_t>(kn);
        if (k <= s) r2 += static_cast<uint32_t>(text_[k - 1]);
      }
      set(kpn, at(kpn) + r1);
      set(kqn, at(kqn) + r2);
      set(kn, r2);
      next(kn), next(kpn), next(kqn), next(previous);
    }
    for (size_t k = m; k < m + n; ++k) {
      const uint32_t mixed = at(kn) + at(kpn) + at(previous);
      const uint32_t r3 = 1566083941u * (mixed ^ (mixed >> 27));
      const uint32_t r4 = r3 - static_cast<uint32_t>(kn);
      set(kpn, at(kpn) ^ r3);
      set(kqn, at(kqn) ^ r4);
      set(kn, r4);
      next(kn), next(kpn), next(kqn), next(previous);
    }
  }

 private:
  std::string_view text_;
};

}  // namespace gemward::server
