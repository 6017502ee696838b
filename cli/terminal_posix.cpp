/*
 * Asks the system whether a C stream's descriptor is a terminal.
 */
#include <unistd.h>

#include "terminal.h"

namespace kelvo::cli {

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

}  // namespace kelvo::cli
