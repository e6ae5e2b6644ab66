#include "base/json.h"

#include <boost/json/src.hpp>
#include <cmath>
#include <limits>
#include <utility>

namespace gemward {

std::optional<Json> ParseJson(std::string_view text, size_t maxDepth) {
  boost::json::parse_options options;
  options.max_depth = maxDepth;
  boost::json::error_code error;
  Json json = boost::json::parse(text, error, {}, options);
  if (error) return std::nullopt;
  return std::optional<Json>(std::in_place, std::move(json));
}

std::string ToText(const Json& json) { return boost::json::serialize(json); }

namespace {

void Drain(std::string& text, boost::json::serializer& serializer) {
  constexpr size_t kChunkBytes = 512;
  char chunk[kChunkBytes];
  while (!serializer.done()) text.append(serializer.read(chunk, kChunkBytes));
}

// One for each thread, so that the stack it grows for nesting is grown once.
thread_local boost::json::serializer tSerializer;

}  // namespace

void AppendText(std::string& text, const Json& json) {
  tSerializer.reset(&json);
  Drain(text, tSerializer);
}

void AppendText(std::string& text, std::string_view string) {
  tSerializer.reset(string);
  Drain(text, tSerializer);
}

JsonView JsonView::operator[](std::string_view key) const {
  const Json* value = IsObject() ? json_->get_object().if_contains(key) : nullptr;
  return value ? JsonView(*value) : JsonView();
}

JsonView JsonView::At(size_t index) const {
  const Json* value = IsArray() ? json_->get_array().if_contains(index) : nullptr;
  return value ? JsonView(*value) : JsonView();
}

std::optional<int> JsonView::AsInt() const {
  const auto value = AsLong();
  if (!value || !std::in_range<int>(*value)) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<int64_t> JsonView::AsLong() const {
  if (json_ && json_->is_int64()) return json_->get_int64();
  const auto value = AsDouble();
  if (!value || !(std::abs(*value) < 0x1p63)) return std::nullopt;
  return static_cast<int64_t>(*value);
}

std::optional<double> JsonView::AsDouble() const {
  if (!json_ || !json_->is_number()) return std::nullopt;
  return json_->to_number<double>();
}

std::optional<bool> JsonView::AsBool() const {
  if (!json_ || !json_->is_bool()) return std::nullopt;
  return json_->get_bool();
}

std::optional<std::string> JsonView::AsString() const {
  if (!json_ || !json_->is_string()) return std::nullopt;
  return std::string(json_->get_string());
}

std::string JsonView::String(std::string_view fallback) const {
  return AsString().value_or(std::string(fallback));
}

std::vector<JsonView> JsonView::Items() const {
  if (!IsArray()) return {};
  return {json_->get_array().begin(), json_->get_array().end()};
}

std::vector<std::pair<std::string_view, JsonView>> JsonView::Entries() const {
  std::vector<std::pair<std::string_view, JsonView>> entries;
  if (!IsObject()) return entries;
  for (const auto& entry : json_->get_object()) entries.emplace_back(entry.key(), entry.value());
  return entries;
}

std::vector<int> JsonView::Ints() const {
  std::vector<int> values;
  for (const JsonView item : Items()) {
    if (const auto value = item.AsInt()) values.push_back(*value);
  }
  return values;
}

std::vector<std::string> JsonView::Strings() const {
  std::vector<std::string> values;
  for (const JsonView item : Items()) {
    if (auto value = item.AsString()) values.push_back(std::move(*value));
  }
  return values;
}

const Json& JsonView::json() const {
  static const Json kNull;
  return json_ ? *json_ : kNull;
}

}  // namespace gemward
