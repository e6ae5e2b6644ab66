/*
 * Lays pictures out in rows as one growing SVG text, then renders that to a PNG. Sprites and
 * figures end in the same placing step, which moves a cursor along the row and starts a new row
 * when the next cell would not fit.
 */
#include "packer/output/contact_sheet.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <utility>

#include "packer/media/bitmap.h"
#include "packer/media/figures.h"

namespace gemward::packer {
namespace {

constexpr int kSheetWidth = 1600;
constexpr double kGap = 14;
constexpr double kCaptionHeight = 16;
constexpr double kLetterWidth = 6.5;
// Two pictures of this width fit side by side: 2 * (770 + 14) + 14 = 1582, within 1600.
constexpr double kLargestSide = 770;
constexpr double kFigureSide = 120;

std::string Base64(std::string_view bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The length that sodium gives counts the closing zero byte, which must not end up in the SVG.
  text.pop_back();
  return text;
}

}  // namespace

void ContactSheet::AddSprite(const std::string& name, std::string_view png, double width, double height) {
  // Shrinks but does not enlarge: 1540 by 385 is halved to 770 by 192.5, while 100 by 50 stays.
  const double scale = std::min(1.0, kLargestSide / std::max(width, height));
  Add(name,
      fmt::format(R"(<image width="{}" height="{}" href="data:image/png;base64,{}"/>)", width * scale,
                  height * scale, Base64(png)),
      width * scale, height * scale);
}

void ContactSheet::AddFigure(const std::string& name, std::string_view shapes) {
  Add(name, fmt::format("<g transform='scale({})'>{}</g>", kFigureSide / Figures::kSide, shapes), kFigureSide,
      kFigureSide);
}

void ContactSheet::Add(const std::string& name, std::string_view drawing, double width, double height) {
  // A long name widens the cell: 40 letters take an estimated 260, so a figure of 120 gets 274.
  const double cellWidth = std::max(width, kLetterWidth * static_cast<double>(name.size())) + kGap;
  if (x_ + cellWidth + kGap > kSheetWidth) {
    y_ += std::exchange(rowHeight_, 0);
    x_ = 0;
  }
  svg_ += fmt::format("<g transform='translate({} {})'><text y='-5'><![CDATA[{}]]></text>{}</g>", x_ + kGap,
                      y_ + kGap + kCaptionHeight, name, drawing);
  x_ += cellWidth;
  rowHeight_ = std::max(rowHeight_, height + kCaptionHeight + kGap);
}

std::string ContactSheet::ToPng() const {
  // The row in progress is not yet counted in y_, so its height is added here.
  const int height = static_cast<int>(y_ + rowHeight_ + kGap);
  const std::string svg = fmt::format(
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 {} {}' fill='white' font-family='Lato' "
      "font-size='13'><rect width='100%' height='100%' fill='#262c44'/>{}</svg>",
      kSheetWidth, height, svg_);
  return Bitmap::FromSvg(svg, kSheetWidth, height).ToPng();
}

}  // namespace gemward::packer
