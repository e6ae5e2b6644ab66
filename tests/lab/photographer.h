#pragma once

#include "desktop/window.h"
#include "support/client.h"

namespace gemward {

// Takes screenshots of clients, with no display.
class Photographer {
 public:
  explicit Photographer(Vec2 size) : window_("Gemward", size, Window::Kind::Offscreen) {}

  void Shoot(Client& client, const Path& file);

 private:
  Window window_;
};

}  // namespace gemward
