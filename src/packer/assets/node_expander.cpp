/*
 * Flattens authored nodes into plain ones. The public Expand makes the root the first layer and
 * AddTemplateLayers puts the templates it uses beneath it. The private Expand then merges the
 * layers from inner to outer, so that the outer ones win, and calls itself for each child.
 * Templates are stored as authored and copied on use, and must all be added before a root that
 * uses them is expanded.
 */
#include "packer/assets/node_expander.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "packer/source/content_error.h"
#include "packer/source/variables.h"

namespace gemward::packer {
namespace {

// Only a template that holds itself gets this deep.
constexpr int kMaxDepth = 28;
constexpr int kMaxRepeat = 1000;

// Removes the key from every layer and gives the outermost value.
std::optional<Json> TakeOutermost(std::vector<Fields>& layers, std::string_view key) {
  std::optional<Json> value;
  // Layers run from inner to outer, so the last value met wins. The inner values are dropped as
  // well, or they would surface later.
  for (Fields& layer : layers) {
    if (layer.values().contains(key)) value = layer.Take(key);
  }
  return value;
}

// The template's own layer. Its params take their values from `users`, else from the templates that it is
// reached through, else from their defaults; they are added to `inherited` for the templates below.
Fields ApplyParams(Fields body, std::vector<Fields>& users, JsonObject& inherited) {
  JsonObject params = Fields(body.Take("params"), body.place()).values();
  for (auto& param : params) {
    // With a default of 1, an inherited 2 and a user's 3, the param is 3. Without the user it is
    // 2, and with neither it is 1, since emplace leaves a key that exists.
    if (const auto given = TakeOutermost(users, param.key())) inherited[param.key()] = *given;
    param.value() = inherited.emplace(param.key(), param.value()).first->value();
  }
  return {Substitute(body.values(), params), body.place()};
}

std::vector<Fields> Repeat(Fields node) {
  // A child without `repeat` stays as it is. A count of 0 gives no copies, so the child vanishes,
  // and 3 gives `i` as 0, 1, 2 and `n` as 1, 2, 3.
  if (!node.Has("repeat")) return {node};
  const double count = node.Number("repeat");
  if (count < 0 || count > kMaxRepeat) throw ContentError(node.place(), "`repeat` is out of range");
  if (count != std::floor(count)) throw ContentError(node.place(), "`repeat` takes a whole number");
  node.Take("repeat");
  std::vector<Fields> copies;
  copies.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    copies.emplace_back(Substitute(node.values(), {{"i", i}, {"n", i + 1}}), node.place());
  return copies;
}

// A child joins the first of its name that an earlier layer brought; siblings within one layer stay apart.
void MergeChildren(const Fields& layer, std::vector<std::vector<Fields>>& children) {
  // A count and not an iterator, because emplace_back may move the elements. Children added from
  // here on lie beyond it and are not searched.
  const auto earlier = std::ssize(children);
  for (const Json& authored : layer.List("children")) {
    for (Fields& child : Repeat({authored, layer.place()})) {
      const std::string name = child.Text("name", "");
      const auto last = children.begin() + earlier;
      const auto same = std::find_if(children.begin(), last, [&](const std::vector<Fields>& other) {
        return !name.empty() && other.front().Text("name", "") == name;
      });
      (same == last ? children.emplace_back() : *same).push_back(std::move(child));
    }
  }
}

void MergeComponent(std::string_view type, const Json& value, std::string_view place, Fields& components) {
  if (value == "remove") {
    if (components.Take(type).is_null()) throw ContentError(place, "there is no {} to remove", type);
    return;
  }
  // Merged one level deep: an outer {b: 3} over {a: 1, b: 2} gives {a: 1, b: 3}, but an object
  // inside a field is replaced whole.
  JsonObject merged = components.Map(type).values();
  const Fields fields(value, place);
  for (const auto& [key, field] : fields.values()) merged[key] = WithoutPlaces(field);
  components.Set(type, std::move(merged));
}

}  // namespace

JsonObject NodeExpander::Expand(const Fields& root) const {
  Layers layers;
  JsonObject inherited;
  Fields body = ApplyParams(root, layers, inherited);
  layers.push_back(std::move(body));
  // Uses up every `use` of the root while its params are at hand to pass down; the same call in
  // the private Expand then finds none left.
  AddTemplateLayers(layers, std::move(inherited));
  return Expand(std::move(layers), 0);
}

void NodeExpander::AddTemplateLayers(Layers& layers, JsonObject inherited) const {
  std::set<std::string> used;
  while (const auto use = TakeOutermost(layers, "use")) {
    const std::string id = ScalarText(*use);
    const auto found = templates_.find(id);
    if (found == templates_.end()) throw ContentError(layers.front().place(), "unknown template {}", id);
    if (!used.insert(id).second) throw ContentError(layers.front().place(), "{} uses itself", id);
    Fields body = ApplyParams(found->second, layers, inherited);
    // The template becomes the new innermost layer. If U uses A and A uses B, the layers grow from
    // U to A, U and then to B, A, U.
    layers.insert(layers.begin(), std::move(body));
  }
  if (!used.empty()) layers.back().Set("uses", ToJsonArray(used));
}

JsonObject NodeExpander::Expand(Layers layers, int depth) const {
  const std::string place = layers.back().place();
  if (depth > kMaxDepth) throw ContentError(place, "a template holds itself");
  // Nothing is inherited here, because ApplyParams has already written the values of the parent's
  // params into the child's text.
  AddTemplateLayers(layers, {});

  JsonObject node = {{"name", "Node"}};
  Fields components;
  std::vector<Layers> children;
  for (const Fields& layer : layers) {
    for (const auto& [key, value] : layer.values()) {
      if (!key.empty() && std::isupper(static_cast<unsigned char>(key.front()))) {
        MergeComponent(key, value, layer.place(), components);
      } else if (key != "children") {
        node[key] = WithoutPlaces(value);
      }
    }
    MergeChildren(layer, children);
  }
  node["name"] = ScalarText(node["name"]);
  node["components"] = components.values();
  // Done before the children are added, since each child checks itself and reports its own place.
  RejectVariables(ToText(node), place);

  JsonArray packedChildren;
  for (Layers& child : children) packedChildren.push_back(Expand(std::move(child), depth + 1));
  node["children"] = std::move(packedChildren);
  node["source"] = place;
  return node;
}

}  // namespace gemward::packer
