#pragma once

#include "packer/assets/catalog.h"
#include "packer/assets/terms.h"
#include "packer/source/content_folder.h"

namespace gemward::packer {

class Figures;

// Everything authored, read and checked but not yet rendered. Faults of single assets go to the problems;
// a fault in a file that all assets rest on is thrown.
class Content {
 public:
  Content(const Path& root, const Figures& figures, Problems& problems);

  Catalog& catalog() { return catalog_; }
  const Catalog& catalog() const { return catalog_; }
  const Terms& terms() const { return terms_; }
  const JsonObject& palette() const { return palette_; }
  // The installed font files, by their names in the game.
  const Fields& fonts() const { return fonts_; }
  const JsonObject& server() const { return server_; }

 private:
  void ReadPalette();
  void ReadPainted(const Figures& figures);
  void ReadSounds();
  void ReadNodes(Problems& problems);
  void ReadData(std::string_view kind, const std::string& idPrefix);
  Json Gather(const Fields& request) const;
  JsonArray CopyData(const Fields& request) const;

  ContentFolder folder_;
  Catalog catalog_;
  Terms terms_;
  JsonObject palette_;
  Fields fonts_;
  JsonObject server_;
};

}  // namespace gemward::packer
