#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// UTF-8 bytes that one Windows-1251 character can take ("€", "№" and "™" take three).
inline constexpr int kUtf8BytesPerCp1251Character = 3;

// The board speaks 8-bit Windows-1251. A character that has no byte there goes out as "?".
std::string Utf8ToCp1251(std::string_view utf8);

// A byte that Windows-1251 leaves undefined (0x98) comes back as "?".
std::string Cp1251ToUtf8(std::string_view cp1251);

}  // namespace kelvo
