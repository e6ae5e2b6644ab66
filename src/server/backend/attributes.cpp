#include "server/backend/attributes.h"

#include <algorithm>
#include <cctype>

#include "server/backend/refusal.h"

namespace gemward::server {
namespace {

bool StartsCharacter(unsigned char byte) {
  constexpr unsigned char kMarkBits = 0xC0;
  constexpr unsigned char kContinuation = 0x80;
  return (byte & kMarkBits) != kContinuation;
}

}  // namespace

int Attributes::Int(std::string_view key, int least, int most) const {
  const std::optional<int> value = fields_[key].AsInt();
  if (!value || *value < least || *value > most) Refuse(key);
  return *value;
}

std::string Attributes::Text(std::string_view key, size_t maxBytes) const {
  std::optional<std::string> text = fields_[key].AsString();
  if (!text || text->size() > maxBytes) Refuse(key);
  return std::move(*text);
}

std::string Attributes::Name(std::string_view key, size_t maxCharacters) const {
  std::string name = Text(key);
  const bool isBlank = name.find_first_not_of(' ') == std::string::npos;
  const bool hasControl = std::ranges::any_of(name, [](unsigned char byte) { return std::iscntrl(byte); });
  const size_t characters = std::ranges::count_if(name, StartsCharacter);
  if (isBlank || hasControl || characters > maxCharacters) Refuse(key);
  return name;
}

std::vector<std::string> Attributes::Texts(std::string_view key, size_t maxCount) const {
  const JsonView list = fields_[key];
  std::vector<std::string> texts = list.Strings();
  if (!list.IsArray() || texts.size() != list.Items().size() || texts.size() > maxCount) Refuse(key);
  return texts;
}

std::vector<int> Attributes::Ints(std::string_view key, size_t maxCount) const {
  const JsonView list = fields_[key];
  std::vector<int> ints;
  for (const JsonView item : list.Items()) {
    const std::optional<int> value = item.AsInt();
    if (!value) Refuse(key);
    ints.push_back(*value);
  }
  if (!list.IsArray() || ints.size() > maxCount) Refuse(key);
  return ints;
}

void Attributes::Refuse(std::string_view key) {
  Refusal refusal("bad request");
  refusal.record["field"] = key;
  throw refusal;
}

}  // namespace gemward::server
