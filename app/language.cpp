/*
 * Settles which language is in force from the command line, the saved choice or the system's list.
 * Codes and system names are matched by the functions of language_rule.h; the code here converts
 * the Qt strings for them and maps between Language and LanguageChoice.
 */
#include "language.h"

#include <stdexcept>

namespace kelvo {
namespace {

const QString kOption = QStringLiteral("--lang");

}  // namespace

Language SystemLanguage(const QStringList& ui_languages) {
    std::vector<std::string> names;
    for (const QString& name : ui_languages) names.push_back(name.toStdString());
    return LanguageOfSystem(names);
}

Language ChosenLanguage(LanguageChoice choice, const QStringList& ui_languages) {
    switch (choice) {
        case LanguageChoice::Russian:
            return Language::Russian;
        case LanguageChoice::English:
            return Language::English;
        case LanguageChoice::System:
            break;
    }
    return SystemLanguage(ui_languages);
}

std::optional<Language> LanguageOption(const QStringList& arguments) {
    std::optional<Language> language;
    // Index 0 is the program's own name. When the option is repeated the last one wins, but every
    // value is checked on the way.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString value;
        if (arguments[i] == kOption) {
            if (i + 1 >= arguments.size()) throw std::invalid_argument("--lang needs ru or en");
            // Stepping i here keeps the value from being examined as an argument of its own.
            value = arguments[++i];
        } else if (arguments[i].startsWith(kOption + u'=')) {
            // For "--lang=en" this skips 6 + 1 characters and leaves "en".
            value = arguments[i].mid(kOption.size() + 1);
        } else {
            continue;
        }
        language = LanguageOfCode(value.toStdString());
        if (!language) throw std::invalid_argument("--lang takes ru or en");
    }
    return language;
}

QString LanguageChoiceText(LanguageChoice choice) {
    if (choice == LanguageChoice::System) return {};
    // The empty list is harmless: only the System choice, already handled above, reads it.
    return QLatin1String(CodeOf(ChosenLanguage(choice, {})));
}

LanguageChoice LanguageChoiceFromText(const QString& text) {
    const std::optional<Language> language = LanguageOfCode(text.toStdString());
    return language ? ChoiceOf(*language) : LanguageChoice::System;
}

LanguageChoice ChoiceOf(Language language) {
    return language == Language::English ? LanguageChoice::English : LanguageChoice::Russian;
}

}  // namespace kelvo
