#include <windows.h>

#include "cp1251.h"

namespace kelvo {
namespace {

constexpr UINT kCp1251 = 1251;

// Length of the UTF-8 sequence that begins with this byte; 1 for a stray byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

// The Windows-1251 byte of one UTF-8 sequence, or "?" when the sequence is malformed, lies
// outside the 16-bit range (no Cyrillic there) or has no byte of its own: best-fit stand-ins
// such as "a" for "ä" are refused.
char Cp1251Byte(std::string_view sequence) {
    wchar_t wide[2];
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, sequence.data(),
                                          static_cast<int>(sequence.size()), wide, 2);
    if (units != 1) return '?';
    char byte = '?';
    BOOL replaced = FALSE;
    const int bytes =
        WideCharToMultiByte(kCp1251, WC_NO_BEST_FIT_CHARS, wide, 1, &byte, 1, "?", &replaced);
    return bytes == 1 && !replaced ? byte : '?';
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string output;
    output.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(utf8.front())), utf8.size());
        output.push_back(Cp1251Byte(utf8.substr(0, length)));
        utf8.remove_prefix(length);
    }
    return output;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    if (cp1251.empty()) return {};
    const int size = static_cast<int>(cp1251.size());
    std::wstring wide(cp1251.size(), L'\0');
    MultiByteToWideChar(kCp1251, 0, cp1251.data(), size, wide.data(), size);
    // Windows' table passes the one undefined byte through as the control character U+0098.
    for (wchar_t& unit : wide) {
        if (unit == L'\x98') unit = L'?';
    }
    const int wide_size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    std::string output(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, output.data(), length, nullptr,
                        nullptr);
    return output;
}

}  // namespace kelvo
