/*
 * Finds the decimal mark by switching the process's numeric locale for a moment.
 */
#include "decimal_mark.h"

#include <clocale>
#include <cstdio>

#include "terminal.h"

namespace kelvo::cli {

std::string LocaleDecimalMark() {
    // Kept as a copy, because the next setlocale call may overwrite the string it points to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "");
    const std::lconv* conventions = std::localeconv();
    std::string mark = conventions != nullptr && conventions->decimal_point[0] != '\0'
                           ? conventions->decimal_point
                           : ".";
    std::setlocale(LC_NUMERIC, previous.c_str());
    return mark;
}

std::string DisplayDecimalMark() {
    return IsTerminal(stdout) ? LocaleDecimalMark() : ".";
}

}  // namespace kelvo::cli
