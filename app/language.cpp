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

const QString kOption = QStringLiteral("--lang");

}  // namespace

Language SystemLanguage(const QStringList& ui_languages) {
    for (const QString& name : ui_languages) {
        const QString language = LanguagePart(name);
        if (language == u"ru") return Language::Russian;
        if (language == u"en") return Language::English;
    }
    return Language::Russian;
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

std::optional<Language> LanguageOptionValue(const QString& value) {
    if (value == u"ru") return Language::Russian;
    if (value == u"en") return Language::English;
    return std::nullopt;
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
        language = LanguageOptionValue(value);
        if (!language) throw std::invalid_argument("--lang takes ru or en");
    }
    return language;
}

QString LanguageChoiceText(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::Russian:
            return QStringLiteral("ru");
        case LanguageChoice::English:
            return QStringLiteral("en");
        case LanguageChoice::System:
            break;
    }
    return {};
}

LanguageChoice LanguageChoiceFromText(const QString& text) {
    if (text == u"ru") return LanguageChoice::Russian;
    if (text == u"en") return LanguageChoice::English;
    return LanguageChoice::System;
}

LanguageChoice ChoiceOf(Language language) {
    return language == Language::English ? LanguageChoice::English : LanguageChoice::Russian;
}

}  // namespace kelvo
