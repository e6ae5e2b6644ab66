/*
 * Walks a kind's folder in three layers: files, the YAML documents in them, and the top-level
 * entries in those. Each layer builds on the one before and runs its visitor under its own guard,
 * so a bad entry does not cost its neighbours.
 */
#include "packer/source/content_folder.h"

#include <set>

namespace gemward::packer {
namespace {

std::string Read(const Path& path, std::string_view name) {
  auto text = ReadFile(path);
  if (!text) throw ContentError(name, "cannot be read");
  return std::move(*text);
}

}  // namespace

void ContentFolder::EachFile(std::string_view kind, std::string_view extension,
                             const std::function<void(const SourceFile&, const std::string&)>& visit) const {
  const Path folder = root_ / kind;
  if (!is_directory(folder)) return;
  std::set<Path> paths;
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
    if (file.path().extension() == extension) paths.insert(file.path());
  }
  for (const Path& path : paths) {
    // With the root "content" and the kind "art", content/art/ui/panel.svg keeps that as its name
    // and gets the prefix "ui/".
    const SourceFile file{path, "content" / path.lexically_relative(root_),
                          path.lexically_relative(folder).remove_filename()};
    // Reading happens inside the guard, so an unreadable file becomes a problem and the next file
    // still gets its turn.
    problems_.Guard(file.name, [&] { visit(file, Read(path, file.name)); });
  }
}

void ContentFolder::EachDocument(std::string_view kind,
                                 const std::function<void(const SourceFile&, const Document&)>& visit) const {
  EachFile(kind, ".yaml", [&](const SourceFile& file, const std::string& text) {
    for (const Document& document : ParseYaml(text, file.name))
      problems_.Guard(document.place, [&] { visit(file, document); });
  });
}

void ContentFolder::EachEntry(
    std::string_view kind,
    const std::function<void(const SourceFile&, const Entry&, const Fields&)>& visit) const {
  EachDocument(kind, [&](const SourceFile& file, const Document& document) {
    const Fields all(document.value, document.place);
    Fields defaults = all.Map("defaults");
    // The document's own `bundle` wins over one inside `defaults`.
    if (all.Has("bundle")) defaults.Set("bundle", Json(all.Text("bundle")));
    for (const Entry& entry : document.entries) {
      if (entry.name == "defaults" || entry.name == "bundle") continue;
      problems_.Guard(entry.place, [&] { visit(file, entry, defaults); });
    }
  });
}

Fields ContentFolder::ReadMap(std::string_view name) const {
  const std::string shown = fmt::format("content/{}", name);
  // There is no guard here, so a failure goes to the caller. An empty file reads as an empty map,
  // and documents after the first are ignored.
  const std::vector<Document> documents = ParseYaml(Read(root_ / name, shown), shown);
  return {documents.empty() ? Json() : documents.front().value, shown};
}

}  // namespace gemward::packer
