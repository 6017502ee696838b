#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "language_rule.h"

namespace kelvo {

// What the user chose in the "Язык / Language" menu: the system's language or one of ours.
enum class LanguageChoice { System, Russian, English };

// The system's language among ours: the first of the user-interface languages (as
// QLocale::uiLanguages() lists them, "en-GB", "ru_RU", "de") that we have. When none is ours,
// English if the system names a language at all (a user who chose German reads English more
// likely than Russian), and Russian, the program's own, if it names none (a C or POSIX
// locale, or an empty list).
Language SystemLanguage(const QStringList& ui_languages);

// The language a choice puts in force on a system with these user-interface languages.
Language ChosenLanguage(LanguageChoice choice, const QStringList& ui_languages);

// The language named by the program's arguments ("--lang en" or "--lang=en"), none when the
// option is absent. Throws std::invalid_argument when the option lacks a value or names a
// language we do not have.
std::optional<Language> LanguageOption(const QStringList& arguments);

// The choice as saved in the settings, "ru", "en", or empty for the system's language, and
// back; a text we do not know reads as the system's language.
QString LanguageChoiceText(LanguageChoice choice);
LanguageChoice LanguageChoiceFromText(const QString& text);

// The choice that puts a language in force whatever the system says.
LanguageChoice ChoiceOf(Language language);

}  // namespace kelvo
