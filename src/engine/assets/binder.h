#pragma once

#include <array>
#include <map>
#include <optional>

#include "engine/assets/asset_types.h"
#include "engine/assets/localization.h"
#include "engine/core/enum_names.h"

// How a class tells content what it may set and call. Include this from source files only.
//
//   REGISTER_TYPE(YesNoPopup);                      // content may name the class
//
//   void YesNoPopup::Describe(Binder& binder) {
//     Popup::Describe(binder);
//     FIELDS(yesButton, content, fadeSeconds);      // references and assets among these must be given
//     OPTIONAL_FIELDS(title);
//     METHOD(Close);                                // for clip events and `onClick: $Popup.Close`
//   }
//
// A field's key is its name without leading or trailing underscores. A field may be a number, bool, string,
// enumeration, Vec2, Vec3, Color, Insets, Curve, Term, Json, Sprite, Sound, Template, Ref, Event, any struct
// with a Describe of its own, a shared_ptr to a Bindable (the id of a data asset, or fields with a `type`),
// or a vector, array, optional or map of those. A method takes nothing, or one such value.
#define FIELDS(...) binder.Fields(true, #__VA_ARGS__, __VA_ARGS__)
#define OPTIONAL_FIELDS(...) binder.Fields(false, #__VA_ARGS__, __VA_ARGS__)
#define METHOD(name) binder.Method(#name, *this, &std::remove_pointer_t<decltype(this)>::name)
#define REGISTER_TYPE(Class)                                \
  [[maybe_unused]] static const bool k##Class##Registered = \
      ::gemward::RegisterType(#Class, ::gemward::MakeBindable<Class>)

namespace gemward {

using BindableMaker = std::shared_ptr<Bindable> (*)();
template <class T>
std::shared_ptr<Bindable> MakeBindable() {
  return std::make_shared<T>();
}
bool RegisterType(std::string_view name, BindableMaker make);
// Empty for a name that is not registered.
std::shared_ptr<Bindable> CreateByName(std::string_view name);

// Where the value being read was written.
struct BindContext {
  Node* node = nullptr;
  const Bundle* bundle = nullptr;
  std::string source;
  std::string_view field;

  // Logs an error with the file and line.
  void Fail(std::string_view problem) const;
  // "$Name" or "$Name/Inner": the nearest such node, below this one or else below each ancestor in turn.
  // "$." is this node and "$.." its parent.
  Ref<Node> FindNode(std::string_view reference) const;
};

// Calls a named method. A null argument does for a method that takes none.
using MethodCall = std::function<void(JsonView argument)>;
// Empty when no component of the node has the method.
MethodCall FindMethod(Node& node, std::string_view name);

// Walks a class's description, to fill its fields or to find one of its methods.
class Binder {
 public:
  Binder(JsonView values, BindContext& context) : values_(values), context_(&context) {}
  explicit Binder(std::string_view wantedMethod) : wantedMethod_(wantedMethod) {}

  template <class... T>
  void Fields(bool required, std::string_view names, T&... fields) {
    if (context_) (Field(TakeName(names), fields, required), ...);
  }
  // For a key that differs from the member's name.
  template <class T>
  void Field(std::string_view key, T& field, bool required = true);

  template <class Self, class Class, class Result, class... Param>
  void Method(std::string_view name, Self& self, Result (Class::*method)(Param...));

  // Null while a method is being looked for.
  BindContext* context() const { return context_; }
  // Fails for each key that no field took.
  void RejectUnknownKeys() const;
  MethodCall TakeMethod() { return std::move(method_); }

 private:
  static std::string_view TakeName(std::string_view& names);
  // Absent when the key is not given, which fails if it is needed.
  JsonView Take(std::string_view key, bool needed);

  JsonView values_;
  BindContext* context_ = nullptr;
  std::vector<std::string_view> taken_;
  std::string_view wantedMethod_;
  MethodCall method_;
};

// Each of these fails through the context for a value of the wrong shape. Overload it for a type of your own.
void ReadValue(JsonView json, bool& value, BindContext& context);
void ReadValue(JsonView json, int& value, BindContext& context);
void ReadValue(JsonView json, int64_t& value, BindContext& context);
void ReadValue(JsonView json, float& value, BindContext& context);
void ReadValue(JsonView json, double& value, BindContext& context);
void ReadValue(JsonView json, std::string& value, BindContext& context);
void ReadValue(JsonView json, Json& value, BindContext& context);
void ReadValue(JsonView json, Vec2& value, BindContext& context);  // a number stands for all axes
void ReadValue(JsonView json, Vec3& value, BindContext& context);  // and z may be left out
void ReadValue(JsonView json, Insets& value, BindContext& context);
void ReadValue(JsonView json, Color& value, BindContext& context);
void ReadValue(JsonView json, Curve& value, BindContext& context);
void ReadValue(JsonView json, Term& value, BindContext& context);
void ReadValue(JsonView json, Sprite& value, BindContext& context);
void ReadValue(JsonView json, Sound& value, BindContext& context);
void ReadValue(JsonView json, Template& value, BindContext& context);
void ReadValue(JsonView json, Ref<Node>& value, BindContext& context);

// The id of a data asset, or fields with a `type`; `fallback` makes the object when there is no type.
std::shared_ptr<Bindable> ReadTypedObject(JsonView json, BindableMaker fallback, BindContext& context);

namespace detail {

std::optional<int> ReadEnum(JsonView json, const EnumTable& table, BindContext& context);
void ReadRecord(JsonView json, BindContext& context, void* record, void (*describe)(void*, Binder&));
std::vector<JsonView> ReadList(JsonView json, BindContext& context);
std::vector<std::pair<Json, JsonView>> ReadMap(JsonView json, bool numericKeys, BindContext& context);
// "$Node.Method" or "$Node.Method(argument)", or a list of those.
std::vector<std::pair<Ref<Node>, MethodCall>> ReadCalls(JsonView json, BindContext& context);

template <class T>
constexpr bool kIsReference = false;
template <class T>
constexpr bool kIsReference<Ref<T>> = true;
template <class T>
constexpr bool kIsReference<std::shared_ptr<T>> = true;

}  // namespace detail

template <class E>
  requires std::is_enum_v<E>
void ReadValue(JsonView json, E& value, BindContext& context) {
  if (const auto read = detail::ReadEnum(json, detail::EnumTableOf<E>(), context))
    value = static_cast<E>(*read);
}

template <class Record>
  requires requires(Record record, Binder binder) { record.Describe(binder); }
void ReadValue(JsonView json, Record& value, BindContext& context) {
  detail::ReadRecord(json, context, &value,
                     [](void* record, Binder& binder) { static_cast<Record*>(record)->Describe(binder); });
}

template <class T>
void ReadValue(JsonView json, Ref<T>& value, BindContext& context) {
  // NOLINTNEXTLINE(bugprone-sizeof-expression): fails to compile where T is only declared
  static_assert(sizeof(T) > 0, "include the header of the component that the field refers to");
  Ref<Node> node;
  ReadValue(json, node, context);
  if (!node) return;
  value = node->Get<T>();
  if (!value) context.Fail(json.String() + " lacks the component that this field refers to");
}

template <std::derived_from<Bindable> T>
void ReadValue(JsonView json, std::shared_ptr<T>& value, BindContext& context) {
  using Plain = std::remove_const_t<T>;
  BindableMaker fallback = nullptr;
  if constexpr (std::is_default_constructible_v<Plain>) fallback = MakeBindable<Plain>;
  const auto object = ReadTypedObject(json, fallback, context);
  value = std::dynamic_pointer_cast<Plain>(object);
  if (object && !value) context.Fail("is of the wrong type");
}

template <class T>
void ReadValue(JsonView json, std::optional<T>& value, BindContext& context) {
  ReadValue(json, value.emplace(), context);
}

template <class T>
void ReadValue(JsonView json, std::vector<T>& values, BindContext& context) {
  values.clear();
  for (const JsonView item : detail::ReadList(json, context)) {
    T value{};
    if (item) ReadValue(item, value, context);
    values.push_back(std::move(value));
  }
}

template <class T, size_t Size>
void ReadValue(JsonView json, std::array<T, Size>& values, BindContext& context) {
  const std::vector<JsonView> items = detail::ReadList(json, context);
  if (items.size() != Size) return context.Fail(fmt::format("needs {} entries", Size));
  for (size_t i = 0; i < Size; ++i) ReadValue(items[i], values[i], context);
}

template <class Key, class T, class Less>
void ReadValue(JsonView json, std::map<Key, T, Less>& values, BindContext& context) {
  values.clear();
  for (const auto& [keyJson, item] : detail::ReadMap(json, std::is_integral_v<Key>, context)) {
    Key key{};
    ReadValue(JsonView(keyJson), key, context);
    ReadValue(item, values[key], context);
  }
}

// The method gets the event's value, unless content gives it an argument.
template <class... Args>
void ReadValue(JsonView json, Event<Args...>& event, BindContext& context) {
  for (auto& listener : detail::ReadCalls(json, context)) {
    event.Add(listener.first, [call = std::move(listener.second)](Args... args) {
      Json argument;
      if constexpr (sizeof...(Args) == 1 && (std::is_constructible_v<Json, Args> && ...))
        argument = Json(args...);
      call(argument);
    });
  }
}

template <class T>
void Binder::Field(std::string_view key, T& field, bool required) {
  if (!context_) return;
  const JsonView value = Take(key, required && detail::kIsReference<T>);
  if (value) ReadValue(value, field, *context_);
}

template <class Self, class Class, class Result, class... Param>
void Binder::Method(std::string_view name, Self& self, Result (Class::*method)(Param...)) {
  if (name != wantedMethod_) return;
  method_ = [name, owner = Ref<Self>(self), method](JsonView argument) {
    BindContext context{.source = "a call", .field = name};
    [[maybe_unused]] const auto read = [&]<class T>(T value) {
      if (argument) ReadValue(argument, value, context);
      return value;
    };
    if (owner) (owner.get()->*method)(read(std::remove_cvref_t<Param>{})...);
  };
}

}  // namespace gemward
