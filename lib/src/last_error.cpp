#include "last_error.h"

#include <string>

#include "c_text.h"

namespace kelvo::lib {
namespace {

// A plain array: no destructor to run at the end of a thread, in a DLL as in a .so. A longer
// message is cut at a character boundary.
thread_local char last_words[1024] = "";

}  // namespace

const char* LastError() {
    return last_words;
}

kelvo_status Fail(kelvo_status status, std::string_view words) {
    FillField(last_words, words);
    return status;
}

void ClearLastError() {
    last_words[0] = '\0';
}

kelvo_status NullArgument(const char* name) {
    return Fail(KELVO_ERR_BAD_ARGUMENT, std::string(name) + " is NULL");
}

}  // namespace kelvo::lib
