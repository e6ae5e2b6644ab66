/*
 * Tests the on-screen log from the records it keeps to the text it shows. Messages come in
 * directly through Log or from the engine's log on different threads, the newest thousand are
 * kept, and the text is laid out when the world steps. Overlay creates the logger from its packed
 * template, which is why the fixture mounts the bundles first.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/assets/assets.h"
#include "engine/core/clock.h"
#include "game/tools/log/canvas_logger.h"
#include "support/packed_content.h"
#include "support/world.h"

namespace gemward {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // A newline at the end of the text adds no empty line, so the count equals the number of
  // messages.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class OnScreenLogTest : public testing::Test {
 protected:
  OnScreenLogTest() {
    developer.Use();
    MountPackedBundles();
  }

  CanvasLogger& Overlay() {
    developer.Use();
    Node& overlay = Instantiate(Assets::Get().FindTemplate("tools/OnScreenLog"));
    world.Step();
    return *overlay.GetInChildren<CanvasLogger>();
  }

  World world;
  Client& developer = world.AddClient({.launch = false, .develop = true});
};

TEST_F(OnScreenLogTest, KeepsTheNewestThousandAndMarksEachLine) {
  CanvasLogger& logger = Overlay();
  // One message more than the limit pushes out the first, so index 0 holds message 2 and index 2
  // holds message 4.
  for (int i = 1; i <= 1001; ++i) logger.Log(fmt::format("message {}", i), false);
  world.Step();
  ASSERT_EQ(logger.records().size(), 1000u);
  std::vector<std::string> lines = LinesOf(logger.shownText());
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_TRUE(lines.front().starts_with("-[")) << lines.front();
  EXPECT_TRUE(lines.front().ends_with("] message 2")) << lines.front();

  logger.logWithCounter = true;
  // Called directly, so the new setting shows without another step. The counter starts at 1 and
  // follows the position among the kept records: message 4 is marked [3].
  logger.UpdateLogContent();
  const CanvasLogger::LogData& third = logger.records().at(2);
  const std::string expected = fmt::format("[3][{}][", third.logFrame);
  lines = LinesOf(logger.shownText());
  EXPECT_TRUE(lines.at(2).starts_with(expected)) << lines.at(2);
  EXPECT_TRUE(lines.at(2).ends_with("] message 4")) << lines.at(2);
  EXPECT_EQ(third.GetText(false, false), "message 4");
}

TEST_F(OnScreenLogTest, ShowsTheEnginesLogFromEveryThreadOnceAFrame) {
  CanvasLogger& logger = Overlay();
  // Without frame and time a line is just the dash and the message, which allows the exact
  // comparison at the end.
  logger.logWithFrame = logger.logWithTime = false;
  // Whatever comes in a frame waits for the frame's end to be laid out, so a flood costs one layout.
  std::thread other([] {
    for (int i = 0; i < 3000; ++i) LogInfo("from elsewhere {}", i);
  });
  // Joining before the second loop fixes the order: the other thread's messages are all older, and
  // the last line is known.
  other.join();
  for (int i = 0; i < 3000; ++i) LogInfo("from here {}", i);
  const std::string before = logger.shownText();
  EXPECT_EQ(before.find("from here"), std::string::npos);
  world.Step();
  const std::vector<std::string> lines = LinesOf(logger.shownText());
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.back(), "-from here 2999");
}

TEST_F(OnScreenLogTest, IsNotShownWithoutDevelop) {
  Client& player = world.AddClient({.launch = false});
  player.Use();
  // Mounted again with the player in use, since the fixture did it while the developer was.
  MountPackedBundles();
  Instantiate(Assets::Get().FindTemplate("tools/OnScreenLog"));
  world.Step();
  EXPECT_FALSE(player.Shows("OnScreenLog"));
}

}  // namespace
}  // namespace gemward
