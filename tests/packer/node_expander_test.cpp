/*
 * Expands small YAML templates into JSON nodes and checks the result, or the message of the error
 * thrown. Each test gives Expand a string of one or more documents; it registers every one with a
 * NodeExpander of its own, expands the last, and the test reads single places through At or the
 * order of children through ChildNames. Expected sources such as `t.yaml:19` count lines within
 * the test's own string, so a line added there shifts them.
 */
#include "packer/assets/node_expander.h"

#include <gmock/gmock.h>

#include "packer/source/content_error.h"
#include "packer/source/yaml.h"

namespace gemward::packer {
namespace {

// Expands the last document, with all of them as templates.
Json Expand(const std::string& yaml) {
  NodeExpander expander;
  Fields last;
  for (const Document& document : ParseYaml(yaml, "t.yaml")) {
    last = Fields(document.value, document.place);
    // The last document is registered too, which is how the cases where `a` uses or holds itself
    // can find that name.
    expander.AddTemplate(last.Text("name"), last);
  }
  return expander.Expand(last);
}

// The result is JSON text, so a string keeps its quotation marks: the name No comes back as "No"
// with them.
std::string At(const Json& node, std::string_view pointer) { return ToText(node.at_pointer(pointer)); }

std::vector<std::string> ChildNames(const Json& node) {
  std::vector<std::string> names;
  for (const JsonView child : JsonView(node)["children"].Items()) names.push_back(child["name"].String());
  return names;
}

TEST(NodeExpanderTest, OnlyPlainScalarsAreTypedAndMergeKeysYieldToOwnKeys) {
  const Json node = Expand(R"(
name: No
Base: &base {a: 1, b: 2}
Kinds: {<<: *base, b: "2", c: .5, d: true, e: ~, f: Yes, g: $Panel/Title, h: nan, i: 1st})");
  EXPECT_EQ(At(node, "/name"), R"("No")");
  // Kinds has its own b, so the quoted text "2" wins over the number 2 merged from Base, while a
  // comes through the merge. Yes, nan and 1st stay text.
  EXPECT_EQ(node.at_pointer("/components/Kinds"),
            ParseJson(R"({"a":1,"b":"2","c":0.5,"d":true,"e":null,"f":"Yes","g":"$Panel/Title","h":"nan",
                          "i":"1st"})"));
}

TEST(NodeExpanderTest, AUserOverridesPropertiesAndMergesComponentsAndChildren) {
  const Json node = Expand(R"(name: base
size: [1, 2]
at: [3, 4]
Image: {sprite: a, color: gold}
Mask:
Button:
children:
  - {name: Icon, at: [5, 6], Image: {sprite: b}}
  - {name: Label}
---
name: user
use: base
size: [7, 8]
Extra: {}
Image: {color: ink}
Mask: remove
children:
  - {name: New}
  - {name: Icon, Image: {color: text}}
  - {name: New})");
  EXPECT_EQ(At(node, "/size") + At(node, "/at"), "[7,8][3,4]");
  // Image keeps its place and its sprite and only takes the new color, the empty Button becomes
  // {}, Mask is gone, and Extra follows the template's components.
  EXPECT_EQ(At(node, "/components"), R"({"Image":{"sprite":"a","color":"ink"},"Button":{},"Extra":{}})");
  // A child with a template child's name merges into it and keeps that place, so Icon stays first
  // though the user lists it second. The two called New match nothing in the template and are both
  // appended, not merged with each other.
  EXPECT_THAT(ChildNames(node), testing::ElementsAre("Icon", "Label", "New", "New"));
  EXPECT_EQ(At(node, "/children/0"),
            R"({"name":"Icon","at":[5,6],"components":{"Image":{"sprite":"b","color":"text"}},"children":[],)"
            R"("source":"t.yaml:19"})");
  EXPECT_EQ(At(node, "/children/1/source"), R"("t.yaml:9")");
}

TEST(NodeExpanderTest, ParamsKeepTheirTypeAndReachThroughEveryLevel) {
  const Json node = Expand(R"(
name: button
params: {label: none, width: 10, icon: null}
Text: {term: Menu/${label}, width: ${width}, icon: ${icon}}
---
{name: wide, use: button, params: {width: 20}, label: wide}
---
name: dialog
children: [{name: A, use: wide}, {name: B, use: wide, label: b}]
---
name: user
use: dialog
children: [{name: B, label: mine, width: [1, 2], icon: gear}])");
  // A takes label and width from wide, whose 20 beats button's 10. The icon is still null, so its
  // key is left out altogether.
  EXPECT_EQ(At(node, "/children/0/components/Text"), R"({"term":"Menu/wide","width":20})");
  // The outermost value wins: mine over b over wide. A variable that is the whole value keeps its
  // type, hence the list for width; within a longer text it is inserted, as in Menu/mine.
  EXPECT_EQ(At(node, "/children/1/components/Text"), R"({"term":"Menu/mine","width":[1,2],"icon":"gear"})");
  EXPECT_FALSE(node.at_pointer("/children/1").as_object().contains("label"));
}

TEST(NodeExpanderTest, EachRepeatCountsForItself) {
  const Json node = Expand(R"(
name: grid
params: {rows: 2}
children:
  - name: Row${i}
    repeat: ${rows}
    children: [{name: Cell${n}, repeat: 3, Cell: {index: ${i}}}])");
  EXPECT_THAT(ChildNames(node), testing::ElementsAre("Row0", "Row1"));
  EXPECT_THAT(ChildNames(node.at_pointer("/children/1")), testing::ElementsAre("Cell1", "Cell2", "Cell3"));
  // The third cell sits in Row1, yet its index is 2: within a repeated child, ${i} is that child's
  // own count from 0, not the row's. ${n} counts from 1, hence Cell1 to Cell3.
  EXPECT_EQ(At(node, "/children/1/children/2/components/Cell/index"), "2");
}

TEST(NodeExpanderTest, MistakesNameTheirLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"name: a\nchildren:\n  - {use: b}", "t.yaml:3: unknown template b"},
      {"name: a\nuse: a", "t.yaml:1: a uses itself"},
      {"name: a\nchildren:\n  - {use: a}", "t.yaml:3: a template holds itself"},
      {"name: a\nchildren:\n  - Text: {term: ${x}}", "t.yaml:3: unknown variable ${x}"},
      {"name: a\nMask: remove", "t.yaml:1: there is no Mask to remove"},
      {"name: a\nat: 1\nat: 2", "t.yaml:3: the key `at` appears twice"},
      {"name: a\nat: &loop [*loop]", "t.yaml:2: nested too deeply"},
      {"name: a\nat: [1}", "t.yaml:2: "},
      {"name: a\nchildren:\n  - {name: b, repeat: 2.5}", "t.yaml:3: `repeat` takes a whole number"},
  };
  for (const auto& mistake : cases) {
    // Only the start is compared, so a case may leave out the rest of a message, as the one with
    // the unclosed list does after its line.
    EXPECT_THAT([&] { Expand(mistake.first); },
                testing::ThrowsMessage<ContentError>(testing::StartsWith(mistake.second)));
  }
}

}  // namespace
}  // namespace gemward::packer
