#pragma once

#include <string>

#include "base/files.h"

namespace gemward {

// Saves what a window of another program shows on an X display as a PNG, as the player sees it there.
// False when the display or the window cannot be read, or the file cannot be written.
[[nodiscard]] bool SaveWindowPicture(const std::string& display, const std::string& window, const Path& file);

}  // namespace gemward
