#pragma once

#include <string>
#include <vector>

#include "base/files.h"

namespace gemward::packer {

struct Asset;
class Problems;

// Where rendered art and sound are kept, by the XDG rules. Any number of packers may share it at once.
Path UserCacheFolder();

// Turns a content folder into bundles. Each command gives its errors, one line each with file and line,
// and writes nothing if there are any.
class Packer {
 public:
  using Errors = std::vector<std::string>;

  struct Settings {
    Path content = "content";
    Path figures = "node_modules/@iconify-json/game-icons/icons.json";
    Path cache = UserCacheFolder();
    unsigned jobs = 1;
  };

  explicit Packer(Settings settings) : settings_(std::move(settings)) {}

  // Does nothing if neither the content nor the folder has changed since the last time.
  [[nodiscard]] Errors Pack(const Path& folder) const;
  // Draws the sprites whose ids start with any of the prefixes.
  [[nodiscard]] Errors DrawSprites(const std::vector<std::string>& prefixes, const Path& sheet) const;
  // Prints the figures whose names hold any of the words, and draws them if a sheet is named.
  [[nodiscard]] Errors ShowFigures(const std::vector<std::string>& words, const Path& sheet) const;

 private:
  void Render(std::vector<Asset>& assets, Problems& problems) const;
  std::string DescribeInputs() const;

  Settings settings_;
};

}  // namespace gemward::packer
