/*
 * Copies the pixels of another program's window from the X server into an RGB surface and writes
 * that out as a PNG. The connection, the X image and the surface each sit in a unique_ptr, so that
 * an early return frees what has been opened so far. The connection is declared first and so
 * closed last.
 */
#include "lab/window_picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <memory>

namespace gemward {
namespace {

// A colour's part of a pixel, by its mask, as 0 to 255.
uint8_t Part(unsigned long pixel, unsigned long mask) {
  // With no bits set, countr_zero would give the full width of the type, a shift that is
  // undefined, and the division below would be by zero.
  if (mask == 0) return 0;
  // Both are shifted down to bit 0 and scaled to 255: under the mask 0xf800 the most is 31, so 31
  // gives 255 and 16 gives 131.
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const unsigned long most = mask >> std::countr_zero(mask);
  return static_cast<uint8_t>(value * 255 / most);
}

}  // namespace

bool SaveWindowPicture(const std::string& display, const std::string& window, const Path& file) {
  const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.c_str()), XCloseDisplay);
  if (!connection) return false;
  const ::Window id = std::stoul(window);
  XWindowAttributes about{};
  if (XGetWindowAttributes(connection.get(), id, &about) == 0 || about.width <= 0 || about.height <= 0)
    return false;
  // Xlib gives the image's own destructor as a macro only.
  const auto destroy = [](XImage* image) { XDestroyImage(image); };
  const std::unique_ptr<XImage, decltype(destroy)> image(
      XGetImage(connection.get(), id, 0, 0, about.width, about.height, AllPlanes, ZPixmap), destroy);
  if (!image) return false;
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(
      SDL_CreateRGBSurfaceWithFormat(0, about.width, about.height, 24, SDL_PIXELFORMAT_RGB24),
      SDL_FreeSurface);
  if (!picture) return false;
  for (int y = 0; y < about.height; ++y) {
    // Rows lie `pitch` bytes apart, which may be more than three times the width, as SDL can pad
    // them.
    auto* row = static_cast<uint8_t*>(picture->pixels) + y * picture->pitch;
    for (int x = 0; x < about.width; ++x) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      row[3 * x] = Part(pixel, image->red_mask);
      row[3 * x + 1] = Part(pixel, image->green_mask);
      row[3 * x + 2] = Part(pixel, image->blue_mask);
    }
  }
  return IMG_SavePNG(picture.get(), file.c_str()) == 0;
}

}  // namespace gemward
