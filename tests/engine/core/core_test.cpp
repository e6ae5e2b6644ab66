/*
 * Checks the engine's basic services, each in the fixture's current app: events, statics held per
 * app, input, preferences, random numbers and enumeration names. The fixture fails a test that
 * leaves a logged error behind, so tests that provoke one must take it.
 */
#include <set>

#include "engine/core/device.h"
#include "engine/core/enum_names.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/engine_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;
using CoreTest = EngineTest;

// Raising 7 runs "first", which destroys the second listener's owner and replaces its own owner's
// listeners. The orphan is skipped, but the third listener still hears 7, as it was there when the
// event was raised. Raising 8 reaches only the replacement.
TEST_F(CoreTest, AnEventCallsTheListenersItHadWhenRaised) {
  Event<int> event;
  std::vector<std::string> heard;
  Object owner;
  auto shortLived = std::make_unique<Object>();
  event.Add(owner, [&](int) {
    heard.emplace_back("first");
    shortLived.reset();
    event.Set(owner, [&](int) { heard.emplace_back("new"); });
  });
  event.Add(shortLived.get(), [&](int) { heard.emplace_back("orphan"); });
  event.Add(owner, [&](int value) { heard.push_back(std::to_string(value)); });
  event(7);
  event(8);
  EXPECT_THAT(heard, ElementsAre("first", "7", "new"));
}

TEST_F(CoreTest, AListenerThatUsesAnAbsentReferenceIsLoggedAndTheNextIsStillCalled) {
  Event<> event;
  Object owner;
  Ref<Object> gone;
  {
    Object shortLived;
    gone = &shortLived;
  }
  std::vector<std::string> heard;
  // Dereferencing the reference fails before anything is pushed, so this listener leaves no word.
  event.Add(owner, [&] { heard.push_back(ClassName(*gone)); });
  event.Add(owner, [&] { heard.emplace_back("next"); });
  event();
  EXPECT_THAT(heard, ElementsAre("next"));
  EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("a listener")));
}

TEST_F(CoreTest, EachAppHasItsOwnStatics) {
  static const PerApp<int> counter;
  *counter = 5;
  {
    App other({});
    // Declared after the other app, so it ends first, and the fixture's app is current again
    // before the other is destroyed.
    const App::Scope scope(other);
    EXPECT_EQ(*counter, 0);
    *counter = 9;
  }
  EXPECT_EQ(*counter, 5);
}

// Both arrive before the first frame, so the release has to be kept back for the second.
TEST_F(CoreTest, APressAndItsReleaseNeverShareAFrame) {
  Input& input = Input::Get();
  input.Press({1, 1});
  input.Release({1, 1});
  Step();
  EXPECT_TRUE(input.pressed() && input.held() && !input.released());
  Step();
  EXPECT_TRUE(!input.pressed() && !input.held() && input.released());
}

TEST_F(CoreTest, PreferencesLastAndADamagedFileGivesTheDefaults) {
  const TemporaryFolder folder;
  const Path file = folder.path() / "preferences.json";
  // Each use constructs a new object, so the 3 read back can only have come through the file.
  Preferences(file).SetInt("volume", 3);
  EXPECT_EQ(Preferences(file).GetInt("volume", 10), 3);
  ASSERT_TRUE(WriteFile(file, "{\"volume\": "));
  EXPECT_EQ(Preferences(file).GetInt("volume", 10), 10);
  EXPECT_EQ(TakeErrors().size(), 1);
}

TEST_F(CoreTest, TheRulesDrawTheSameForASeedWhateverTheEffectsDraw) {
  const auto draws = [](bool withEffects) {
    App client({.seed = 7});
    const App::Scope scope(client);
    std::vector<int> drawn;
    for (int i = 0; i < 20; ++i) {
      if (withEffects) Random::Cosmetic().Value();
      drawn.push_back(Random::Rules().Range(0, 1000));
    }
    return drawn;
  };
  EXPECT_EQ(draws(false), draws(true));
  // Guards the check above: a generator that repeated one number would pass it.
  EXPECT_NE(draws(false), std::vector<int>(20, draws(false).front()));
}

TEST_F(CoreTest, RandomRangesKeepToTheirEnds) {
  Random random(3);
  std::set<int> seen;
  // The upper end is left out, so -2 to 3 gives five values. With 200 draws, missing one of them
  // is very unlikely, and the fixed seed makes the outcome repeatable. An empty or reversed range
  // gives its lower end.
  for (int i = 0; i < 200; ++i) seen.insert(random.Range(-2, 3));
  EXPECT_THAT(seen, ElementsAre(-2, -1, 0, 1, 2));
  EXPECT_EQ(random.Range(4, 4), 4);
  EXPECT_EQ(random.Range(4, 1), 4);
  for (int i = 0; i < 200; ++i)
    EXPECT_THAT(random.Between(1, 2), testing::AllOf(testing::Ge(1), testing::Le(2)));
}

TEST_F(CoreTest, EnumerationsKnowTheirNames) {
  // Apple_2 is 0, so the values have gaps: 5 lies between the ends but names nothing, and gives no
  // value.
  enum class Fruit { None = -1, Apple_2, Last = 170 };
  EXPECT_THAT(EnumValues<Fruit>(), ElementsAre(Fruit::None, Fruit::Apple_2, Fruit::Last));
  EXPECT_EQ(EnumName(Fruit::Apple_2), "Apple_2");
  EXPECT_EQ(EnumFromName<Fruit>("Last"), Fruit::Last);
  EXPECT_FALSE(EnumFromInt<Fruit>(5));
}

}  // namespace
}  // namespace gemward
