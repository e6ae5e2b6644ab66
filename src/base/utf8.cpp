/*
 * Converts between UTF-8 and UTF-32 through Boost.Nowide, reading each view by its length, so no
 * terminating zero is needed.
 */
#include "base/utf8.h"

#include <boost/nowide/utf/convert.hpp>

namespace gemward {

std::u32string DecodeUtf8(std::string_view text) {
  return boost::nowide::utf::convert_string<char32_t>(text.data(), text.data() + text.size());
}

std::string EncodeUtf8(std::u32string_view characters) {
  return boost::nowide::utf::convert_string<char>(characters.data(), characters.data() + characters.size());
}

}  // namespace gemward
