#include "language.h"

#include <QRegularExpression>
#include <stdexcept>

namespace kelvo {
namespace {

// "en-GB", "en_US.UTF-8" and "en" all name English.
QString LanguagePart(const QString& name) {
    const qsizetype end = name.indexOf(QRegularExpression(QStringLiteral("[-_.@]")));
    return (end < 0 ? name : name.left(end)).toLower();
}

// "C", "POSIX" and their variants ("C.UTF-8") name no language.
bool NamesALanguage(const QString& language_part) {
    return !language_part.isEmpty() && language_part != u"c" && language_part != u"posix";
}

const QString kOption = QStringLiteral("--lang");

// Our languages by the codes that "--lang", the saved choice and the system's names use.
struct LanguageCode {
    Language language;
    const char* code;
};
constexpr LanguageCode kLanguageCodes[] = {{Language::Russian, "ru"}, {Language::English, "en"}};

std::optional<Language> LanguageOfCode(const QString& code) {
    for (const auto& [language, name] : kLanguageCodes) {
        if (code == QLatin1String(name)) return language;
    }
    return std::nullopt;
}

QString CodeOf(Language language) {
    for (const auto& [known, name] : kLanguageCodes) {
        if (known == language) return QLatin1String(name);
    }
    return {};
}

}  // namespace

Language SystemLanguage(const QStringList& ui_languages) {
    bool names_a_language = false;
    for (const QString& name : ui_languages) {
        const QString part = LanguagePart(name);
        if (const auto language = LanguageOfCode(part)) return *language;
        names_a_language = names_a_language || NamesALanguage(part);
    }
    return names_a_language ? Language::English : Language::Russian;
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
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString value;
        if (arguments[i] == kOption) {
            if (i + 1 >= arguments.size()) throw std::invalid_argument("--lang needs ru or en");
            value = arguments[++i];
        } else if (arguments[i].startsWith(kOption + u'=')) {
            value = arguments[i].mid(kOption.size() + 1);
        } else {
            continue;
        }
        language = LanguageOfCode(value);
        if (!language) throw std::invalid_argument("--lang takes ru or en");
    }
    return language;
}

QString LanguageChoiceText(LanguageChoice choice) {
    if (choice == LanguageChoice::System) return {};
    return CodeOf(ChosenLanguage(choice, {}));
}

LanguageChoice LanguageChoiceFromText(const QString& text) {
    const std::optional<Language> language = LanguageOfCode(text);
    return language ? ChoiceOf(*language) : LanguageChoice::System;
}

LanguageChoice ChoiceOf(Language language) {
    return language == Language::English ? LanguageChoice::English : LanguageChoice::Russian;
}

}  // namespace kelvo
