// Windows-1251 both ways on arbitrary bytes: every board byte becomes exactly one character
// of valid UTF-8 and comes back as itself (the one undefined byte as "?"), and any text the
// program sends turns into at most one byte per input byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cp1251.h"
#include "fuzz_check.h"

namespace kelvo::fuzz {
namespace {

constexpr unsigned char kUndefinedCp1251 = 0x98;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The number of characters when text is valid UTF-8 (no overlong forms, no surrogates, nothing
// beyond U+10FFFF); nothing otherwise.
std::optional<std::size_t> Utf8Characters(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(next)) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return std::nullopt;
        }
        i += length;
    }
    return characters;
}

}  // namespace
}  // namespace kelvo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvo;
    using namespace kelvo::fuzz;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // As the board's bytes.
    const std::string utf8 = Cp1251ToUtf8(bytes);
    KELVO_FUZZ_CHECK(Utf8Characters(utf8) == size);
    std::string expected(bytes);
    for (char& c : expected) {
        if (static_cast<unsigned char>(c) == kUndefinedCp1251) c = '?';
    }
    KELVO_FUZZ_CHECK(Utf8ToCp1251(utf8) == expected);

    // As the program's text.
    const std::string cp1251 = Utf8ToCp1251(bytes);
    KELVO_FUZZ_CHECK(cp1251.size() <= size);
    if (const auto characters = Utf8Characters(bytes))
        KELVO_FUZZ_CHECK(cp1251.size() == *characters);
    return 0;
}
