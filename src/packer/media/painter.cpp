/*
 * Turns SVG files and art recipes into sprite assets, whose PNG bytes a callback makes later.
 * AddSvg rewrites a picture as a recipe and hands it to AddRecipe, so both kinds take one path:
 * stencil, size, variables, completed SVG, then MakeSprite. The stencil must be applied first,
 * since it may supply the size and the drawing that later steps read. The painter's own tables are
 * never changed; results go into the catalog.
 */
#include "packer/media/painter.h"

#include <cmath>

#include "packer/media/bitmap.h"
#include "packer/media/scenery.h"
#include "packer/source/content_error.h"
#include "packer/source/variables.h"
#include "packer/source/yaml.h"

namespace gemward::packer {
namespace {

// Raise this when the same SVG should give other bytes, or cached ones will be used.
constexpr int kRevision = 1;
// Small sprites get more pixels than canvas units, to stay sharp when enlarged or on dense screens.
constexpr double kSmallSide = 512;
constexpr double kSmallDensity = 1.5;
constexpr double kMaxPixels = 4096;

// The value of an attribute within the text of one tag.
std::string Attribute(std::string_view tag, std::string_view name, std::string_view fallback = {}) {
  // The space or newline before the name keeps `width` from matching inside `stroke-width`.
  for (const char space : {' ', '\n'}) {
    const std::string start = fmt::format("{}{}=\"", space, name);
    const size_t at = tag.find(start);
    if (at == tag.npos) continue;
    const std::string_view rest = tag.substr(at + start.size());
    return std::string(rest.substr(0, rest.find('"')));
  }
  return std::string(fallback);
}

std::vector<double> SizeOf(const Fields& options) {
  std::vector<double> size = options.Numbers("size", 2);
  if (size.empty() || size[0] <= 0 || size[1] <= 0)
    throw ContentError(options.place(), "a sprite needs a size");
  return size;
}

Asset MakeSprite(const std::string& id, const std::string& svg, const Fields& options) {
  const std::vector<double> size = SizeOf(options);
  const double side = std::max(size[0], size[1]);
  // By default a 300 by 200 sprite gets 450 by 300 pixels, while one 600 wide gets 600.
  const double density = options.Number("density", side <= kSmallSide ? kSmallDensity : 1);
  if (density <= 0 || side * density > kMaxPixels)
    throw ContentError(options.place(), "a sprite has 1 to {} pixels a side", kMaxPixels);
  // Rounding up keeps a partial pixel: 33 units at 1.5 give 49.5, so 50. It also gives a tiny
  // sprite at least one pixel.
  const int width = static_cast<int>(std::ceil(size[0] * density));
  const int height = static_cast<int>(std::ceil(size[1] * density));
  const bool isIndexed = options.Flag("indexed");

  Asset sprite{AssetKind::Sprite, id, options.Text("bundle", kBuiltinBundle), options.place()};
  sprite.description["size"] = ToJsonArray(size);
  if (options.Has("border")) {
    const std::vector<double> border = options.Numbers("border", 4);
    // Entries 0 and 2 are the borders across the width, 1 and 3 those across the height.
    if (border[0] + border[2] > size[0] || border[1] + border[3] > size[1])
      throw ContentError(options.place(), "the border is larger than the sprite");
    sprite.description["border"] = ToJsonArray(border);
  }
  sprite.description["source"] = options.place();
  // Must name everything that the pixels depend on, or a change would go unnoticed and cached
  // bytes be used. The border is left out because it goes into the description and not into the
  // picture.
  sprite.rendering.inputs = fmt::format("sprite {} {} {} {} {}", kRevision, width, height, isIndexed, svg);
  // Captures copies, as the locals are gone when this runs. Colours bleed before the palette is
  // chosen, so the palette is built from the final pixels.
  sprite.rendering.run = [=] {
    Bitmap bitmap = Bitmap::FromSvg(svg, width, height);
    bitmap.BleedColours();
    return isIndexed ? bitmap.ToIndexedPng() : bitmap.ToPng();
  };
  return sprite;
}

}  // namespace

Painter::Painter(const Figures& figures, JsonObject palette, const Fields& recipes)
    : figures_(figures),
      palette_(std::move(palette)),
      natures_(recipes.List("natures")),
      defs_(recipes.Map("defs")),
      stencils_(recipes.Map("stencils")) {}

void Painter::AddSvg(const std::string& id, std::string_view svg, const std::string& place,
                     Catalog& catalog) const {
  // One test covers each missing part: without "<svg" or its ">", `start` is npos, which no `end`
  // exceeds. Searching for the end tag from the back keeps nested svg elements inside the drawing.
  const size_t root = svg.find("<svg"), start = svg.find('>', root), end = svg.rfind("</svg>");
  if (end == svg.npos || end <= start) throw ContentError(place, "this is not an SVG picture");
  const std::string_view tag = svg.substr(root, start - root);
  // The `data-pack` attribute holds further recipe options in YAML. A width of 64, a height of 32
  // and `indexed: true` give `{size: [64, 32], indexed: true}`.
  const std::string yaml = fmt::format("{{size: [{}, {}], {}}}", Attribute(tag, "width"),
                                       Attribute(tag, "height"), Attribute(tag, "data-pack"));
  Fields recipe(WithoutPlaces(ParseYaml(yaml, place.substr(0, place.rfind(':'))).front().value), place);
  // With `draw` set, ApplyStencil leaves the recipe alone.
  recipe.Set("draw", Json(svg.substr(start + 1, end - start - 1)));
  if (const std::string box = Attribute(tag, "viewBox"); !box.empty()) recipe.Set("viewBox", Json(box));
  AddRecipe(id, std::move(recipe), catalog);
}

void Painter::AddRecipe(const std::string& id, Fields recipe, Catalog& catalog) const {
  // Each round puts a real nature in place of "each", so the nested call goes on to make a sprite.
  // It gets its own copy of the recipe, so a stencil's defaults do not leak into the next round.
  if (recipe.Text("nature", "") == "each") {
    for (const Json& nature : natures_) {
      recipe.Set("nature", nature);
      AddRecipe(id + "_" + ScalarText(nature), recipe, catalog);
    }
    return;
  }
  ApplyStencil(recipe);
  const std::vector<double> size = SizeOf(recipe);
  JsonObject variables = Variables(recipe);
  // Scenery's values replace recipe fields of the same name: `motes` goes in as a count and comes
  // out as a path. The id as default seed gives sprites different scatter that stays the same on
  // every run.
  for (const auto& [name, value] : Scenery(recipe, size[0], size[1], recipe.Text("seed", id)))
    variables[name] = value;
  // Without an aspect ratio to preserve, the drawing fills the whole pixel size even where
  // rounding has changed its proportions.
  const std::string svg = fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="{}" )"
      R"(preserveAspectRatio="none" color-interpolation-filters="sRGB">{}</svg>)",
      recipe.Text("viewBox", fmt::format("0 0 {} {}", size[0], size[1])),
      Complete(recipe.Text("draw"), variables, recipe.place()));
  catalog.Add(MakeSprite(id, svg, recipe));
}

