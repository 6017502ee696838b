/*
 * Converts UTF-16 to UTF-8 in two passes, one to measure and one to fill.
 */
#include <windows.h>

#include "wide_text.h"

namespace kelvo {

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int wide_size = static_cast<int>(wide.size());
    // With no output buffer the call only returns the byte count needed.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace kelvo
