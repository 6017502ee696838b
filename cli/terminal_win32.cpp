/*
 * Asks the C runtime whether the stream's descriptor is a character device, such as a console.
 */
#include <io.h>

#include "terminal.h"

namespace kelvo::cli {

bool IsTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

}  // namespace kelvo::cli
