// The help document as shipped: Russian, self-contained, and speaking of the window in the
// window's own words, so that a reader finds every control it names.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace kelvo {
namespace {

QString HelpText() {
    QFile file(QStringLiteral(KELVO_HELP_DOCUMENT));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

TEST(HelpDocumentTest, IsRussianHtmlWithNothingFromOutside) {
    const QString help = HelpText();
    ASSERT_FALSE(help.isEmpty());
    EXPECT_TRUE(help.contains(QStringLiteral("<html lang=\"ru\">")));
    EXPECT_TRUE(help.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    const QRegularExpression outside(
        QStringLiteral(R"((src|href)\s*=\s*"?\s*([a-z]+:|//)|<link|<script|@import|url\()"),
        QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(help.contains(outside)) << outside.match(help).captured().toStdString();
}

TEST(HelpDocumentTest, EveryInternalLinkHasItsTarget) {
    const QString help = HelpText();
    QRegularExpressionMatchIterator links =
        QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(help);
    ASSERT_TRUE(links.hasNext());
    while (links.hasNext()) {
        const QString target = links.next().captured(1);
        EXPECT_TRUE(help.contains(QStringLiteral("id=\"%1\"").arg(target))) << target.toStdString();
    }
}

// Captions, buttons, list items and messages exactly as the program shows them (the Latin "c"
// in "Связь c платой" included), and what a Linux user must be told.
TEST(HelpDocumentTest, NamesTheWindowsPartsAsTheWindowShowsThem) {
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
                             "help/index.htm"}) {
        EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text;
    }
}

}  // namespace
}  // namespace kelvo
