// The help documents as shipped: Russian, and English beside it, each self-contained and
// speaking of the window in the window's own words in its language, so that a reader finds
// every control it names.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include "translators.h"

namespace kelvo {
namespace {

// A file that cannot be opened gives an empty string, which the tests then report as a failure of
// their own checks. The path defaults to the Russian document.
QString HelpText(const char* path = KELVO_HELP_DOCUMENT) {
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

TEST(HelpDocumentTest, IsRussianHtmlWithNothingFromOutside) {
    const QString help = HelpText();
    ASSERT_FALSE(help.isEmpty());
    EXPECT_TRUE(help.contains(QStringLiteral("<html lang=\"ru\">")));
    EXPECT_TRUE(help.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // Matches a src or href whose value starts with a scheme such as https: or with two slashes,
    // and also link and script tags, @import and url(. Relative paths and # anchors pass. Letter
    // case is ignored, as it is in HTML tag and attribute names.
    const QRegularExpression outside(
        QStringLiteral(R"((src|href)\s*=\s*"?\s*([a-z]+:|//)|<link|<script|@import|url\()"),
        QRegularExpression::CaseInsensitiveOption);
    // On failure the message shows the first piece of text that matched.
    EXPECT_FALSE(help.contains(outside)) << outside.match(help).captured().toStdString();
}

TEST(HelpDocumentTest, EveryInternalLinkHasItsTarget) {
    for (const QString& help : {HelpText(), HelpText(KELVO_ENGLISH_HELP_DOCUMENT)}) {
        // Captures what follows the # sign, so href="#ports" gives ports and the document must
        // then hold id="ports" somewhere.
        QRegularExpressionMatchIterator links =
            QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(help);
        // Without this check a document that has no internal links, or one that could not be read,
        // would pass with nothing compared.
        ASSERT_TRUE(links.hasNext());
        while (links.hasNext()) {
            const QString target = links.next().captured(1);
            EXPECT_TRUE(help.contains(QStringLiteral("id=\"%1\"").arg(target)))
                << target.toStdString();
        }
    }
}

// Captions, buttons, list items and messages exactly as the program shows them (the Latin "c"
// in "Связь c платой" included), and what a Linux user must be told.
TEST(HelpDocumentTest, NamesTheWindowsPartsAsTheWindowShowsThem) {
    // The search is case-sensitive and runs over the raw HTML, so a phrase has to stand there
    // unbroken. A tag, an entity or a line break inside it would make the check fail even though
    // the page looks right in a browser.
    const QString help = HelpText();
    for (const char* text : {"Связь c платой",
                             "Порт:",
                             "Поиск",
                             "Плата не подключена",
                             "XTAL: ",
                             "Обновление данных",
                             "Период",
                             "Обновить",
                             "Параметры",
                             "Напряжение питания платы",
                             "АЦП",
                             "AREF",
                             "AVCC",
                             "IntRef",
                             "2,56",
                             "Порты",
                             "PORT",
                             "DDR",
                             "PIN",
                             "Светодиоды на KelvoM",
                             "LED1",
                             "LED2",
                             "ЖКИ",
                             "ЦАП",
                             "Режим работы",
                             "Выключен",
                             "Напряжение",
                             "Пила",
                             "Треугольник",
                             "Меандр",
                             "Помощь",
                             "О программе...",
                             "Выход",
                             "COM1",
                             "dialout",
                             "kelvo-sim --link COM1",
                             "help/index.htm",
                             "Язык / Language"}) {
        EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text;
    }
}

TEST(EnglishHelpDocumentTest, IsEnglishHtmlWithNothingFromOutside) {
    const QString help = HelpText(KELVO_ENGLISH_HELP_DOCUMENT);
    ASSERT_FALSE(help.isEmpty());
    EXPECT_TRUE(help.contains(QStringLiteral("<html lang=\"en\">")));
    EXPECT_TRUE(help.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // The same pattern as for the Russian document; a change to the rule has to be made in both
    // places.
    EXPECT_FALSE(help.contains(QRegularExpression(
        QStringLiteral(R"((src|href)\s*=\s*"?\s*([a-z]+:|//)|<link|<script|@import|url\()"),
        QRegularExpression::CaseInsensitiveOption)));
    // Only the language menu's names, which stay as they are in every language, are Cyrillic.
    QString rest = help;
    // Works on a copy and takes out these names wherever they occur, so that the search below sees
    // just the remaining text.
    for (const char* name : {"Язык / Language", "Как в системе / As the system", "Русский"}) {
        rest.remove(QString::fromUtf8(name));
    }
    // Looks for a character from the Cyrillic block, U+0400 to U+04FF. On failure the message
    // quotes 40 characters from the first one found, which is enough to locate it in the page.
    EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))))
        << rest.mid(rest.indexOf(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))), 40)
               .toStdString();
}

// The window's captions as the program's English translation has them.
TEST(EnglishHelpDocumentTest, NamesTheWindowsPartsAsTheEnglishWindowShowsThem) {
    const QString help = HelpText(KELVO_ENGLISH_HELP_DOCUMENT);
    // Has to come before the translate calls below, which look up the texts in the language chosen
    // at that moment.
    UseLanguage(Language::English);
    for (const char* text : {"Связь c платой",
                             "Порт:",
                             "Поиск",
                             "Обновление данных",
                             "Обновить",
                             "Параметры",
                             "АЦП",
                             "Порты",
                             "Светодиоды на KelvoM",
                             "ЖКИ",
                             "ЦАП",
                             "Выключен",
                             "Напряжение",
                             "Пила",
                             "Треугольник",
                             "Меандр",
                             "Помощь",
                             "О программе...",
                             "Выход",
                             "Значение",
                             "Минимум"}) {
        // When no translation is found, translate returns the source text. That is Russian here,
        // so a caption missing from the English translation shows up as a failure and is not
        // skipped.
        const QString english = QCoreApplication::translate("MainWindow", text);
        EXPECT_TRUE(help.contains(english)) << english.toStdString();
    }
    // These captions belong to a different translation context. The context is part of the lookup
    // key, so the same text asked for under MainWindow would not be found through this entry.
    for (const char* text :
         {"График АЦП", "Пауза", "Авто", "От 0 до опорного", "Сохранить CSV…", "Сохранить PNG…"}) {
        const QString english = QCoreApplication::translate("kelvo::AdcChartWindow", text);
        EXPECT_TRUE(help.contains(english)) << english.toStdString();
    }
    // The connection status has a context of its own too, and so cannot join either of the lists
    // above.
    EXPECT_TRUE(
        help.contains(QCoreApplication::translate("ConnectionStatus", "Плата не подключена")));
    EXPECT_TRUE(help.contains("help/en/index.htm"));
    // The language is shared by the whole process, so it is set back for the tests that follow.
    // The checks above are EXPECT and not ASSERT, so a failed one does not leave the test before
    // this line.
    UseLanguage(Language::Russian);
}

}  // namespace
}  // namespace kelvo
