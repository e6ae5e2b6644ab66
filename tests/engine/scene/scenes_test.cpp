/*
 * Checks when scenes enter and leave, how a failing update is contained, when destroyed nodes go,
 * and whom pause and quit reach. Small JSON scenes are zipped in memory and mounted as a bundle by
 * the fixture, and a guest in each signs a shared book at its callbacks. TakeBook() empties the
 * book, so tests also call it to drop what their set-up wrote.
 */
#include <zip.h>

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/engine_test.h"
#include "engine/scene/scenes.h"

namespace gemward {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const PerApp<std::vector<std::string>> guestBook;

// Signs the book at each step of its life, and in each update can look at its friend or leave.
class Guest : public Component {
 public:
  Ref<Node> friendOf;
  bool looks = false;
  bool leavesInItsUpdate = false;
  std::string farewell = "waves";

 private:
  void Sign(std::string_view what) const { guestBook->push_back(fmt::format("{} {}", node().name, what)); }
  void Awake() override { Sign("wakes"); }
  void OnDestroy() override { Sign("goes"); }
  void OnApplicationPause(bool paused) override { Sign(paused ? "pauses" : "resumes"); }
  void OnApplicationQuit() override { Sign("quits"); }
  void Update() override {
    // With the friend gone, reading its name throws before anything is signed, and the rest of
    // this update is skipped.
    if (looks) Sign("sees " + friendOf->name);
    if (!leavesInItsUpdate) return;
    // OnDestroy runs inside this call, so "goes" is signed before the farewell.
    node().DestroyImmediate();
    // Still here until the end of the frame.
    guestBook->push_back(farewell);
  }
};
REGISTER_TYPE(Guest);

std::vector<std::string> TakeBook() { return std::exchange(*guestBook, {}); }

// A bundle of scenes, each one node with a guest.
BundlePtr SceneBundle(const std::vector<std::string>& scenes) {
  // Has to outlive zip_close(): the sources made below only point at these texts, and libzip reads
  // them when the archive is closed.
  std::map<std::string, std::string> entries{
      {"index.json", ToText(JsonObject{{"scenes", JsonArray(scenes.begin(), scenes.end())}})}};
  for (const std::string& scene : scenes) {
    entries["scenes/" + scene + ".json"] = fmt::format(
        R"({{"name": "{0}", "children": [{{"name": "{0}Guest", "components": {{"Guest": {{}}}}}}]}})", scene);
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* const source = zip_source_buffer_create(nullptr, 0, 0, &error);
  // Closing the archive gives up its hold on the source. This extra one keeps the written bytes
  // readable afterwards, until zip_source_free() drops it.
  zip_source_keep(source);
  zip_t* const archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
  for (const auto& [name, text] : entries) {
    zip_file_add(archive, name.c_str(), zip_source_buffer(archive, text.data(), text.size(), 0), 0);
  }
  // The archive is written into the source here, not as the files are added, so the source can be
  // read only from now on.
  zip_close(archive);
  zip_source_open(source);
  // The position at the end is the size of the archive; the source is then wound back to be read
  // in full.
  zip_source_seek(source, 0, SEEK_END);
  std::string bytes(zip_source_tell(source), '\0');
  zip_source_seek(source, 0, SEEK_SET);
  zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  zip_source_free(source);
  return Bundle::FromBytes(std::move(bytes));
}

class ScenesTest : public EngineTest {
 protected:
  ScenesTest() {
    const BundlePtr bundle = SceneBundle({"Menu", "Battle", "Overlay"});
    EXPECT_TRUE(bundle);
    Assets::Get().Mount("scenes", bundle);
  }

  // Names of the scene roots in their order. The root that holds persistent nodes is among them
  // and comes first.
  static std::vector<std::string> Loaded() {
    std::vector<std::string> names;
    for (const auto& root : Scenes::Get().roots()) names.push_back(root->name);
    return names;
  }

  Scenes& scenes = Scenes::Get();
};

TEST_F(ScenesTest, ASceneEntersAtTheEndOfTheFrameAndASingleOneReplacesAllButThePersistent) {
  scenes.Load("Menu");
  EXPECT_FALSE(scenes.IsLoaded("Menu"));
  Step();
  EXPECT_THAT(Loaded(), ElementsAre("Persistent", "Menu"));
  Node& keeper = Node::Create("Keeper");
  keeper.Add<Guest>();
  keeper.MakePersistent();
  // Made without a parent, it belongs to the active scene, Menu, and so leaves with it, while
  // Keeper stays.
  Node::Create("Litter").Add<Guest>();
  EXPECT_EQ(scenes.activeName(), "Menu");
  EXPECT_THAT(TakeBook(), ElementsAre("MenuGuest wakes", "Keeper wakes", "Litter wakes"));

  // Both loads wait for the end of the same frame and are carried out in the order of the calls:
  // Battle clears Menu away, then Overlay joins it and becomes the active scene. The old guests go
  // before the new ones wake.
  scenes.Load("Battle");
  scenes.Load("Overlay", SceneMode::Additive);
  Step();
  EXPECT_THAT(Loaded(), ElementsAre("Persistent", "Battle", "Overlay"));
  EXPECT_THAT(TakeBook(),
              ElementsAre("MenuGuest goes", "Litter goes", "BattleGuest wakes", "OverlayGuest wakes"));
  EXPECT_TRUE(keeper.exists());
  EXPECT_EQ(scenes.activeName(), "Overlay");
}

TEST_F(ScenesTest, AHeldSceneWaitsReadyUntilItsActivationIsAllowed) {
  const std::shared_ptr<SceneLoad> load = scenes.Load("Battle");
  // There is time for this after Load(), which does nothing to the scenes before the frame ends.
  // The load then stops at kReadyProgress, and no guest of Battle has woken.
  load->allowActivation = false;
  Step(3);
  EXPECT_FALSE(scenes.IsLoaded("Battle"));
  EXPECT_EQ(load->progress, SceneLoad::kReadyProgress);
  EXPECT_THAT(*guestBook, IsEmpty());
  load->allowActivation = true;
  Step();
  EXPECT_TRUE(load->IsDone());
  EXPECT_TRUE(scenes.IsLoaded("Battle"));
}

TEST_F(ScenesTest, AMissingSceneIsAnErrorThatNamesIt) {
  scenes.Load("Nowhere");
  Step();
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Nowhere")));
}

TEST_F(ScenesTest, AnAbsentReferenceInAnUpdateIsLoggedAndTheOthersGoOn) {
  Node& gone = Node::Create("Gone");
  Guest& reader = Node::Create("Reader").Add<Guest>();
  reader.friendOf = gone;
  reader.looks = true;
  Guest& other = Node::Create("Other").Add<Guest>();
  other.friendOf = reader.node();
  other.looks = true;
  TakeBook();
  // Reader now fails once in each of the two frames, which gives two errors, while Other, updated
  // in the same frames, signs twice.
  gone.DestroyImmediate();
  Step(2);
  EXPECT_THAT(TakeBook(), ElementsAre("Other sees Reader", "Other sees Reader"));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Update of Guest"), HasSubstr("Update of Guest")));
}

TEST_F(ScenesTest, ANodeMayDestroyItselfInItsOwnCallbackAndADelayedOneGoesOnTime) {
  Guest& leaver = Node::Create("Leaver").Add<Guest>();
  leaver.leavesInItsUpdate = true;
  const Ref<Node> later = Node::Create("Later");
  later->Add<Guest>();
  // With steps of 0.1 s this falls between the second frame and the third, clear of any rounding.
  later->Destroy(0.25f);
  TakeBook();
  Step();
  EXPECT_THAT(TakeBook(), ElementsAre("Leaver goes", "waves"));
  EXPECT_TRUE(later);
  Step();
  EXPECT_TRUE(later) << "at 0.2 s";
  Step();
  EXPECT_FALSE(later) << "at 0.3 s";
  EXPECT_THAT(TakeBook(), ElementsAre("Later goes"));
}

TEST_F(ScenesTest, PauseAndQuitReachEveryLiveComponentAndNoFrameFollowsTheQuit) {
  Node::Create("Awake").Add<Guest>();
  Node& asleep = Node::Create("Asleep");
  asleep.SetActive(false);
  // Added to an inactive node, this guest does not wake, and neither pause nor quit is passed to
  // it.
  asleep.Add<Guest>();
  TakeBook();
  app.SetPaused(true);
  // Repeating the state tells nobody anything: only one "pauses" is signed.
  app.SetPaused(true);
  app.SetPaused(false);
  // Only asks for the end. The components hear of it in the next step, as the book shows.
  app.Quit();
  EXPECT_THAT(TakeBook(), ElementsAre("Awake pauses", "Awake resumes"));
  Step();
  EXPECT_THAT(TakeBook(), ElementsAre("Awake quits"));
  EXPECT_TRUE(app.hasQuit());
  Step();
  // Two steps were taken but the count is 1, as no frame runs once the app has quit.
  EXPECT_EQ(Clock::Get().frame(), 1);
}

}  // namespace
}  // namespace gemward