void Painter::ApplyStencil(Fields& recipe) const {
  if (recipe.Has("draw")) return;
  // The first stencil, in table order, whose name is a key of the recipe is used.
  for (const auto& [name, value] : stencils_.values()) {
    if (!recipe.Has(name)) continue;
    const Fields stencil(value, stencils_.place());
    const Fields authored = recipe;
    for (const auto& option : authored.values()) {
      const std::string_view key = option.key();
      const bool isGeneral = key == "bundle" || key == "border" || key == "density" || key == "seed";
      // A stencil must list every option it takes, with a default, apart from the general ones.
      // This catches misspelt options, and it must run before the defaults are merged in.
      if (key != name && !isGeneral && !stencil.values().contains(key))
        throw ContentError(recipe.place(), "`{}` has no option `{}`", std::string_view(name), key);
    }
    recipe.SetDefaults(stencil);
    return;
  }
  throw ContentError(recipe.place(),
                     "a recipe needs `draw` or a stencil such as `picture`, `figure` or `icon`");
}

JsonObject Painter::Variables(const Fields& recipe) const {
  // Later layers win: the palette first, then the recipe's fields, then the nature's tones.
  JsonObject variables = palette_;
  for (const auto& [key, value] : recipe.values()) {
    // `edge_color: gold` takes the palette's value for gold, while the same word under a key that
    // does not end in "color" stays as written.
    const Json* colour = value.is_string() ? palette_.if_contains(value.get_string()) : nullptr;
    variables[key] = colour && key.ends_with("color") ? *colour : value;
  }
  if (!recipe.Has("nature")) return variables;
  for (const std::string_view tone : {"light", "mid", "dark"}) {
    const std::string name = fmt::format("{}_{}", recipe.Text("nature"), tone);
    if (!palette_.contains(name)) throw ContentError(recipe.place(), "the palette has no colour {}", name);
    // For the nature red, `light` stands for the palette's `red_light`, so one drawing serves
    // every nature.
    variables[tone] = palette_.at(name);
  }
  return variables;
}

std::string Painter::Complete(std::string_view drawing, const JsonObject& variables,
                              std::string_view place) const {
  std::string svg = SubstituteText(drawing, variables);
  // The text grows as the loop runs, so an added definition can pull in one that comes later in
  // the table, but not an earlier one. A drawing that defines the id itself keeps its own version.
  for (const auto& [id, definition] : defs_.values()) {
    const auto holds = [&svg, name = std::string(id)](const char* before, const char* after) {
      return svg.find(before + name + after) != std::string::npos;
    };
    if ((holds("#", ")") || holds("href=\"#", "\"")) && !holds("id=\"", "\""))
      svg += "<defs>" + SubstituteText(ScalarText(definition), variables) + "</defs>";
  }
  // Comes after the definitions so that their text is checked too, and before the figures so that
  // library shapes are not.
  RejectVariables(svg, place);
  return ReplaceBetween(svg, {"<figure", "/>"}, [&](std::string_view tag) {
    const std::string side = fmt::to_string(Figures::kSide);
    // A figure at x 10, y 20 with size 64 is moved there and scaled by 64/512 = 0.125. The tag's
    // attributes stay on the outer group, so a fill written there reaches the shapes.
    return fmt::format(R"svg(<g{}><g transform="translate({} {}) scale({}) scale({})">{}</g></g>)svg", tag,
                       Attribute(tag, "x", "0"), Attribute(tag, "y", "0"), Attribute(tag, "size", side),
                       1 / Figures::kSide, figures_.Shapes(Attribute(tag, "name"), place));
  });
}

}  // namespace gemward::packer
