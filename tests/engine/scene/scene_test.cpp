/*
 * Checks the node tree: the order of component callbacks, the building of nodes from JSON, the
 * errors for faulty content, reparenting, anchors and rays against boxes. A component writes its
 * callbacks into a diary, and taking the diary empties it, so an expectation sees only what
 * happened since the one before.
 */
#include "engine/assets/binder.h"
#include "engine/core/device.h"
#include "engine/engine_test.h"
#include "engine/scene/box_collider.h"
#include "engine/scene/camera.h"

namespace gemward {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using SceneTest = EngineTest;

const PerApp<std::vector<std::string>> diary;

class Diarist : public Component {
 public:
  enum class Mood { Calm, Cross };

  void Describe(Binder& binder) override {
    // These names are the keys that content may use. A partner must be given, while moods and
    // onPoke may be left out, as B does below; Note is declared so that content can name it as an
    // event's handler.
    FIELDS(partner, moods, onPoke);
    METHOD(Note);
  }
  void Note(const std::string& what) { diary->push_back(node().name + " " + what); }

  Ref<Diarist> partner;
  std::map<std::string, std::vector<Mood>> moods;
  Event<> onPoke;

 private:
  // References are already wired when this runs: A can name B here although B is inactive and has
  // not woken yet.
  void Awake() override { Note(partner ? "wakes beside " + partner->node().name : "wakes"); }
  void OnEnable() override { Note("on"); }
  void Start() override { Note("starts"); }
  void Update() override { Note("updates"); }
  void OnDisable() override { Note("off"); }
  void OnDestroy() override { Note("goes"); }
};
REGISTER_TYPE(Diarist);

std::vector<std::string> TakeDiary() { return std::exchange(*diary, {}); }

// The two refer to each other, and B begins inactive, so building wakes A alone. "$B.Note(poked)"
// calls Note on B with the text "poked".
constexpr const char* kPair = R"json({"name": "A",
  "components": {"Diarist": {"partner": "$B", "moods": {"rain": ["Cross"]}, "onPoke": "$B.Note(poked)"}},
  "children": [{"name": "B", "active": false, "components": {"Diarist": {"partner": "$A"}}}]})json";

TEST_F(SceneTest, ComponentsLiveThroughTheirStepsInOrder) {
  Node& root = Build(kPair);
  EXPECT_THAT(TakeDiary(), ElementsAre("A wakes beside B", "A on"));
  Step();
  EXPECT_THAT(TakeDiary(), ElementsAre("A starts", "A updates"));
  // B wakes and goes on at once, but its parent is off before the next frame, so it neither starts
  // nor updates. Going off runs from the parent down.
  root.child(0).SetActive(true);
  root.SetActive(false);
  Step();
  EXPECT_THAT(TakeDiary(), ElementsAre("B wakes beside A", "B on", "A off", "B off"));

  root.SetActive(true);
  const Ref<Diarist> inner = root.child(0).Get<Diarist>();
  // Destruction waits for the end of the frame: inner is still valid, both update once more, and B
  // gets the start it missed. After that A goes off and is destroyed before B is.
  root.Destroy();
  EXPECT_TRUE(inner);
  Step();
  EXPECT_THAT(TakeDiary(), ElementsAre("A on", "B on", "B starts", "A updates", "B updates", "A off",
                                       "A goes", "B off", "B goes"));
  EXPECT_FALSE(inner);
  // A reference outlives its component: it then tests false, and using it throws instead of
  // touching freed memory.
  EXPECT_THROW(inner->Note("speaks"), std::logic_error);
}

TEST_F(SceneTest, ContentFillsFieldsAndWiresEvents) {
  const Ref<Diarist> diarist = Build(kPair).Get<Diarist>();
  TakeDiary();
  diarist->onPoke();
  EXPECT_THAT(TakeDiary(), ElementsAre("B poked"));
  EXPECT_THAT(diarist->moods["rain"], ElementsAre(Diarist::Mood::Cross));
}

TEST_F(SceneTest, MistakesInContentAreReportedWithTheirPlace) {
  // The partner "$." resolves without an error, so the cases that use it hold exactly one mistake,
  // and exactly one error is expected from each.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"Diarist": {}})", "partner: must be given"},
      {R"({"Diarist": {"partner": "$Nobody"}})", "no node"},
      {R"({"Diarist": {"partner": "$.", "colour": 1}})", "unknown key"},
      {R"({"Diarist": {"partner": "$.", "moods": {"rain": ["Glad"]}}})", "Glad"},
      {R"({"Diarist": {"partner": "$.", "onPoke": "Shout"}})", "Shout"},
      {R"({"Dairist": {}})", "no such component"}};
  for (const auto& [components, problem] : cases) {
    Build(fmt::format(R"({{"name": "A", "source": "a.yaml:7", "components": {}}})", components));
    EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("a.yaml:7"), HasSubstr(problem))));
  }
}

TEST_F(SceneTest, ReparentingAndOrderTakeEffectAtOnce) {
  Node& row = Node::Create("Row");
  row.anchoredPosition = {10, 0, 0};
  row.localScale = Vec3(2);
  Node& first = Node::Create("First", row);
  Node& moved = Node::Create("Moved");
  moved.SetPosition({4, 2, 0});
  moved.SetParent(row, true);
  moved.SetSiblingIndex(0);
  EXPECT_EQ(first.siblingIndex(), 1);
  // Keeping the world position gives the local one as the offset from Row divided by its scale:
  // ((4 - 10) / 2, 2 / 2) = (-3, 1).
  EXPECT_EQ(moved.localPosition(), Vec3(-3, 1, 0));
  EXPECT_EQ(moved.position(), Vec3(4, 2, 0));
}

TEST_F(SceneTest, AnchorsFollowTheParentsRectangle) {
  Node& panel = Build(R"({"name": "Panel", "size": [200, 100], "children": [
    {"name": "Corner", "anchor": "top_right", "at": [-10, -10]}, {"name": "Fill", "margin": [10, 0, 30, 20]}]})");
  panel.SetSize({400, 100});
  // The resized panel reaches 200 right and 50 up from its middle, and Corner stands 10 inside
  // both. The margin reads left, bottom, right, top: Fill is 400 - 10 - 30 wide and 100 - 20 high,
  // with its middle at (-10, -10).
  EXPECT_EQ(panel.child(0).position(), Vec3(190, 40, 0));
  EXPECT_EQ(panel.child(1).size(), Vec2(360, 80));
  EXPECT_EQ(panel.child(1).position(), Vec3(-10, -10, 0));
}

TEST_F(SceneTest, RaysHitTheNearestEnabledBoxOfTheirLayers) {
  Node& far = Build(
      R"({"name": "Far", "layer": "Board", "at": [4, 0], "size": 1, "components": {"BoxCollider": {}}})");
  Node& near =
      Build(R"({"name": "Near", "at": [2, 0, -5.75], "size": 1, "components": {"BoxCollider": {}}})");
  // Near stands halfway between the camera and Far, at half of Far's x, so one ray passes through
  // both, and only distance, layer and enabling decide which is hit.
  const Ray ray = Camera::ScreenPointToRay({1200, 450});
  EXPECT_EQ(Raycast(ray)->node.get(), &near);
  EXPECT_EQ(Raycast(ray, {"Board"})->node.get(), &far);
  near.Get<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(Raycast(ray)->node.get(), &far);
  EXPECT_FALSE(Raycast(Camera::ScreenPointToRay({1260, 450})));
}

}  // namespace
}  // namespace gemward
