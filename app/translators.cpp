/*
 * Keeps one pair of translators for the process, with the language and the choice in force, and
 * swaps them at run time. PutChoiceInForce turns a choice into a language and hands it to
 * UseLanguage, which takes both translators out before loading and installing what the new
 * language needs.
 */
#include "translators.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <stdexcept>

namespace kelvo {
namespace {

// ":/i18n/kelvo_en.qm" is built from translations/kelvo_en.ts; Qt's own are copied from Qt's
// translations at build time.
struct Translators {
    QTranslator program;
    QTranslator qt;
    Language language = Language::Russian;
    LanguageChoice choice = LanguageChoice::System;
};

Translators& Installed() {
    // Qt keeps only pointers to installed translators, so they must outlive their use.
    static Translators translators;
    return translators;
}

void Load(QTranslator& translator, const QString& file) {
    if (!translator.load(file)) {
        throw std::runtime_error("Cannot load the translation " + file.toStdString());
    }
}

}  // namespace

void UseLanguage(Language language) {
    Translators& t = Installed();
    // Removing a translator that is not installed does nothing, so the first call needs no special
    // case.
    QCoreApplication::removeTranslator(&t.program);
    QCoreApplication::removeTranslator(&t.qt);
    const bool english = language == Language::English;
    Load(t.qt,
         english ? QStringLiteral(":/i18n/qtbase_en.qm") : QStringLiteral(":/i18n/qtbase_ru.qm"));
    QCoreApplication::installTranslator(&t.qt);
    if (english) {
        Load(t.program, QStringLiteral(":/i18n/kelvo_en.qm"));
        // Qt searches the translator installed last first, so the program's texts come before
        // Qt's.
        QCoreApplication::installTranslator(&t.program);
    }
    t.language = language;
}

Language LanguageInUse() {
    return Installed().language;
}

LanguageChoice LanguageChoiceInForce() {
    return Installed().choice;
}

void PutChoiceInForce(LanguageChoice choice) {
    Installed().choice = choice;
    UseLanguage(ChosenLanguage(choice, QLocale::system().uiLanguages()));
}

}  // namespace kelvo
