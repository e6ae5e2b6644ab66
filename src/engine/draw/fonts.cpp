/*
 * Turns characters into glyph shapes, and shapes into pictures on shared bitmap pages. FindGlyph
 * picks the face that has a character and remembers the answer for each font. RasterSizeFor rounds
 * a size on screen to one of a few raster sizes, and PictureOf paints a shape at such a size when
 * it is first asked for, then serves it from the atlas. Both stores are static and fill up on
 * demand.
 */
#include "engine/draw/fonts.h"

#include <ft2build.h>

#include <cmath>
#include <unordered_map>
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <fmt/format.h>
#include "engine/assets/assets.h"

namespace gemward {
namespace {

// The first three are in the order of Font.
constexpr std::array kFaceEntries = {"fonts/body", "fonts/bold", "fonts/title", "fonts/cjk"};
constexpr uint8_t kBodyFace = 0;
constexpr uint8_t kBoldFace = 1;
constexpr uint8_t kCjkFace = 3;

// Numbers are Lato's in every font. The title face's figures are old-style, and would stand apart from the
// lining ones of the numbers around them, beside Chinese most of all.
uint8_t FirstFaceFor(Font font, char32_t character) {
  const bool isFigure = character >= '0' && character <= '9';
  return font == Font::Title && isFigure ? kBoldFace : static_cast<uint8_t>(font);
}

constexpr int kSubpixels = 64;  // FreeType's units in a pixel
constexpr float kThickening = 0.028f;

// Small text is painted twice as large as it shows, so it stays sharp at any offset and angle.
constexpr float kOversampling = 2;
constexpr float kLargestOversampled = 72;
constexpr float kSizesPerDoubling = 4;
constexpr float kSmallestRaster = 8;
constexpr float kLargestRaster = 256;
constexpr float kOutlineStepsPerPixel = 2;

constexpr int kPageSide = 1024;
constexpr int kGutter = 2;
constexpr int kMostPages = 12;

template <auto Release>
struct Releaser {
  void operator()(auto* handle) const { Release(handle); }
};
template <class Handle, auto Release>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<Release>>;

// The font files, and what has been looked up in them.
class Faces {
 public:
  static Faces& Get() {
    static Faces faces;
    return faces;
  }

  FT_Library library() const { return library_.get(); }

  // Opens the face on first use. When that throws, the handle stays empty, so the next call tries
  // again.
  FT_Face face(uint8_t index) {
    Face& entry = faces_.at(index);
    if (entry.handle) return entry.handle.get();
    entry.bytes = Assets::Get().builtIn().Read(kFaceEntries[index]).value_or("");
    FT_Face opened = nullptr;
    if (FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(entry.bytes.data()),
                           static_cast<FT_Long>(entry.bytes.size()), 0, &opened)) {
      throw std::runtime_error(fmt::format("cannot read {}", kFaceEntries[index]));
    }
    entry.handle.reset(opened);
    return opened;
  }

  // Tries the font's own face, then body, then CJK, and takes the first with a nonzero glyph
  // index. When none has the character, the CJK face with index 0 remains, and that is remembered
  // too. Answers are kept by the font asked for, not by the face found, because thickened depends
  // on both.
  GlyphShape Find(Font font, char32_t character) {
    auto& known = faces_.at(static_cast<size_t>(font)).shapes;
    if (const auto found = known.find(character); found != known.end()) return found->second;
    GlyphShape shape;
    for (const uint8_t index : {FirstFaceFor(font, character), kBodyFace, kCjkFace}) {
      shape = {static_cast<uint16_t>(FT_Get_Char_Index(face(index), character)), index};
      if (shape.index) break;
    }
    FT_Fixed advance = 0;
    FT_Get_Advance(face(shape.face), shape.index, FT_LOAD_NO_SCALE, &advance);
    // The unscaled advance is in font units: 1200 in a face with 2000 units per em gives 0.6.
    shape.advance = static_cast<float>(advance) / static_cast<float>(face(shape.face)->units_per_EM);
    // Bold or title text that falls back to the body or CJK face is thickened to match. Figures
    // that the title font takes from the bold face are heavy enough already.
    shape.thickened =
        font != Font::Body && shape.face != static_cast<uint8_t>(font) && shape.face != kBoldFace;
    return known[character] = shape;
  }

