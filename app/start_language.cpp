/*
 * Chooses the language at start: the option if given, otherwise the saved choice.
 */
#include "start_language.h"

#include <QString>

#include "error_display.h"
#include "settings.h"
#include "translators.h"

namespace kelvo {

void StartInLanguage(const std::optional<Language>& option) {
    LanguageChoice saved = LanguageChoice::System;
    QString failure;
    try {
        saved = LanguageChoiceFromText(ReadLanguageSetting());
    } catch (const SettingsError& error) {
        // Shown only below, once a language is in force; saved stays System.
        failure = QString::fromUtf8(error.what());
    }
    PutChoiceInForce(option ? ChoiceOf(*option) : saved);
    if (!failure.isEmpty()) ShowError(failure);
}

}  // namespace kelvo
