#pragma once

#include <string>

namespace kelvo::cli {

// The decimal mark of the user's locale: "," under ru_RU, "." under C.
std::string LocaleDecimalMark();

// The decimal mark for what goes to stdout: the locale's when a person reads it on a
// terminal, a point when a program reads it.
std::string DisplayDecimalMark();

}  // namespace kelvo::cli
