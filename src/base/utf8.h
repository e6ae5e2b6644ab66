#pragma once

#include <string>
#include <string_view>

namespace gemward {

// Whatever is not valid becomes the replacement character.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view characters);

// Such a character, as most emoji are, takes two units of UTF-16.
inline bool IsBeyondBasicPlane(char32_t character) { return character > 0xffff; }

}  // namespace gemward
