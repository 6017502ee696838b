/*
 * Writes text with its NUL into char arrays of fixed size: CopyOut refuses what does not fit,
 * FillField shortens it.
 */
#include "c_text.h"

#include <algorithm>
#include <string>

#include "last_error.h"

namespace kelvo::lib {

kelvo_status CopyOut(std::string_view text, char* buffer, std::size_t size, const char* what) {
    // Equality fails too, for want of the NUL: 8 bytes need 9.
    if (text.size() >= size) {
        if (size > 0) buffer[0] = '\0';
        return Fail(KELVO_ERR_BUFFER_TOO_SMALL,
                    "a buffer of " + std::to_string(size) + " bytes cannot hold the " + what +
                        " (" + std::to_string(text.size() + 1) + " bytes with its NUL)");
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = '\0';
    return KELVO_OK;
}

void FillField(char* field, std::size_t size, std::string_view text) {
    // The size must be at least 1, or size - 1 wraps around.
    std::size_t length = std::min(text.size(), size - 1);
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::copy_n(text.data(), length, field);
    field[length] = '\0';
}

}  // namespace kelvo::lib
