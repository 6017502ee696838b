#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The languages the program speaks. Russian is the language of its source texts.
enum class Language { Russian, English };

// Our language by the code that "--lang", the saved choice and the system's names use ("ru",
// "en"); none for any other.
std::optional<Language> LanguageOfCode(std::string_view code);

const char* CodeOf(Language language);

// The system's language among ours: the first of the user-interface languages ("en-GB",
// "ru_RU.UTF-8", "de") that we have; when none is ours, English if the system names any
// language (a German user reads English more likely than Russian) and Russian if it names none
// (a C or POSIX locale).
Language LanguageOfSystem(const std::vector<std::string>& ui_languages);

// The system's user-interface languages, in its order of preference, for a program without Qt,
// as Qt lists them: on Linux the list in LANGUAGE, else the locale of messages (LC_ALL,
// LC_MESSAGES, LANG); on Windows the user's interface language.
std::vector<std::string> SystemUiLanguages();

}  // namespace kelvo
