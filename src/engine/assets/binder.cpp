/*
 * Fills C++ values from JSON. ReadRecord makes a Binder over an object and lets the record
 * describe its fields, which Take looks up and the ReadValue overloads convert; afterwards
 * RejectUnknownKeys reports the keys that nobody asked for. Problems go to BindContext::Fail,
 * which logs them with their source and field and returns, so one pass can report several. The
 * same descriptions serve FindMethod, which finds methods by name for ReadCalls. Polymorphic
 * objects are made through the table that RegisterType fills.
 */
#include "engine/assets/binder.h"

#include "base/log.h"
#include "engine/assets/assets.h"
#include "engine/assets/registered_types.h"

namespace gemward {
namespace {

std::map<std::string_view, BindableMaker>& Types() {
  // Made on first use, so a type registered while statics are initialised finds the table ready.
  // The keys are views: the text of a registered name has to outlive the table.
  static std::map<std::string_view, BindableMaker> types;
  return types;
}

void FailShape(JsonView json, std::string_view expected, const BindContext& context) {
  context.Fail(fmt::format("needs {}, not {}", expected, ToText(json.json())));
}

template <class T, class Read>
void Store(const std::optional<Read>& read, T& value, JsonView json, const char* expected,
           BindContext& context) {
  // A failed read leaves the value as it was, so a default set beforehand survives bad content.
  if (!read) return FailShape(json, expected, context);
  value = static_cast<T>(*read);
}

// A number stands for all of them. Those after `least` may be left out and keep their values.
void ReadNumbers(JsonView json, std::initializer_list<float*> numbers, size_t least, BindContext& context) {
  // A single value is repeated for each target: 3 for a Vec2 gives (3, 3).
  const std::vector<JsonView> items = json.IsArray() ? json.Items() : std::vector(numbers.size(), json);
  if (items.size() < least || items.size() > numbers.size()) {
    return FailShape(json, fmt::format("{} numbers", numbers.size()), context);
  }
  for (size_t i = 0; i < items.size(); ++i) ReadValue(items[i], *numbers.begin()[i], context);
}

// Null, after failing, when neither the content's own bundle nor a mounted one has the asset.
const Bundle* BundleOf(AssetKind kind, const std::string& id, const BindContext& context) {
  // The content's own bundle comes first, so an id that other bundles also use means its own
  // asset.
  if (context.bundle && context.bundle->HasId(kind, id)) return context.bundle;
  const Bundle* bundle = Assets::Get().BundleWith(kind, id);
  if (!bundle) context.Fail(fmt::format("\"{}\" is not among the {} of a loaded bundle", id, EnumName(kind)));
  return bundle;
}

}  // namespace

// False when the name is taken; the type registered first then stays.
bool RegisterType(std::string_view name, BindableMaker make) { return Types().emplace(name, make).second; }

std::vector<std::string_view> RegisteredTypeNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, make] : Types()) names.push_back(name);
  return names;
}

std::shared_ptr<Bindable> CreateByName(std::string_view name) {
  const auto found = Types().find(name);
  return found == Types().end() ? nullptr : found->second();
}

void BindContext::Fail(std::string_view problem) const {
  LogError("{}: {}{}{}", source, field, field.empty() ? "" : ": ", problem);
}

Ref<Node> BindContext::FindNode(std::string_view reference) const {
  if (node && reference.starts_with('$')) {
    const std::string_view path = reference.substr(1);
    if (path == ".") return node;
    // At the top there is no parent, and ".." goes on to the search below.
    if (path == ".." && node->parent()) return node->parent();
    // The search widens one ancestor at a time, so the nearest match wins. In each scope, what
    // Find gives comes before the scope's own name.
    for (Ref<Node> scope = node; scope; scope = scope->parent()) {
      if (Ref<Node> found = scope->Find(path)) return found;
      if (scope->name == path) return scope;
    }
  }
  Fail(fmt::format("there is no node \"{}\"", reference));
  return nullptr;
}

MethodCall FindMethod(Node& node, std::string_view name) {
  for (const auto& component : node.components()) {
    // A Binder made from a name, not from values, watches for that method while the component
    // describes itself. The first component that has it wins.
    Binder binder(name);
    component->Describe(binder);
    if (MethodCall call = binder.TakeMethod()) return call;
  }
  return nullptr;
}

// Cuts the next name off a comma-separated list and strips spaces and underscores from its ends:
// from "speed_, size" it returns "speed" and leaves " size". Content therefore names a field
// without its trailing underscore.
std::string_view Binder::TakeName(std::string_view& names) {
  const size_t comma = names.find(',');
  std::string_view name = names.substr(0, comma);
  names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
  name.remove_prefix(name.find_first_not_of(" _"));
  return name.substr(0, name.find_last_not_of(" _") + 1);
}

