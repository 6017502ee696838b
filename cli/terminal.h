#pragma once

#include <cstdio>

namespace kelvo::cli {

// Whether a stream of ours goes to a terminal, where people read it.
bool IsTerminal(std::FILE* stream);

}  // namespace kelvo::cli
