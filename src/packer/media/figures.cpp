/*
 * Loads a JSON library of icons and finds figures in it by name, alias or part of a name. Shapes
 * accepts aliases because it goes through Resolve, while Search looks at the icons' own names.
 */
#include "packer/media/figures.h"

#include <algorithm>

#include "packer/source/content_error.h"
#include "packer/source/variables.h"

namespace gemward::packer {

// A missing or malformed file becomes null, which fails the test for icons below.
Figures::Figures(const Path& file) : library_(ParseJson(ReadFile(file).value_or("")).value_or(nullptr)) {
  if (!JsonView(library_).Has("icons"))
    throw ContentError(file.string(), "holds no figures; run scripts/setup");
}

std::string Figures::Resolve(std::string_view name, std::string_view place) const {
  const JsonView library(library_);
  // Follows one alias at most, so its parent must itself be an icon.
  std::string own = library["aliases"][name]["parent"].String(name);
  if (!library["icons"].Has(own))
    throw ContentError(place, "unknown figure {}; search with `gemward-pack figures WORD`", name);
  return own;
}

std::string Figures::Shapes(std::string_view name, std::string_view place) const {
  const std::string body = JsonView(library_)["icons"][Resolve(name, place)]["body"].String();
  // A fill on the shape itself would win over the group's.
  return ReplaceBetween(body, {" fill=\"current", "\""}, [](std::string_view) { return ""; });
}

std::vector<std::string> Figures::Search(const std::vector<std::string>& words) const {
  std::vector<std::string> names;
  for (const auto& figure : JsonView(library_)["icons"].Entries()) {
    const auto isIn = [&](const std::string& word) {
      return figure.first.find(word) != std::string_view::npos;
    };
    if (std::any_of(words.begin(), words.end(), isIn)) names.emplace_back(figure.first);
  }
  return names;
}

}  // namespace gemward::packer