JsonView Binder::Take(std::string_view key, bool needed) {
  // Set before the value is read, so that a failure in reading it names this field.
  context_->field = key;
  // Noted even when the key is absent, since this list is also what RejectUnknownKeys knows and
  // prints.
  taken_.push_back(key);
  const JsonView value = values_[key];
  if (needed && !value) context_->Fail("must be given");
  return value;
}

void Binder::RejectUnknownKeys() const {
  // The packer and the loader write these themselves.
  constexpr std::string_view kOwnKeys[] = {"source", "type", "name", "bundle", "enabled"};
  // Cleared so that the message is not laid on the field that was read last.
  context_->field = {};
  for (const auto& [key, value] : values_.Entries()) {
    if (std::ranges::count(taken_, key) + std::ranges::count(kOwnKeys, key) > 0) continue;
    context_->Fail(fmt::format("unknown key \"{}\"; known are: {}", key, fmt::join(taken_, " ")));
  }
}

void ReadValue(JsonView json, bool& value, BindContext& context) {
  Store(json.AsBool(), value, json, "true or false", context);
}

void ReadValue(JsonView json, int& value, BindContext& context) {
  // A number with a fraction, such as 2.5, equals no int and is refused instead of being cut to 2.
  Store(json.Double() == json.Int() ? json.AsInt() : std::nullopt, value, json, "a whole number", context);
}

void ReadValue(JsonView json, int64_t& value, BindContext& context) {
  Store(json.AsLong(), value, json, "a whole number", context);
}

void ReadValue(JsonView json, float& value, BindContext& context) {
  Store(json.AsDouble(), value, json, "a number", context);
}

void ReadValue(JsonView json, double& value, BindContext& context) {
  Store(json.AsDouble(), value, json, "a number", context);
}

void ReadValue(JsonView json, std::string& value, BindContext& context) {
  // A whole number is accepted as text, so 42 without quotes gives "42".
  Store(json.json().is_int64() ? ToText(json.json()) : json.AsString(), value, json, "a text", context);
}

void ReadValue(JsonView json, Json& value, BindContext&) { value = json.json(); }

void ReadValue(JsonView json, Vec2& value, BindContext& context) {
  ReadNumbers(json, {&value.x, &value.y}, 2, context);
}

void ReadValue(JsonView json, Vec3& value, BindContext& context) {
  // The third number may be left out: [1, 2] sets x and y and keeps z.
  ReadNumbers(json, {&value.x, &value.y, &value.z}, 2, context);
}

void ReadValue(JsonView json, Insets& value, BindContext& context) {
  // The order in content is left, bottom, right, top, and a list must give all four.
  ReadNumbers(json, {&value.left, &value.bottom, &value.right, &value.top}, 4, context);
}

void ReadValue(JsonView json, Color& value, BindContext& context) {
  // Three numbers keep the alpha that the colour already had. Anything but a list goes to
  // FindColor, so a single number does not stand for all the channels here.
  if (json.IsArray()) return ReadNumbers(json, {&value.r, &value.g, &value.b, &value.a}, 3, context);
  Store(Assets::Get().FindColor(json.String()), value, json, "a colour", context);
}

void ReadValue(JsonView json, Curve& value, BindContext& context) {
  if (!json.IsArray()) {
    value = Curve();
    // Content that is no list names only an easing, which is put on the last key of a default
    // curve.
    return ReadValue(json, value.keys.back().ease, context);
  }
  // Each item is [time, value] or [time, value, ease]; an empty list leaves a curve without keys.
  value.keys.clear();
  for (const JsonView item : json.Items()) {
    Curve::Key& key = value.keys.emplace_back();
    ReadValue(item.At(0), key.time, context);
    ReadValue(item.At(1), key.value, context);
    if (item.At(2)) ReadValue(item.At(2), key.ease, context);
  }
}

void ReadValue(JsonView json, Term& value, BindContext& context) {
  // The name is kept even when no such term is found, and an empty name is allowed without
  // complaint.
  ReadValue(json, value.name, context);
  if (!value.name.empty() && !Localization::Get().Find(value.name))
    context.Fail("there is no term " + value.name);
}

void ReadValue(JsonView json, Sprite& value, BindContext& context) {
  const std::string id = json.String();
  // If no bundle has the id, the earlier sprite stays.
  if (const Bundle* bundle = BundleOf(AssetKind::Sprites, id, context)) value = bundle->LoadSprite(id);
}

void ReadValue(JsonView json, Sound& value, BindContext& context) {
  const std::string id = json.String();
  if (const Bundle* bundle = BundleOf(AssetKind::Sounds, id, context)) value = bundle->LoadSound(id);
}

