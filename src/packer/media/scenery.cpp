/*
 * Computes the numbers and SVG path data that drawings use as variables, from a recipe's options,
 * its size and a seed. The random parts take their numbers in turn from one Dice, so equal input
 * gives an equal picture. A draw added or removed early on changes every later one. Coordinates
 * are canvas units, with y growing downwards.
 */
#include "packer/media/scenery.h"

#include <cmath>
#include <numbers>
#include <random>

#include "packer/media/figures.h"
#include "packer/source/content_error.h"
#include "packer/source/fields.h"

namespace gemward::packer {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr int kRays = 14;
constexpr int kPeaks = 7;
constexpr int kNoiseSeeds = 1000;

// Chance that depends on nothing but its seed, whatever the standard library.
class Dice {
 public:
  // The standard fixes the output of seed_seq and mt19937 but not that of its distributions, so
  // Between scales the raw numbers itself.
  explicit Dice(std::string_view seed) {
    std::seed_seq sequence(seed.begin(), seed.end());
    engine_.seed(sequence);
  }
  double Between(double low, double high) {
    return low + (high - low) * static_cast<double>(engine_()) / std::mt19937::max();
  }

 private:
  std::mt19937 engine_;
};

// Two half arcs, from the top down and back up, because an SVG arc whose ends coincide draws
// nothing.
std::string Ellipse(double x, double y, double radiusX, double radiusY) {
  return fmt::format("M{0:.1f} {1:.1f}a{2:.1f} {3:.1f} 0 1 0 0 {4:.1f}a{2:.1f} {3:.1f} 0 1 0 0 -{4:.1f}z", x,
                     y - radiusY, radiusX, radiusY, 2 * radiusY);
}

std::string Outline(const Fields& recipe, double width, double height) {
  const std::string shape = recipe.Text("shape", "square");
  // A stroke as wide as `frame`, centred on the outline, then just touches the canvas edge: a
  // frame of 8 insets by 4.
  const double inset = recipe.Number("frame", 0) / 2;
  const double right = width - inset, bottom = height - inset, middle = width / 2;
  if (shape == "square") return fmt::format("M{0} {0}H{1}V{2}H{0}z", inset, right, bottom);
  if (shape == "round") return Ellipse(middle, height / 2, middle - inset, height / 2 - inset);
  if (shape == "banner") {
    return fmt::format("M{0} {0}H{1}V{2}L{3} {4}L{0} {2}z", inset, right, bottom - width / 3, middle,
                       bottom - inset);
  }
  if (shape == "arch") {
    return fmt::format("M{0} {1}Q{0} {0} {2} {0}Q{3} {0} {3} {1}V{4}Q{3} {5} {2} {6}Q{0} {5} {0} {4}z", inset,
                       height * 0.26, middle, right, height * 0.78, height * 0.92, bottom);
  }
  if (shape != "tile") throw ContentError(recipe.place(), "`shape` is square, round, tile, arch or banner");
  // A tile of 200 by 300 gets corners of radius 14.
  const double radius = std::min(width, height) * 0.07;
  return fmt::format("M{0} {1}q0 -{2} {2} -{2}H{3}q{2} 0 {2} {2}V{4}q0 {2} -{2} {2}H{1}q-{2} 0 -{2} -{2}z",
                     inset, inset + radius, radius, right - radius, bottom - radius);
}

// Each ray is a thin triangle from (x, y). Scenery passes width plus height as the length, which
// puts the far corners outside the canvas.
std::string Rays(Dice& dice, double x, double y, double length) {
  std::string path;
  for (int ray = 0; ray < kRays; ++ray) {
    // Rays cannot overlap: a slice is about 0.449 radians, and a ray starts at most 0.269 into it
    // and spans at most 0.16. Raising the ray count or these ranges can break that.
    const double from = (ray + dice.Between(0, 0.6)) * kTurn / kRays;
    const double to = from + dice.Between(0.05, 0.16);
    path += fmt::format("M{:.1f} {:.1f}l{:.1f} {:.1f}L{:.1f} {:.1f}z", x, y, length * std::cos(from),
                        length * std::sin(from), x + length * std::cos(to), y + length * std::sin(to));
  }
  return path;
}

std::string Motes(Dice& dice, int count, double width, double height) {
  // A short side of 250 gives a unit of 1; one of 100 would give 0.4 and is held at 0.7.
  const double unit = std::clamp(std::min(width, height) / 250, 0.7, 1.5);
  std::string path;
  for (int mote = 0; mote < count; ++mote) {
    // Drawing x before y in a declaration fixes their order, which function arguments would not.
    const double x = dice.Between(0, width), y = dice.Between(0, height);
    const double radius = unit * dice.Between(0.5, 1.5);
    path += Ellipse(x, y, radius, radius);
  }
  return path;
}

std::string Ridge(Dice& dice, double width, double height) {
  std::string path = fmt::format("M0 {}", height);
  // Seven steps need eight points, so that the last one lands on the right edge.
  for (int peak = 0; peak <= kPeaks; ++peak) {
    // Odd points are the peaks, since a smaller y is higher; the two ranges meet at 0.82, so a
    // peak never drops below a valley.
    const double level = peak % 2 ? dice.Between(0.74, 0.82) : dice.Between(0.82, 0.91);
    path += fmt::format("L{:.1f} {:.1f}", width * peak / kPeaks, height * level);
  }
  return path + fmt::format("V{}z", height);
}

}  // namespace

JsonObject Scenery(const Fields& recipe, double width, double height, std::string_view seed) {
  const double x = width * recipe.Number("x", 0.5), y = height * recipe.Number("y", 0.5);
  // At a zoom of 1 the figure's square fits the shorter side: 256 units give a scale of 0.5.
  const double scale = std::min(width, height) * recipe.Number("zoom", 1) / Figures::kSide;
  // Transforms apply from right to left: the figure's centre moves to the origin, is scaled or
  // mirrored there, turned, and then placed.
  const std::string placement =
      fmt::format("translate({0:.1f} {1:.1f}) rotate({2}) scale({3:.4f} {4:.4f}) translate(-{5} -{5})", x, y,
                  recipe.Number("turn", 0), recipe.Flag("flip") ? -scale : scale, scale, Figures::kSide / 2);
  Dice dice(seed);
  // A braced list is evaluated in order, so rays, motes, ridge and noise draw from the dice in
  // this sequence. Reordering them changes existing pictures.
  return {{"w", width},
          {"h", height},
          {"cx", x},
          {"cy", y},
          {"outline", Outline(recipe, width, height)},
          {"placement", placement},
          {"rays", Rays(dice, x, y, width + height)},
          {"motes", Motes(dice, static_cast<int>(recipe.Number("motes", 0)), width, height)},
          {"ridge", Ridge(dice, width, height)},
          {"noise", static_cast<int>(dice.Between(0, kNoiseSeeds))}};
}

}  // namespace gemward::packer
