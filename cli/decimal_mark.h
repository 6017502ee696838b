#pragma once

#include <string>

namespace kelvo::cli {

// The decimal mark of the user's locale, whole, as core's texts and CSV rows take it: ","
// under ru_RU, "." under C, and two bytes of UTF-8 (U+066B) under fa_IR.UTF-8.
std::string LocaleDecimalMark();

// The decimal mark for what goes to stdout: the locale's when a person reads it on a
// terminal, a point when a program reads it.
std::string DisplayDecimalMark();

}  // namespace kelvo::cli
