#pragma once

#include <cstddef>
#include <string_view>

#include "kelvo.h"

namespace kelvo::lib {

// Copies the text and its NUL into the caller's buffer. KELVO_ERR_BUFFER_TOO_SMALL (with the
// buffer left an empty text, when it has room for that) if it does not fit; what names the
// text in the message.
kelvo_status CopyOut(std::string_view text, char* buffer, std::size_t size, const char* what);

// Copies as much of the text as fits into a fixed field of a structure, never cutting a
// character in two, and ends it with a NUL.
void FillField(char* field, std::size_t size, std::string_view text);

template <std::size_t N>
void FillField(char (&field)[N], std::string_view text) {
    FillField(field, N, text);
}

}  // namespace kelvo::lib
