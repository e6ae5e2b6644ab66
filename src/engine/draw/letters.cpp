/*
 * Reads a text into letters that each carry their full look. Read decodes the text, offers what
 * stands between angle brackets to OpenTags, and has it dress each remaining character. OpenTags
 * keeps a stack of complete looks, so the top one alone decides, and closing a tag brings back the
 * look beneath it.
 */
#include "engine/draw/letters.h"

#include <charconv>

#include "base/utf8.h"
#include "engine/assets/assets.h"

namespace gemward {
namespace {

constexpr int kLargestTagSize = 400;

// The tags that are open at some place in a text.
class OpenTags {
 public:
  OpenTags(const TextStyle& style, std::vector<std::string>& links)
      : plain_{.font = style.font, .letter = {.size = style.size}}, links_(links) {}

  // Takes what stands between the brackets. False when that is no tag.
  bool Apply(std::string_view tag) { return tag.starts_with('/') ? Close(tag.substr(1)) : Open(tag); }

  Letter Dress(char32_t character) const {
    Letter letter = current().letter;
    letter.character = character;
    // A line break gets no glyph and no advance.
    if (character == '\n') return letter;
    letter.glyph = FindGlyph(current().font, character == '\t' ? ' ' : character);
    letter.advance = letter.glyph.advance * letter.size;
    return letter;
  }

 private:
  struct Look {
    std::string tag;
    Font font;
    Letter letter;
  };

  const Look& current() const { return open_.empty() ? plain_ : open_.back(); }

  bool Open(std::string_view tag) {
    const size_t equals = tag.find('=');
    std::string value(equals == std::string_view::npos ? "" : tag.substr(equals + 1));
    std::erase(value, '"');
    // Starts from a copy of the current look, so nested tags add up. Nothing is stored until the
    // tag is accepted.
    Look look = current();
    look.tag = tag.substr(0, equals);
    if (tag == "b") {
      if (look.font == Font::Body) look.font = Font::Bold;
    } else if (tag == "u") {
      look.letter.underlined = true;
    } else if (look.tag == "color") {
      look.letter.color = Assets::Get().FindColor(value);
      if (!look.letter.color) return false;
    } else if (look.tag == "size") {
      int size = 0;
      std::from_chars(value.data(), value.data() + value.size(), size);
      if (size <= 0 || size > kLargestTagSize) return false;
      // A percentage refers to the text's own size, not to an enclosing tag: 150% in a text of
      // size 20 gives 30, even inside another size tag.
      look.letter.size = static_cast<float>(size) * (value.ends_with('%') ? plain_.letter.size / 100 : 1);
    } else if (look.tag == "link") {
      look.letter.link = static_cast<int>(links_.size());
      links_.push_back(std::move(value));
    } else {
      return false;
    }
    open_.push_back(std::move(look));
    return true;
  }

  // Also closes what was opened inside it.
  bool Close(std::string_view tag) {
    // Searches from the innermost tag outwards. With b, color and u open, /color removes color and
    // u and leaves b. The base of a reverse iterator lies one past its element, hence std::prev.
    const auto found = std::ranges::find(open_.rbegin(), open_.rend(), tag, &Look::tag);
    if (found == open_.rend()) return false;
    open_.erase(std::prev(found.base()), open_.end());
    return true;
  }

  Look plain_;
  std::vector<Look> open_;
  std::vector<std::string>& links_;
};

}  // namespace

Letters Letters::Read(std::string_view text, const TextStyle& style) {
  Letters letters;
  OpenTags tags(style, letters.links);
  const std::u32string characters = DecodeUtf8(text);
  for (size_t i = 0; i < characters.size(); ++i) {
    if (characters[i] == '\r') continue;
    if (style.rich && characters[i] == '<') {
      const size_t end = characters.find('>', i);
      // When this fails, only the bracket itself becomes a letter and reading goes on right behind
      // it. So in <<b> the first bracket is shown and the tag still counts.
      if (end != std::u32string::npos && tags.Apply(EncodeUtf8(characters.substr(i + 1, end - i - 1)))) {
        i = end;
        continue;
      }
    }
    const Letter letter = tags.Dress(characters[i]);
    // Kerning is known only once the next letter is, so it is added to the previous one's advance.
    if (!letters.all.empty())
      letters.all.back().advance += Kerning(letters.all.back().glyph, letter.glyph) * letter.size;
    letters.all.push_back(letter);
  }
  return letters;
}

}  // namespace gemward
