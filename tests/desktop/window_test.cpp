#include "desktop/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <functional>
#include <vector>

#include "base/files.h"
#include "engine/core/device.h"
#include "engine/engine_test.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/widget_test.h"

namespace gemward {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.type = type;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  SDL_PushEvent(&event);
}

struct Seen {
  float x, y;
  bool pressed, held, released;
};

// The window's own loop runs the client; each frame it notes the pointer, then sends the next fingers.
class WindowTest : public EngineTest {
 protected:
  std::vector<Seen> RunFrames(const std::vector<std::function<void()>>& frames) {
    Window window("Gemward", {800, 450}, Window::Kind::Offscreen);
    window.Connect(app);
    std::vector<Seen> seen;
    size_t frame = 0;
    app.on(FramePhase::Update).Add(&app, [&] {
      const Input& input = Input::Get();
      if (frame > 0)
        seen.push_back(
            {input.pointer().x, input.pointer().y, input.pressed(), input.held(), input.released()});
      if (frame < frames.size()) {
        frames[frame++]();
      } else {
        app.Quit();
      }
    });
    window.Run(app);
    return seen;
  }
};

TEST_F(WindowTest, TheFirstFingerIsThePointerAndTheOthersAreIgnored) {
  const auto seen = RunFrames({
      [] {
        PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
        PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
      },
      [] {
        PushFinger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
        PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
      },
      [] {
        PushFinger(SDL_FINGERUP, 8, 0.1f, 0.1f);
        PushFinger(SDL_FINGERUP, 7, 0.75f, 1);
      },
      [] { PushFinger(SDL_FINGERDOWN, 8, 1, 0); },
  });
  EXPECT_EQ(Screen::Get().size, Vec2(800, 450));
  // Screen points run up from the bottom left, in pixels.
  EXPECT_THAT(seen, ElementsAre(FieldsAre(200, 337.5f, true, true, false),  //
                                FieldsAre(400, 225, false, true, false),    //
                                FieldsAre(600, 0, false, false, true),      //
                                FieldsAre(800, 450, true, true, false)));
}

// The screen size the client sees follows the window into full screen, which fills the display.
TEST_F(WindowTest, FullScreenFillsTheDisplay) {
  std::vector<Vec2> sizes;
  Vec2 display;
  RunFrames({[&] {
               sizes.push_back(Screen::Get().size);
               Screen::Get().fullScreen = true;
             },
             [&] {
               SDL_Rect bounds;
               ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0) << SDL_GetError();
               display = Vec2(bounds.w, bounds.h);
               sizes.push_back(Screen::Get().size);
             }});
  EXPECT_NE(display, Vec2(800, 450));
  EXPECT_THAT(sizes, ElementsAre(Vec2(800, 450), display));
}

// The colour of a picture's pixel, counted from its top left.
SDL_Color PixelOf(const Path& file, int x, int y) {
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
  if (!loaded) throw std::runtime_error("cannot read " + file.string());
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  const auto* pixel = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + 4 * x;
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

using WindowPictureTest = WidgetTest;

// A walk asks for its pictures from the middle of a frame, before the frame's layout and clean-up: the
// picture must still be of the frame that the window then shows, without the backdrop that the frame
// destroyed and with the box that it added laid out at the row's left end.
TEST_F(WindowPictureTest, APictureAskedForDuringAFrameIsOfThatFrameAsShown) {
  const TemporaryFolder folder;
  const Path file = folder.path() / "frame.png";
  Window window("Gemward", kMiddle * 2.f, Window::Kind::Offscreen);
  window.Connect(app);
  Node& backdrop = Box(canvas, kMiddle * 2.f);
  Picture(backdrop).color = {1, 0, 0, 1};
  Node& row = Box(canvas, kMiddle * 2.f);
  Layout& layout = row.Add<Layout>();
  layout.flow = Layout::Flow::Row;
  layout.align = Align::Left;
  bool asked = false;
  app.on(FramePhase::LateUpdate).Add(&app, [&] {
    if (std::exchange(asked, true)) return;
    backdrop.Destroy();
    Picture(Box(row, {200, 200})).color = {0, 1, 0, 1};
    ASSERT_TRUE(window.SaveScreenshot(file));
    app.Quit();
  });
  window.Run(app);
  const auto isColour = [](SDL_Color colour, int r, int g, int b) {
    return colour.r == r && colour.g == g && colour.b == b;
  };
  EXPECT_TRUE(isColour(PixelOf(file, 100, 540), 0, 255, 0)) << "the box is laid out at the left";
  EXPECT_TRUE(isColour(PixelOf(file, 960, 540), 0, 0, 0)) << "neither the box unlaid nor the backdrop";
  EXPECT_TRUE(isColour(PixelOf(file, 1800, 100), 0, 0, 0)) << "the destroyed backdrop is gone";
}

// On a dense display a window of 800 x 450 points holds 1600 x 900 pixels.
TEST(WindowPointTest, PointsScaleToPixelsAndFlip) {
  const Vec2 window(800, 450), pixels(1600, 900);
  EXPECT_EQ(WindowToScreen({100, 50}, window, pixels), Vec2(200, 800));
  EXPECT_EQ(WindowToScreen({800, 450}, window, pixels), Vec2(1600, 0));
  EXPECT_EQ(ScreenToWindow({200, 800}, window, pixels), Vec2(100, 50));
  EXPECT_EQ(ScreenToWindow(WindowToScreen({333, 17}, window, pixels), window, pixels), Vec2(333, 17));
}

}  // namespace
}  // namespace gemward
