#include "console.h"

namespace kelvo::cli {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

// Linux passes bytes through as they are.
Utf8Output::Utf8Output() = default;
Utf8Output::~Utf8Output() = default;

}  // namespace kelvo::cli