void ReadValue(JsonView json, Template& value, BindContext& context) {
  const std::string id = json.String();
  if (const Bundle* bundle = BundleOf(AssetKind::Templates, id, context)) value = bundle->LoadTemplate(id);
}

void ReadValue(JsonView json, Ref<Node>& value, BindContext& context) {
  // Unlike the asset handles, a reference that is not found overwrites the value with null.
  value = context.FindNode(json.String());
}

std::shared_ptr<Bindable> ReadTypedObject(JsonView json, BindableMaker fallback, BindContext& context) {
  // A text is the id of a data asset; otherwise the object is written in place.
  if (const auto id = json.AsString()) {
    const Bundle* bundle = BundleOf(AssetKind::Data, *id, context);
    return bundle ? bundle->LoadData(*id) : nullptr;
  }
  const auto type = json["type"].AsString();
  // The fallback serves only when no type is given. A type that is given but unknown gives null,
  // not the fallback.
  auto object = type ? CreateByName(*type) : fallback ? fallback() : nullptr;
  if (object) {
    ReadValue(json, *object, context);
  } else {
    context.source = json["source"].String(context.source);
    context.Fail(fmt::format("unknown type \"{}\"", type.value_or("")));
  }
  return object;
}

namespace detail {

std::optional<int> ReadEnum(JsonView json, const EnumTable& table, BindContext& context) {
  // A number counts only if the table has a name for it; otherwise the value is read as a name.
  if (const auto number = json.AsInt(); number && FindEnumName(table, *number)) return number;
  const auto value = FindEnumValue(table, json.String());
  if (!value) FailShape(json, fmt::format("a name such as {}", table.front().second), context);
  return value;
}

void ReadRecord(JsonView json, BindContext& context, void* record, void (*describe)(void*, Binder&)) {
  // Absent JSON passes, so that the record is still described and Take can report the fields that
  // must be given.
  if (json && !json.IsObject()) return FailShape(json, "fields", context);
  // Binding works on a copy, so the field and source set for this record do not show up in later
  // messages about the outer one.
  BindContext inner = context;
  if (const auto source = json["source"].AsString()) inner.source = *source;
  Binder binder(json, inner);
  describe(record, binder);
  binder.RejectUnknownKeys();
}

std::vector<JsonView> ReadList(JsonView json, BindContext& context) {
  if (!json.IsArray()) FailShape(json, "a list", context);
  return json.Items();
}

std::vector<std::pair<Json, JsonView>> ReadMap(JsonView json, bool numericKeys, BindContext& context) {
  if (!json.IsObject()) FailShape(json, "a map", context);
  std::vector<std::pair<Json, JsonView>> entries;
  for (const auto& [key, value] : json.Entries()) {
    // JSON keys are text, so for numeric keys "7" is parsed to 7; one that does not parse stays
    // text.
    entries.emplace_back(numericKeys ? ParseJson(key).value_or(Json(key)) : Json(key), value);
  }
  return entries;
}

std::vector<std::pair<Ref<Node>, MethodCall>> ReadCalls(JsonView json, BindContext& context) {
  std::vector<std::pair<Ref<Node>, MethodCall>> calls;
  for (const std::string& text : json.IsArray() ? json.Strings() : std::vector{json.String()}) {
    const size_t open = text.find('(');
    // Searched backwards from the parenthesis, so that a dot in the argument is not taken for the
    // one after the node: "SetAlpha(0.5)" has no node.
    const size_t dot = text.rfind('.', open);
    // Without a node the method is one of this node's.
    const bool hasNode = dot != std::string::npos;
    const Ref<Node> node = context.FindNode(hasNode ? text.substr(0, dot) : "$.");
    if (!node) continue;
    // For "$Door.Open(3)" the node is "$Door" and the method "Open". Without a parenthesis the
    // method name runs to the end of the text.
    MethodCall call = FindMethod(*node, text.substr(0, open).substr(hasNode ? dot + 1 : 0));
    if (!call) {
      context.Fail(fmt::format("no component of {} has the method of \"{}\"", node->name, text));
      // A call that cannot be resolved is reported and left out; the others in the list still
      // work.
      continue;
    }
    if (open != std::string::npos) {
      const std::string inside = text.substr(open + 1, text.size() - open - 2);
      // The written argument replaces whatever the caller passes. It is parsed as JSON, so 3 is a
      // number, while a bare word that does not parse is passed as text.
      call = [call, argument = ParseJson(inside).value_or(Json(inside))](JsonView) { call(argument); };
    }
    calls.emplace_back(node, std::move(call));
  }
  return calls;
}

}  // namespace detail
}  // namespace gemward
