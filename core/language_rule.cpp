#include "language_rule.h"

#include <cctype>

namespace kelvo {
namespace {

struct LanguageCode {
    Language language;
    const char* code;
};
constexpr LanguageCode kLanguageCodes[] = {{Language::Russian, "ru"}, {Language::English, "en"}};

// "en-GB", "en_US.UTF-8" and "en" all name English.
std::string LanguagePart(std::string_view name) {
    const auto end = name.find_first_of("-_.@");
    std::string part(name.substr(0, end));
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return part;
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

Language FirstOfOurs(const std::vector<std::string>& ui_languages) {
    for (const std::string& name : ui_languages) {
        if (const auto language = LanguageOfCode(LanguagePart(name))) return *language;
    }
    return Language::Russian;
}

}  // namespace kelvo
