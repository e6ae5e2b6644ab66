#pragma once

#include "desktop/window.h"
#include "support/client.h"

namespace gemward {

// Takes screenshots of clients: with no display, or through a real window on one.
class Photographer {
 public:
  explicit Photographer(Vec2 size, Window::Kind kind = Window::Kind::Offscreen)
      : window_("Gemward", size, kind) {}

  void Shoot(Client& client, const Path& file);

 private:
  Window window_;
};

}  // namespace gemward
