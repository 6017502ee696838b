#pragma once

#include <string_view>

#include "kelvo.h"

namespace kelvo::lib {

// The calling thread's words for its latest call, as kelvo_last_error gives them.
const char* LastError();

// Notes the words for the calling thread and hands the status back.
kelvo_status Fail(kelvo_status status, std::string_view words);

// Clears the calling thread's words at the start of a call.
void ClearLastError();

// "KELVO_ERR_BAD_ARGUMENT" for a null pointer: "board is NULL".
kelvo_status NullArgument(const char* name);

}  // namespace kelvo::lib
