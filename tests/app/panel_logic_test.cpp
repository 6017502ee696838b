// What the panels decide apart from the window: the register image and the bit boxes, the
// steps of the DAC level fields, and the LCD memo's displayed lines.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextOption>
#include <optional>

#include "lcd_lines.h"
#include "level_steps.h"
#include "qstring_printer.h"
#include "register_image.h"
#include "table_rows.h"
#include "text_conversions.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

// Row r maps to port r / 3 and register kind r % 3. Row 4, for example, gets the value 5, which
// must land as the second port's DDR, the second entry of the second group.
TEST(RegisterImage, RowsRunPortDdrPinPerPortFromBToE) {
    RegisterImage image;
    // Twelve distinct values make two swapped rows visible in the comparison.
    for (int row = 0; row < 12; ++row)
        SetRowRegister(image, row, static_cast<std::uint8_t>(row + 1));
    const RegisterImage expected{{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}};
    EXPECT_EQ(image, expected);
    for (int row = 0; row < 12; ++row) EXPECT_EQ(RowRegister(image, row), row + 1) << row;
}

struct BitsRow {
    const char* name;
    std::uint8_t value;
    RowBits bits;
};

class RegisterBitsTest : public ::testing::TestWithParam<BitsRow> {};

// Both directions are checked against the table, since a mirrored bit order in both functions
// would cancel out in a round trip.
TEST_P(RegisterBitsTest, LeftmostBoxIsBit7) {
    EXPECT_EQ(BitsOfRegister(GetParam().value), GetParam().bits);
    EXPECT_EQ(RegisterOfBits(GetParam().bits), GetParam().value);
}

// 0xA5 is 1010 0101, so bits 7, 5, 2 and 0 are set, which are boxes 1, 3, 6 and 8 counted from the
// left.
INSTANTIATE_TEST_SUITE_P(
    Values, RegisterBitsTest,
    ::testing::Values(BitsRow{"a5_checks_boxes_1_3_6_8", 0xA5, {1, 0, 1, 0, 0, 1, 0, 1}},
                      BitsRow{"zero_checks_none", 0x00, {}},
                      BitsRow{"bit_7_is_the_leftmost", 0x80, {1, 0, 0, 0, 0, 0, 0, 0}},
                      BitsRow{"bit_0_is_the_rightmost", 0x01, {0, 0, 0, 0, 0, 0, 0, 1}},
                      BitsRow{"all", 0xFF, {1, 1, 1, 1, 1, 1, 1, 1}}),
    RowName<BitsRow>);

TEST(RegisterBits, EveryValueComesBackFromItsBoxes) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        EXPECT_EQ(RegisterOfBits(BitsOfRegister(byte)), byte);
    }
}

struct StepRow {
    const char* name;
    QString text;
    int key;
    // std::nullopt means the key writes nothing, which differs from writing an unchanged level
    // such as "255".
    std::optional<QString> written;
};

class LevelStepTest : public ::testing::TestWithParam<StepRow> {};

TEST_P(LevelStepTest, WritesTheSteppedLevel) {
    EXPECT_EQ(SteppedLevelText(GetParam().text, GetParam().key), GetParam().written);
}

// The text is reduced to its low byte before the step, and the step then stops at 0 and 255. So
// 300 becomes 44 and steps to 45, 256 becomes 0 and stays there on Down, and -1 becomes 255 and
// stays there on Up. Stepping first would turn the last two into 255 and 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, LevelStepTest,
    ::testing::Values(StepRow{"up", "127", Qt::Key_Up, "128"},
                      StepRow{"down", "128", Qt::Key_Down, "127"},
                      StepRow{"up_stays_at_255", "255", Qt::Key_Up, "255"},
                      StepRow{"down_stays_at_0", "0", Qt::Key_Down, "0"},
                      StepRow{"empty_counts_as_0_up", "", Qt::Key_Up, "1"},
                      StepRow{"empty_counts_as_0_down", "", Qt::Key_Down, "0"},
                      StepRow{"300_is_its_low_byte_44", "300", Qt::Key_Up, "45"},
                      StepRow{"256_is_0", "256", Qt::Key_Down, "0"},
                      StepRow{"negative_is_its_low_byte", "-1", Qt::Key_Up, "255"},
                      StepRow{"leading_zeros_are_dropped", "007", Qt::Key_Up, "8"},
                      StepRow{"hexadecimal_text_converts", "$10", Qt::Key_Down, "15"},
                      StepRow{"other_key_writes_nothing", "5", Qt::Key_Left, std::nullopt},
                      StepRow{"other_key_leaves_a_bad_text_unread", "12a", Qt::Key_Backspace,
                              std::nullopt}),
    RowName<StepRow>);

