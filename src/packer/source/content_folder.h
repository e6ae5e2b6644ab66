#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/files.h"
#include "packer/source/content_error.h"
#include "packer/source/fields.h"
#include "packer/source/yaml.h"

namespace gemward::packer {

struct SourceFile {
  Path path;
  // As errors show it: "content/art/ui/panel.svg".
  std::string name;
  // What the ids of its assets start with: "ui/", or nothing at the top of its kind's folder.
  std::string idPrefix;
};

// Walks the authored files in name order. What a visitor throws goes to the problems, and the walk goes on.
class ContentFolder {
 public:
  ContentFolder(Path root, Problems& problems) : root_(std::move(root)), problems_(problems) {}

  void EachFile(std::string_view kind, std::string_view extension,
                const std::function<void(const SourceFile&, const std::string& text)>& visit) const;
  void EachDocument(std::string_view kind,
                    const std::function<void(const SourceFile&, const Document&)>& visit) const;
  // Visits the top-level keys with the defaults of their document: its `defaults` map and its `bundle`.
  void EachEntry(
      std::string_view kind,
      const std::function<void(const SourceFile&, const Entry&, const Fields& defaults)>& visit) const;

  // The map that a single file holds, such as "palette.yaml".
  Fields ReadMap(std::string_view name) const;

 private:
  Path root_;
  Problems& problems_;
};

}  // namespace gemward::packer