 private:
  struct Face {
    // FreeType reads from this buffer for as long as the face is open, so it is declared before
    // the handle and destroyed after it.
    std::string bytes;
    Owned<FT_Face, FT_Done_Face> handle;
    std::unordered_map<char32_t, GlyphShape> shapes;
  };

  Faces() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) throw std::runtime_error("cannot start FreeType");
    library_.reset(library);
  }

  // Declared before the faces, which must be closed before their library is.
  Owned<FT_Library, FT_Done_FreeType> library_;
  std::array<Face, kFaceEntries.size()> faces_;
};

// Empty when the glyph cannot be painted.
Owned<FT_Glyph, FT_Done_Glyph> Rasterise(const GlyphShape& shape, int size, float outlinePixels) {
  const FT_Face face = Faces::Get().face(shape.face);
  FT_Glyph glyph = nullptr;
  if (FT_Set_Pixel_Sizes(face, 0, size) ||
      FT_Load_Glyph(face, shape.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
    return nullptr;
  // At size 40 this adds 0.028 * 64 * 40 = 71.68, so 72 units, a little over a pixel. It must
  // precede FT_Get_Glyph, which copies the outline out of the face's slot.
  if (shape.thickened)
    FT_Outline_Embolden(&face->glyph->outline,
                        std::lround(kThickening * kSubpixels * static_cast<float>(size)));
  if (FT_Get_Glyph(face->glyph, &glyph)) return nullptr;

  FT_Stroker stroker = nullptr;
  if (outlinePixels > 0 && !FT_Stroker_New(Faces::Get().library(), &stroker)) {
    FT_Stroker_Set(stroker, std::lround(outlinePixels * kSubpixels), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph_StrokeBorder(&glyph, stroker, /*inside=*/false, /*destroy=*/true);
    FT_Stroker_Done(stroker);
  }
  // On success the outline is freed and replaced by a bitmap, on failure it stays. So ownership is
  // taken only afterwards, of whichever glyph is left.
  const bool failed = FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, /*destroy=*/true);
  Owned<FT_Glyph, FT_Done_Glyph> owned(glyph);
  if (failed) owned.reset();
  return owned;
}

// Painted glyphs, packed in rows. When it is full it starts afresh; a draw list keeps the pages that it uses.
class Atlas {
 public:
  const GlyphPicture& Find(const GlyphShape& shape, int size, int outlineSteps) {
    // Each field has its own bits: 16 for the index, 8 each for face and thickened, 16 each for
    // size and steps.
    const uint64_t key = uint64_t{shape.index} | uint64_t{shape.face} << 16 |
                         uint64_t{shape.thickened} << 24 | static_cast<uint64_t>(size) << 32 |
                         static_cast<uint64_t>(outlineSteps) << 48;
    if (const auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    GlyphPicture picture;
    if (const auto glyph = Rasterise(shape, size, static_cast<float>(outlineSteps) / kOutlineStepsPerPixel))
      picture = Store(*reinterpret_cast<FT_BitmapGlyph>(glyph.get()), static_cast<float>(size));
    // Inserted only after Store, which may empty the map when it starts a page. Blanks are kept as
    // well, so a space is not painted again.
    return pictures_[key] = std::move(picture);
  }

 private:
  GlyphPicture Store(const FT_BitmapGlyphRec& glyph, float size) {
    const FT_Bitmap& bitmap = glyph.bitmap;
    const glm::ivec2 extent(bitmap.width, bitmap.rows);
    if (extent.x == 0 || extent.y == 0 || std::max(extent.x, extent.y) + 2 * kGutter > kPageSide) return {};
    const glm::ivec2 corner = MakeRoom(extent);
    for (ptrdiff_t row = 0; row < extent.y; ++row) {
      std::copy_n(bitmap.buffer + row * bitmap.pitch, extent.x,
                  page_->alpha.begin() + (corner.y + row) * kPageSide + corner.x);
    }
    ++page_->version;

    // With a clear pixel all round, so that edges are filtered rather than cut.
    const Vec2 padded = Vec2(extent) + 2.f;
    // Left and top lead from the pen to the bitmap's top left corner, with y up. Left 2, top 30
    // and an extent of 20 by 30 give (1, -1), the clear pixel included.
    const Vec2 bottomLeft(glyph.left - 1, glyph.top - extent.y - 1);
    const Rect texels{Vec2(corner) - 1.f, Vec2(corner) - 1.f + padded};
    // The area has y up but the page's rows run down, so the v coordinates are swapped.
    return {page_,
            {bottomLeft / size, (bottomLeft + padded) / size},
            {Vec2(texels.min.x, texels.max.y) / float{kPageSide},
             Vec2(texels.max.x, texels.min.y) / float{kPageSide}}};
  }

  // Fills rows from left to right. At x = 1000 a glyph 30 wide would need 1032 pixels, so the pen
  // moves to the left edge below the tallest glyph of the row; if the height does not fit there
  // either, a new page begins. Returns the glyph's corner and leaves the pen behind it.
  glm::ivec2 MakeRoom(glm::ivec2 extent) {
    if (pen_.x + extent.x + kGutter > kPageSide) pen_ = {kGutter, rowsEnd_};
    if (!page_ || pen_.y + extent.y + kGutter > kPageSide) {
      // Emptied at the first page, the 13th, the 25th and so on, so the map refers to at most 12
      // pages. This is what ends the life of references from Find.
      if (pagesMade_++ % kMostPages == 0) pictures_.clear();
      page_ = std::make_shared<Bitmap>(
          Bitmap{kPageSide, kPageSide, 0, std::vector<uint8_t>(size_t{kPageSide} * kPageSide)});
      pen_ = glm::ivec2(kGutter);
      rowsEnd_ = kGutter;
    }
    rowsEnd_ = std::max(rowsEnd_, pen_.y + extent.y + kGutter);
    return std::exchange(pen_, {pen_.x + extent.x + kGutter, pen_.y});
  }

  std::unordered_map<uint64_t, GlyphPicture> pictures_;
  std::shared_ptr<Bitmap> page_;
  glm::ivec2 pen_{kGutter};
  int rowsEnd_ = kGutter;
  int pagesMade_ = 0;
};

}  // namespace

GlyphShape FindGlyph(Font font, char32_t character) { return Faces::Get().Find(font, character); }

float Kerning(const GlyphShape& left, const GlyphShape& right) {
  if (left.face != right.face) return 0;
  const FT_Face face = Faces::Get().face(left.face);
  FT_Vector kerning{};
  FT_Get_Kerning(face, left.index, right.index, FT_KERNING_UNSCALED, &kerning);
  return static_cast<float>(kerning.x) / static_cast<float>(face->units_per_EM);
}

// Paints at twice the size up to 72, then at about 1.41 times, and rounds down to a quarter of a
// doubling. 20 pixels want 40, whose log2 of 5.32 becomes 5.25, which gives 38; 60 want about 85,
// which gives 76. Results range from 8 to 256, so few sizes fill the atlas.
int RasterSizeFor(float pixels) {
  const float wanted =
      std::max(std::min(pixels * kOversampling, kLargestOversampled), pixels * std::sqrt(kOversampling));
  const float step =
      std::floor(std::log2(std::clamp(wanted, kSmallestRaster, kLargestRaster)) * kSizesPerDoubling);
  return static_cast<int>(std::lround(std::exp2(step / kSizesPerDoubling)));
}

const GlyphPicture& PictureOf(const GlyphShape& glyph, int rasterSize, float outline) {
  static Atlas atlas;
  // Counts half pixels, rounded up so that a thin outline does not vanish: 0.05 at raster size 38
  // is 3.8, so 4 steps or 2 pixels.
  const float steps = std::ceil(Clamp01(outline) * static_cast<float>(rasterSize) * kOutlineStepsPerPixel);
  return atlas.Find(glyph, rasterSize, static_cast<int>(steps));
}

}  // namespace gemward
