/*
 * Matches language codes and the system's locale names with the languages in kLanguageCodes.
 * LanguageOfSystem cuts each name down with LanguagePart before it asks LanguageOfCode, which
 * compares exactly and in lower case.
 */
#include "language_rule.h"

#include <cctype>

namespace kelvo {
namespace {

struct LanguageCode {
    Language language;
    const char* code;
};
// A language without a row here is not found by its code, and CodeOf gives "" for it.
constexpr LanguageCode kLanguageCodes[] = {{Language::Russian, "ru"}, {Language::English, "en"}};

// "en-GB", "en_US.UTF-8" and "en" all name English.
std::string LanguagePart(std::string_view name) {
    const auto end = name.find_first_of("-_.@");
    std::string part(name.substr(0, end));
    // tolower takes no negative values other than EOF, and a plain char may be negative.
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return part;
}

// "C", "POSIX" and their variants ("C.UTF-8") name no language.
bool NamesALanguage(const std::string& language_part) {
    return !language_part.empty() && language_part != "c" && language_part != "posix";
}

}  // namespace

std::optional<Language> LanguageOfCode(std::string_view code) {
    for (const auto& [language, name] : kLanguageCodes) {
        if (code == name) return language;
    }
    return std::nullopt;
}

const char* CodeOf(Language language) {
    for (const auto& [known, name] : kLanguageCodes) {
        if (known == language) return name;
    }
    return "";
}

Language LanguageOfSystem(const std::vector<std::string>& ui_languages) {
    bool names_a_language = false;
    for (const std::string& name : ui_languages) {
        const std::string part = LanguagePart(name);
        if (const auto language = LanguageOfCode(part)) return *language;
        names_a_language = names_a_language || NamesALanguage(part);
    }
    // {"de", "ru"} has returned Russian above; {"de"} ends here with English, {"C"} or an empty
    // list with Russian.
    return names_a_language ? Language::English : Language::Russian;
}

}  // namespace kelvo
