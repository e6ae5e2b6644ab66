#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gemward {

// Objects keep their keys in insertion order.
using Json = boost::json::value;
using JsonObject = boost::json::object;
using JsonArray = boost::json::array;

// Empty when the text is not JSON or is nested deeper than `maxDepth`.
std::optional<Json> ParseJson(std::string_view text, size_t maxDepth = 64);
std::string ToText(const Json& json);
// Writes the JSON text of the value, or of the string, at the end of `text`.
void AppendText(std::string& text, const Json& json);
void AppendText(std::string& text, std::string_view string);

template <class Range>
JsonArray ToJsonArray(const Range& values) {
  JsonArray array;
  for (const auto& value : values) array.emplace_back(value);
  return array;
}

// Reads JSON of unknown shape without ever throwing: a missing key, an index out of range or a value
// of another kind reads as absent. It points into the value it was made from, which must outlive it.
//
//   int slot = JsonView(move)["pawnIndex"].Int(-1);
class JsonView {
 public:
  using IsView = void;  // keeps it out of the parameters of routines

  JsonView() = default;
  JsonView(const Json& json) : json_(&json) {}
  JsonView(Json&&) = delete;

  JsonView operator[](std::string_view key) const;
  JsonView At(size_t index) const;
  bool Has(std::string_view key) const { return static_cast<bool>((*this)[key]); }
  // False when absent or null.
  explicit operator bool() const { return json_ && !json_->is_null(); }

  // A number with a fraction is cut towards zero; one that does not fit is absent.
  std::optional<int> AsInt() const;
  std::optional<int64_t> AsLong() const;
  std::optional<double> AsDouble() const;
  std::optional<bool> AsBool() const;
  std::optional<std::string> AsString() const;

  int Int(int fallback = 0) const { return AsInt().value_or(fallback); }
  int64_t Long(int64_t fallback = 0) const { return AsLong().value_or(fallback); }
  double Double(double fallback = 0) const { return AsDouble().value_or(fallback); }
  float Float(float fallback = 0) const { return static_cast<float>(Double(fallback)); }
  bool Bool(bool fallback = false) const { return AsBool().value_or(fallback); }
  std::string String(std::string_view fallback = {}) const;

  bool IsArray() const { return json_ && json_->is_array(); }
  bool IsObject() const { return json_ && json_->is_object(); }
  // The elements of an array, or the entries of an object; none for anything else.
  std::vector<JsonView> Items() const;
  std::vector<std::pair<std::string_view, JsonView>> Entries() const;
  // The elements of an array that are of that kind.
  std::vector<int> Ints() const;
  std::vector<std::string> Strings() const;

  // Null when absent.
  const Json& json() const;

 private:
  const Json* json_ = nullptr;
};

}  // namespace gemward
