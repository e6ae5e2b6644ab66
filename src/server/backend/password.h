#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace gemward::server {

// How much work one Argon2id hash takes.
struct PasswordCost {
  static PasswordCost Interactive();
  // Protects nothing: for tests.
  static PasswordCost Cheapest();

  unsigned long long passes = 0;
  size_t memoryBytes = 0;
};

// 8 to 16 Latin letters and digits.
bool IsValidPassword(const std::string& password);

// Both are slow. The hash carries its own salt and cost; it is empty when there was no memory to make it.
std::optional<std::string> HashPassword(const std::string& password, PasswordCost cost);
bool MatchesHash(const std::string& password, const std::string& hash);

}  // namespace gemward::server
