/*
 * Saves a client's screen to a file, or throws.
 */
#include "lab/photographer.h"

#include "support/world.h"

namespace gemward {

void Photographer::Shoot(Client& client, const Path& file) {
  client.Use();
  // A bare file name has no folder to create.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  if (!window_.SaveScreenshot(file)) throw HarnessError("cannot write " + file.string());
}

}  // namespace gemward
