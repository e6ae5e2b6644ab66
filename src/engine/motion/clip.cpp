/*
 * Reads keyed tracks and timed calls from content, and plays them back for any time asked. Names
 * are resolved while reading: ReadTrack finds the node and a setter for the property, so Show only
 * has to evaluate keys and call setters. Show never fires events; EventsBetween picks out those
 * that a step has met, and the caller runs them.
 */
#include "engine/motion/clip.h"

#include "engine/assets/binder.h"

namespace gemward {
namespace {

using Value = glm::vec4;

// The setters point straight into the node, so they must run only while it exists. Show checks the
// track's target before it calls them.
Animatable::Setter NodeProperty(Node& node, std::string_view name) {
  const std::pair<std::string_view, float*> numbers[] = {
      {"x", &node.anchoredPosition.x},       {"y", &node.anchoredPosition.y},
      {"z", &node.anchoredPosition.z},       {"scaleX", &node.localScale.x},
      {"scaleY", &node.localScale.y},        {"width", &node.sizeDelta.x},
      {"height", &node.sizeDelta.y},         {"rotate", &node.localEulerAngles.z},
      {"rotateX", &node.localEulerAngles.x}, {"rotateY", &node.localEulerAngles.y}};
  for (const auto& entry : numbers) {
    if (entry.first == name) return [number = entry.second](const Value& value) { *number = value.x; };
  }
  if (name == "at") return [&node](const Value& value) { node.anchoredPosition = value; };
  if (name == "scale") return [&node](const Value& value) { node.localScale = Vec3(value.x); };
  return nullptr;
}

// A flag fills all four parts with 1 or 0. A vector gets 1 in w, which is full alpha where a
// colour is set.
Value ReadKeyValue(JsonView json, BindContext& context) {
  if (const auto flag = json.AsBool()) return Value(*flag ? 1 : 0);
  if (json.AsString()) {
    Color color;
    ReadValue(json, color, context);
    return {color.r, color.g, color.b, color.a};
  }
  Vec3 vector(0);
  ReadValue(json, vector, context);
  return {vector, 1};
}

}  // namespace

void Clip::Describe(Binder& binder) {
  Json tracks;
  std::vector<std::array<Json, 2>> events;
  FIELDS(seconds_, loop_, next_, tracks, events);
  BindContext& context = *binder.context();
  for (const auto& [name, keys] : JsonView(tracks).Entries()) ReadTrack(name, keys, context);
  for (const auto& [time, call] : events) {
    Cue& cue = cues_.emplace_back();
    ReadValue(time, cue.time, context);
    ReadValue(call, cue.call, context);
    // A late event or key lengthens the clip: 1 second with an event at 1.5 becomes 1.5 seconds.
    seconds_ = std::max(seconds_, cue.time);
  }
  // EventsBetween relies on rising times. Calls at the same time keep their written order.
  std::ranges::stable_sort(cues_, {}, &Cue::time);
}

void Clip::ReadTrack(std::string_view name, JsonView keys, BindContext& context) {
  context.field = name;
  // Split at the last dot, so the path before it may hold dots itself.
  const size_t dot = name.rfind('.');
  const bool hasNode = dot != std::string_view::npos;
  const Ref<Node> node = context.FindNode(hasNode ? name.substr(0, dot) : "$.");
  if (!node) return;
  const std::string_view property = hasNode ? name.substr(dot + 1) : name;

  Track track{.target = node, .set = NodeProperty(*node, property)};
  // A switch holds each key's value until the next key.
  const bool isSwitch = property == "active";
  if (isSwitch) track.set = [node](const Value& value) { node->SetActive(value.x != 0); };
  // The node's own properties come first, then the first component that has one of that name.
  for (const auto& component : node->components()) {
    auto* const animatable = dynamic_cast<Animatable*>(component.get());
    if (track.set || !animatable) continue;
    track.set = animatable->AnimatedProperty(property);
    track.target = component;
  }
  if (!track.set) return context.Fail("nothing there has that property");
  // Evaluate reads the first key without a check.
  if (!keys.At(0)) return context.Fail("needs keys");

  for (const JsonView item : keys.Items()) {
    Key key{.value = ReadKeyValue(item.At(1), context)};
    ReadValue(item.At(0), key.time, context);
    if (item.At(2)) ReadValue(item.At(2), key.ease, context);
    // Keys of 1 at 0 and 0 at 2 become 1 at 0, 1 at 2 and 0 at 2, so nothing is blended and the
    // switch falls at exactly 2.
    if (isSwitch && !track.keys.empty()) track.keys.push_back({key.time, track.keys.back().value});
    track.keys.push_back(key);
    seconds_ = std::max(seconds_, key.time);
  }
  tracks_.push_back(std::move(track));
}

// Needs the keys in rising time. `to` is the first key after `time`, so the divisor is above 0,
// and of keys that share a time the last counts.
Value Clip::Track::Evaluate(float time) const {
  const auto to = std::ranges::upper_bound(keys, time, {}, &Key::time);
  if (to == keys.begin()) return to->value;
  const Key& from = *(to - 1);
  if (to == keys.end()) return from.value;
  // Unclamped, because eases such as InBack leave the range from 0 to 1.
  return LerpUnclamped(from.value, to->value,
                       ApplyEase(to->ease, (time - from.time) / (to->time - from.time)));
}

void Clip::Show(float time) const {
  for (const Track& track : tracks_) {
    if (track.target) track.set(track.Evaluate(time));
  }
}

// The end of a step counts but its beginning does not, so steps from 0 to 1 and from 1 to 2 meet
// an event at 1 once. The pointers lead into `cues_`.
std::vector<const Event<>*> Clip::EventsBetween(float from, float to, bool includeFrom) const {
  std::vector<const Event<>*> met;
  for (const Cue& cue : cues_) {
    const bool within = cue.time >= std::min(from, to) && cue.time <= std::max(from, to);
    if (within && (includeFrom || cue.time != from)) met.push_back(&cue.call);
  }
  if (to < from) std::ranges::reverse(met);
  return met;
}

}  // namespace gemward
