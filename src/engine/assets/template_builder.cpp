/*
 * Turns a template's JSON into a tree of live nodes in two passes. BuildNode makes the nodes and
 * components from the root down and sets the components' fields aside; Build binds these once the
 * tree is whole, so that a field can refer to any node in it. Spawn then hangs the root under its
 * parent, positions it, and refreshes its activity last.
 */
#include "engine/assets/template_builder.h"

#include "engine/assets/binder.h"
#include "engine/assets/bundle.h"
#include "engine/assets/stencil.h"
#include "engine/scene/scenes.h"

namespace gemward {
namespace {

// A name, a point or `[min x, min y, max x, max y]`, in fractions of the parent.
void ReadAnchor(JsonView json, Node& node, BindContext& context) {
  // Equal corners pin the node to a point, and different ones span the parent along that axis.
  // With y growing upwards, "stretch_top" runs from (0, 1) to (1, 1), the whole top edge.
  static const std::map<std::string, Rect> kNamed = {
      {"center", {{.5, .5}, {.5, .5}}},   {"left", {{0, .5}, {0, .5}}},
      {"right", {{1, .5}, {1, .5}}},      {"top", {{.5, 1}, {.5, 1}}},
      {"bottom", {{.5, 0}, {.5, 0}}},     {"top_left", {{0, 1}, {0, 1}}},
      {"top_right", {{1, 1}, {1, 1}}},    {"bottom_left", {{0, 0}, {0, 0}}},
      {"bottom_right", {{1, 0}, {1, 0}}}, {"stretch", {{0, 0}, {1, 1}}},
      {"stretch_x", {{0, .5}, {1, .5}}},  {"stretch_y", {{.5, 0}, {.5, 1}}},
      {"stretch_top", {{0, 1}, {1, 1}}},  {"stretch_bottom", {{0, 0}, {1, 0}}},
      {"stretch_left", {{0, 0}, {0, 1}}}, {"stretch_right", {{1, 0}, {1, 1}}}};
  Rect anchors;
  if (const auto named = kNamed.find(json.String()); named != kNamed.end()) {
    anchors = named->second;
  } else if (json.At(3)) {
    anchors = {{json.At(0).Float(), json.At(1).Float()}, {json.At(2).Float(), json.At(3).Float()}};
  } else {
    // A point pins both corners. A misspelt name also ends up here, and is reported as a value of
    // the wrong shape.
    ReadValue(json, anchors.min, context);
    anchors.max = anchors.min;
  }
  node.anchorMin = anchors.min;
  node.anchorMax = anchors.max;
}

void ReadProperties(JsonView json, Node& node, BindContext& context) {
  // The loop passes over these keys; one missing from this list would be reported as an unknown
  // property.
  constexpr std::string_view kReadElsewhere[] = {"name",       "source",   "uses",   "bundle",
                                                 "components", "children", "active", "margin"};
  for (const auto& [key, value] : json.Entries()) {
    context.field = key;
    if (!value || std::ranges::count(kReadElsewhere, key) > 0) continue;
    if (key == "at")
      ReadValue(value, node.anchoredPosition, context);
    else if (key == "size")
      ReadValue(value, node.sizeDelta, context);
    else if (key == "scale")
      ReadValue(value, node.localScale, context);
    else if (key == "rotate" && value.IsArray())
      ReadValue(value, node.localEulerAngles, context);
    else if (key == "rotate")
      ReadValue(value, node.localEulerAngles.z, context);
    else if (key == "anchor")
      ReadAnchor(value, node, context);
    else if (key == "pivot")
      ReadValue(value, node.pivot, context);
    else if (key == "tag")
      ReadValue(value, node.tag, context);
    else if (key == "layer")
      ReadValue(value, node.layer, context);
    else
      context.Fail("a node has no such property");
  }
  // Applied after the loop, so the result does not depend on where the margin stands among the
  // keys.
  if (const JsonView margin = json["margin"]) {
    Insets insets;
    context.field = "margin";
    ReadValue(margin, insets, context);
    node.Stretch(insets);
  }
}

}  // namespace

std::shared_ptr<Node> TemplateBuilder::Build(const Template& source) {
  if (!source) throw std::logic_error("instantiated an empty template");
  TemplateBuilder builder(source->bundle.get());
  auto root = builder.BuildNode(source->root);
  // The root has no parent yet, so a "$Name" reference is resolved within the template alone. The
  // pointers in unbound_ do not own their components; the nodes they are attached to do.
  for (const auto& [component, fields, place] : builder.unbound_) {
    BindContext context{.node = &component->node(), .bundle = builder.bundle_, .source = place.String()};
    ReadValue(fields, *component, context);
  }
  return root;
}

std::shared_ptr<Node> TemplateBuilder::BuildNode(JsonView json) {
  auto node = std::make_shared<Node>(json["name"].String());
  // A node is active unless its JSON says otherwise. Only the flag is set here; Spawn refreshes
  // the activity when the tree is in place.
  node->activeSelf_ = json["active"].Bool(true);
  BindContext context{.node = node.get(), .bundle = bundle_, .source = json["source"].String()};
  ReadProperties(json, *node, context);
  for (const auto& [type, fields] : json["components"].Entries()) {
    // Empty both for an unregistered name and for a registered class that is no component. Either
    // is logged and skipped, and the rest of the node is still built.
    const auto component = std::dynamic_pointer_cast<Component>(CreateByName(type));
    if (!component) {
      context.field = type;
      context.Fail("there is no such component");
      continue;
    }
    component->enabled_ = fields["enabled"].Bool(true);
    // A stencil remembers the JSON of its own node, children included. That is a view into the
    // bundle, which the new TemplateInfo therefore holds on to. A copy is built from the same
    // JSON, so it has a stencil too.
    if (auto* stencil = dynamic_cast<Stencil*>(component.get()))
      stencil->source_ =
          std::make_shared<TemplateInfo>(TemplateInfo{{node->name, bundle_->shared_from_this()}, json});
    node->Attach(component);
    unbound_.push_back({component.get(), fields, json["source"]});
  }
  // Children come after the node's own components, so a parent's fields are bound before those of
  // its children.
  for (const JsonView child : json["children"].Items()) node->Adopt(BuildNode(child));
  return node;
}

Node& TemplateBuilder::Spawn(const Template& source, Ref<Node> parent, std::optional<Vec3> position) {
  const auto root = Build(source);
  (parent ? *parent : Scenes::Get().activeRoot()).Adopt(root);
  // Waits until the node has its parent, and comes before the refresh so that activation finds it
  // in its final place.
  if (position) root->SetPosition(*position);
  root->RefreshActivity();
  return *root;
}

Node& Instantiate(const Template& source, Ref<Node> parent) {
  return TemplateBuilder::Spawn(source, std::move(parent), std::nullopt);
}

Node& Instantiate(const Template& source, Vec3 position, Ref<Node> parent) {
  return TemplateBuilder::Spawn(source, std::move(parent), position);
}

}  // namespace gemward
