/*
 * Parses YAML text into JSON documents in which `${name}` survives unquoted. ParseYaml disguises
 * the variables' brackets before the parser sees them, and each scalar and key gets them back as
 * the nodes are converted, so the JSON holds the usual form for later substitution. Conversion
 * recurses from the root of a document, passing its depth along, and errors carry the file's name
 * and line.
 */
#include "packer/source/yaml.h"

#include <yaml-cpp/yaml.h>

#include <charconv>

#include "packer/source/content_error.h"
#include "packer/source/fields.h"
#include "packer/source/variables.h"

namespace gemward::packer {
namespace {

// YAML would take a variable's braces for a map, so they pass through the parser as these.
constexpr Brackets kDisguise = {"\u27E6", "\u27E7"};
// Stops an alias that refers to itself.
constexpr int kMaxDepth = 60;

std::string Rebracket(std::string_view text, Brackets from, Brackets to) {
  return ReplaceBetween(
      text, from, [&](std::string_view name) { return fmt::format("{}{}{}", to.open, name, to.close); });
}

// The whole text must be the number: `12` gives 12, while `12px`, an empty text or one out of
// range gives nothing.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

Json ReadScalar(const YAML::Node& node) {
  const std::string text = Rebracket(node.Scalar(), kDisguise, kVariableBrackets);
  // The parser tags an unquoted scalar `?`, so a quoted "12" stays a text.
  const bool isPlain = node.Tag() == "?";
  if (!isPlain) return Json(text);
  if (text == "true" || text == "false") return text == "true";
  if (const auto whole = ParseNumber<int64_t>(text)) return *whole;
  // from_chars also reads `inf` and `nan` as real numbers; without a digit they stay texts. `1e3`
  // stops the whole-number try at the `e` and becomes 1000.0 here.
  const bool hasDigit = text.find_first_of("0123456789") != std::string::npos;
  if (const auto real = ParseNumber<double>(text); real && hasDigit) return *real;
  return Json(text);
}

// Turns the nodes of one file into JSON.
class Converter {
 public:
  explicit Converter(std::string_view file) : file_(file) {}

  // The parser counts lines from zero, people from one.
  std::string Place(const YAML::Mark& mark) const { return fmt::format("{}:{}", file_, mark.line + 1); }

  Json Convert(const YAML::Node& node, int depth = 0) const {
    if (depth > kMaxDepth) throw ContentError(Place(node.Mark()), "nested too deeply");
    if (node.IsScalar()) return ReadScalar(node);
    if (node.IsMap()) return ConvertMap(node, depth);
    if (!node.IsSequence()) return nullptr;
    JsonArray list;
    for (const YAML::Node& item : node) list.push_back(Convert(item, depth + 1));
    return list;
  }

 private:
  JsonObject ConvertMap(const YAML::Node& node, int depth) const {
    JsonObject map;
    JsonArray bases;
    // Set before any key is read, so that no merged map can replace it with its own place.
    map[kPlaceKey] = Place(node.Mark());
    for (const auto& entry : node) {
      if (!entry.first.IsScalar()) throw ContentError(Place(entry.first.Mark()), "a key must be a text");
      const std::string key = Rebracket(entry.first.Scalar(), kDisguise, kVariableBrackets);
      Json value = Convert(entry.second, depth + 1);
      if (key == "<<") {
        bases = value.is_array() ? value.get_array() : JsonArray(1, value);
      } else if (!map.emplace(key, std::move(value)).second) {
        throw ContentError(Place(entry.first.Mark()), "the key `{}` appears twice", key);
      }
    }
    // Merged after the map's own keys, wherever `<<` stood, since emplace keeps what is there: own
    // keys win, then earlier bases. With a base of {hp: 10, speed: 2}, a map that sets hp to 20
    // ends with hp 20 and speed 2.
    for (const Json& base : bases) {
      const Fields merged(base, Place(node.Mark()));
      for (const auto& [key, value] : merged.values()) map.emplace(key, value);
    }
    return map;
  }

  std::string_view file_;
};

Document ReadDocument(const YAML::Node& node, const Converter& converter) {
  Document document{converter.Convert(node), converter.Place(node.Mark())};
  if (!node.IsMap()) return document;
  for (const auto& entry : node) {
    const std::string& name = entry.first.Scalar();
    // A merge key was dissolved in the conversion, so it is not found and makes no entry.
    if (const Json* value = document.value.get_object().if_contains(name))
      document.entries.push_back({name, *value, converter.Place(entry.first.Mark())});
  }
  return document;
}

}  // namespace

std::vector<Document> ParseYaml(const std::string& text, std::string_view file) {
  const Converter converter(file);
  std::vector<Document> documents;
  try {
    for (const YAML::Node& node : YAML::LoadAll(Rebracket(text, kVariableBrackets, kDisguise))) {
      if (!node.IsNull()) documents.push_back(ReadDocument(node, converter));
    }
  } catch (const YAML::Exception& error) {
    throw ContentError(converter.Place(error.mark), "{}", error.msg);
  }
  return documents;
}

}  // namespace gemward::packer
