#pragma once

#include <limits>
#include <string>

#include "base/json.h"

namespace gemward::server {

// The fields of a request. Asking for one that is missing, of another kind or out of bounds refuses it.
class Attributes {
 public:
  static constexpr size_t kMaxTextBytes = 256;

  explicit Attributes(JsonView fields) : fields_(fields) {}

  bool Has(std::string_view key) const { return fields_.Has(key); }
  int Int(std::string_view key, int least = std::numeric_limits<int>::min(),
          int most = std::numeric_limits<int>::max()) const;
  std::string Text(std::string_view key, size_t maxBytes = kMaxTextBytes) const;
  // The same, read where the request holds it, for as long as the request lives.
  std::string_view TextView(std::string_view key, size_t maxBytes = kMaxTextBytes) const;
  // One line for other players to read, with something to see: no controls, no formatting characters and
  // no separator but the plain space. `term`, when given, names the text that tells the player why a name
  // was turned down.
  std::string Name(std::string_view key, size_t maxCharacters, std::string_view term = {}) const;
  std::vector<std::string> Texts(std::string_view key, size_t maxCount) const;
  std::vector<int> Ints(std::string_view key, size_t maxCount) const;

  [[noreturn]] static void Refuse(std::string_view key, std::string_view term = {});

 private:
  JsonView fields_;
};

}  // namespace gemward::server
