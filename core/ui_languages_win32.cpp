/*
 * Gives the user's Windows display language as a list of one locale name, or an empty list when no
 * name can be had for it.
 */
#include <windows.h>

#include "language_rule.h"

namespace kelvo {

std::vector<std::string> SystemUiLanguages() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) == 0) {
        return {};
    }
    std::string ascii;  // locale names are ASCII: "ru-RU"
    for (const wchar_t* c = name; *c != 0; ++c) ascii += static_cast<char>(*c);
    return {ascii};
}

}  // namespace kelvo
