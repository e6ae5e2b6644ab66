#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gemward {

// The values of a status as a snapshot keeps them: "key=value" entries joined by ";", in the order written.
class StatusRecord {
 public:
  // Empty when an entry has no "=" or a key comes twice.
  static std::optional<StatusRecord> Parse(std::string_view text);
  std::string ToString() const;

  void WriteText(std::string_view key, std::string value) { entries_.emplace_back(key, std::move(value)); }
  void Write(std::string_view key, int value) { WriteText(key, std::to_string(value)); }
  void Write(std::string_view key, bool value);

  std::optional<std::string_view> Find(std::string_view key) const;
  // False when the entry is missing or of another kind.
  bool Read(std::string_view key, int& value) const;
  bool Read(std::string_view key, bool& value) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace gemward
