#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// Windows' UTF-16 text as UTF-8.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace kelvo
