/*
 * Checks the filters that pass, replace or discard each typed character, and that the separator
 * they put in is one the conversions accept under the current locale.
 */
#include "typed_input.h"

#include <gtest/gtest.h>

#include <QString>

#include "qstring_printer.h"
#include "text_conversions.h"

namespace kelvo {
namespace {

constexpr QChar kBackspace(8);
// A filter returns this character in place of a key that must not reach the field.
constexpr QChar kDiscarded(0);

TEST(VoltageKeyFilter, PointAndCommaBecomeTheSeparator) {
    EXPECT_EQ(VoltageKeyFilter(u'.', u','), u',');
    EXPECT_EQ(VoltageKeyFilter(u',', u','), u',');
    EXPECT_EQ(VoltageKeyFilter(u'.', u'.'), u'.');
    EXPECT_EQ(VoltageKeyFilter(u',', u'.'), u'.');
}

// The filter is narrower than the conversion: signs and e are discarded here, though TextToDecimal
// accepts "-1,5" and "1,5E3".
TEST(VoltageKeyFilter, DigitsAndBackspacePassAndTheRestIsDiscarded) {
    for (const QChar digit : QStringLiteral("0123456789")) {
        EXPECT_EQ(VoltageKeyFilter(digit, u','), digit);
    }
    EXPECT_EQ(VoltageKeyFilter(kBackspace, u','), kBackspace);
    for (const QChar other : QStringLiteral("a-+ eE\r\t\x7fж\u0663")) {
        // Printed as a number because a carriage return or tab would be unreadable in the failure
        // message.
        EXPECT_EQ(VoltageKeyFilter(other, u','), kDiscarded) << int{other.unicode()};
    }
}

TEST(LevelKeyFilter, OnlyDigitsAndBackspacePass) {
    for (const QChar digit : QStringLiteral("0123456789")) {
        EXPECT_EQ(LevelKeyFilter(digit), digit);
    }
    EXPECT_EQ(LevelKeyFilter(kBackspace), kBackspace);
    for (const QChar other : QStringLiteral(".,-+$xa \r")) {
        EXPECT_EQ(LevelKeyFilter(other), kDiscarded) << int{other.unicode()};
    }
}

TEST(InternalReference, IsWrittenWithTheGivenSeparator) {
    EXPECT_EQ(InternalReferenceText(u','), "2,56");
    EXPECT_EQ(InternalReferenceText(u'.'), "2.56");
}

// This test runs once under a comma locale and once under a point locale (see CMakeLists.txt):
// the separator follows the locale, and the program's own texts convert under either.
TEST(RegionalSeparator, FollowsTheLocaleAndTheProgramsTextsConvertUnderIt) {
    // Any LC_ALL other than ru_RU, unset included, is expected to mean a point.
    const bool comma_locale = qEnvironmentVariable("LC_ALL").startsWith("ru_RU");
    const QChar separator = RegionalDecimalSeparator();
    EXPECT_EQ(separator, comma_locale ? u',' : u'.');

    EXPECT_EQ(ReferenceVoltage(InternalReferenceText(separator), separator), 2.56f);
    // The typed point becomes the separator, giving "3,3" or "3.3", and either must read as 3.3.
    const QString typed = QStringLiteral("3") + VoltageKeyFilter(u'.', separator) + "3";
    EXPECT_EQ(SupplyVoltage(typed, separator), 3.3f);
}

}  // namespace
}  // namespace kelvo
