/*
 * Reads the user's languages from the environment, where a non-empty LANGUAGE list overrides the
 * single locale variables.
 */
#include <cstdlib>

#include "language_rule.h"

namespace kelvo {

std::vector<std::string> SystemUiLanguages() {
    std::vector<std::string> languages;
    const char* list = std::getenv("LANGUAGE");
    if (list != nullptr && *list != '\0') {
        std::string rest = list;
        // Empty entries are skipped, so "ru::en" gives ru and en. After the last entry end is the
        // size, and start moves past it to stop the loop.
        for (std::size_t start = 0; start <= rest.size();) {
            const std::size_t end = std::min(rest.find(':', start), rest.size());
            if (end > start) languages.push_back(rest.substr(start, end - start));
            start = end + 1;
        }
        return languages;
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            languages.emplace_back(value);
            break;
        }
    }
    return languages;
}

}  // namespace kelvo