// The text is all digits but exceeds the 32-bit integer range, so it must raise the error rather
// than be cut to a low byte.
TEST(LevelStep, AnArrowOnATextThatIsNoIntegerRaisesTheConversionError) {
    try {
        SteppedLevelText("99999999999", Qt::Key_Up);
        // Without this line the test would pass when nothing is thrown.
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.Message(), "'99999999999' is not a valid integer value");
    }
}

// A monospaced font and a width of exactly sixteen characters, like the LCD memo's.
class DisplayedLinesTest : public ::testing::Test {
  protected:
    DisplayedLinesTest() {
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::TypeWriter);
        font.setPixelSize(13);
        // Measured after the font is set up, as the advance depends on it. The extra half pixel
        // keeps rounding from pushing the sixteenth character down, yet is too little to admit a
        // seventeenth.
        width = QFontMetricsF(font).horizontalAdvance(QString(16, u'x')) + 0.5;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // Reads the option at each call, so a test can change the wrap mode first.
    QStringList Lines(const QString& text) const {
        return DisplayedLines(text, font, option, width);
    }

    QFont font;
    // Wraps at word boundaries, or anywhere in a word longer than a row, as a memo does.
    QTextOption option;
    qreal width = 0;
};

TEST_F(DisplayedLinesTest, EmptyTextHasNoLines) {
    EXPECT_EQ(Lines(""), QStringList());
}

// Just one trailing empty line is dropped: "Hi\n\n" keeps the empty line between its two breaks,
// and "\n" keeps the one before its break.
TEST_F(DisplayedLinesTest, AnEmptyLastLineDoesNotCount) {
    EXPECT_EQ(Lines("Hi"), QStringList{"Hi"});
    EXPECT_EQ(Lines("Hi\n"), QStringList{"Hi"});
    EXPECT_EQ(Lines("\n"), QStringList{""});
    // The outer parentheses are needed because the preprocessor would split the macro arguments at
    // the comma inside the braces.
    EXPECT_EQ(Lines("Hi\n\n"), (QStringList{"Hi", ""}));
}

TEST_F(DisplayedLinesTest, EmptyLinesInsideCount) {
    EXPECT_EQ(Lines("ab\n\nc"), (QStringList{"ab", "", "c"}));
}

// Sixteen characters fill a row exactly without adding an empty one, and 33 split into 16, 16 and
// 1.
TEST_F(DisplayedLinesTest, ALongLineGivesOneLinePerRow) {
    EXPECT_EQ(Lines(QString(16, u'a')), QStringList{QString(16, u'a')});
    EXPECT_EQ(Lines(QString(17, u'a')), (QStringList{QString(16, u'a'), "a"}));
    EXPECT_EQ(Lines(QString(33, u'a')), (QStringList{QString(16, u'a'), QString(16, u'a'), "a"}));
}

// "Kelvo board LCD " is exactly 16 characters with its space, so "example" moves down whole. A
// line break, unlike that space, does not appear in the returned lines.
TEST_F(DisplayedLinesTest, WordsWrapWholeWithTheSpaceAtTheEndOfTheUpperRow) {
    EXPECT_EQ(Lines("Kelvo board LCD example"), (QStringList{"Kelvo board LCD ", "example"}));
    EXPECT_EQ(Lines("Kelvo board\nLCD example"), (QStringList{"Kelvo board", "LCD example"}));
}

TEST_F(DisplayedLinesTest, WithoutWrappingALongLineStaysOne) {
    // Each test gets a fresh fixture, so this change does not reach the others.
    option.setWrapMode(QTextOption::NoWrap);
    EXPECT_EQ(Lines(QString(20, u'a')), QStringList{QString(20, u'a')});
}

}  // namespace
}  // namespace kelvo
