/*
 * Checks how typed text becomes integers, decimals and field values, and which texts are refused.
 * Tables of rows feed paired parameterised tests: one compares the converted value, the other
 * expects a ConversionError that quotes the text. The last tests cover the field readers, which
 * give an empty text a default and narrow the result to single precision or a byte. The decimal
 * separator is passed in throughout, so no row depends on the machine's locale.
 */
#include "text_conversions.h"

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>

#include "qstring_printer.h"
#include "table_rows.h"

namespace kelvo {
namespace {

// The name only labels the test. GoogleTest wants such labels unique within a suite and made of
// ASCII letters, digits and underscores.
struct IntegerRow {
    const char* name;
    QString text;
    std::int32_t value;
};

class IntegerConversion : public testing::TestWithParam<IntegerRow> {};

TEST_P(IntegerConversion, Converts) {
    EXPECT_EQ(TextToInteger(GetParam().text), GetParam().value);
}

// Leading blanks may be followed either by an optional sign and decimal digits, or by $ or 0x and
// hex digits: $3E8 is 3 × 256 + 14 × 16 + 8 = 1000. The row with many zeros shows that the value
// decides about overflow, not the number of digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerConversion,
    testing::Values(IntegerRow{"plain", "1000", 1000}, IntegerRow{"zero", "0", 0},
                    IntegerRow{"leading_zeros", "007", 7},
                    IntegerRow{"many_leading_zeros", "000000000000000000000000042", 42},
                    IntegerRow{"leading_blanks", "   42", 42}, IntegerRow{"plus", "+7", 7},
                    IntegerRow{"minus", "-5", -5}, IntegerRow{"minus_zero", "-0", 0},
                    IntegerRow{"blanks_then_sign", "  -12", -12},
                    IntegerRow{"dollar_hex", "$3E8", 1000}, IntegerRow{"0x_hex", "0x3E8", 1000},
                    IntegerRow{"lower_case_hex_digits", "0x3e8", 1000},
                    IntegerRow{"blanks_then_hex", "  $ff", 255},
                    IntegerRow{"largest", "2147483647", std::numeric_limits<std::int32_t>::max()},
                    IntegerRow{"smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
                    IntegerRow{"largest_hex", "$7FFFFFFF",
                               std::numeric_limits<std::int32_t>::max()},
                    IntegerRow{"hex_zero", "0x0", 0}),
    RowName<IntegerRow>);

struct FailingRow {
    const char* name;
    QString text;
};

class IntegerConversionFails : public testing::TestWithParam<FailingRow> {};

TEST_P(IntegerConversionFails, WithTheTextInTheMessage) {
    const QString text = GetParam().text;
    try {
        TextToInteger(text);
        // Reached only if nothing was thrown; without it a text that converts would pass the test
        // unchecked.
        ADD_FAILURE() << "converted";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.Message(), "'" + text + "' is not a valid integer value");
    }
}

// Hex does not wrap into the negative half: $80000000 is 2147483648, one above the largest value,
// and is refused. A sign and a hex prefix exclude each other. The NUL row gives its length of 3
// explicitly, as otherwise the string would end at the NUL and be a valid 5. The Arabic-Indic
// digit catches a digit check that goes by Unicode, as QChar::isDigit does.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerConversionFails,
    testing::Values(
        FailingRow{"empty", ""}, FailingRow{"only_blanks", "   "},
        FailingRow{"trailing_blank", "5 "}, FailingRow{"blank_after_sign", "- 5"},
        FailingRow{"tab_is_no_blank", "\t5"}, FailingRow{"lone_plus", "+"},
        FailingRow{"lone_minus", "-"}, FailingRow{"two_signs", "--5"}, FailingRow{"letter", "a"},
        FailingRow{"hex_digit_without_prefix", "1A"}, FailingRow{"decimal_point", "1.5"},
        FailingRow{"decimal_comma", "1,5"}, FailingRow{"just_above_largest", "2147483648"},
        FailingRow{"just_below_smallest", "-2147483649"},
        FailingRow{"far_too_many_digits", "99999999999999999999999"},
        FailingRow{"hex_above_largest", "$80000000"}, FailingRow{"hex_all_ones", "$FFFFFFFF"},
        FailingRow{"sign_before_dollar", "-$10"}, FailingRow{"sign_before_0x", "+0x10"},
        FailingRow{"bare_dollar", "$"}, FailingRow{"bare_0x", "0x"},
        FailingRow{"upper_case_0X", "0X10"}, FailingRow{"x_without_zero", "x10"},
        FailingRow{"zeros_before_0x", "00x10"}, FailingRow{"arabic_indic_digit", "\u0663"},
        FailingRow{"cyrillic", "пять"}, FailingRow{"nul_inside", QString::fromUtf16(u"5\0x", 3)}),
    RowName<FailingRow>);

// The value is a long double because a double ends near 1.8e308 and could not hold the 1e4000 row.
struct DecimalRow {
    const char* name;
    QString text;
    char16_t separator;
    long double value;
};

class DecimalConversion : public testing::TestWithParam<DecimalRow> {};

TEST_P(DecimalConversion, Converts) {
    const long double value = TextToDecimal(GetParam().text, GetParam().separator);
    EXPECT_EQ(value, GetParam().value);
    // Minus zero compares equal to zero, so the line above would not notice a lost sign.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().value));
}

// A separator alone is enough of a number, so ",e3" is 0, and an exponent without digits counts as
// absent, so "5E-" is 5. Underflow is no error: -0,001e-4999 is -1e-5002, below the smallest
// extended value of about 3.6e-4951, and gives minus zero. The rows need a long double with the
// range of the 80-bit x87 format; in a 64-bit one the literal 1e4000L would not fit.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalConversion,
    testing::Values(DecimalRow{"whole", "5", u',', 5}, DecimalRow{"comma", "2,56", u',', 2.56L},
                    DecimalRow{"point_under_point_locale", "2.56", u'.', 2.56L},
                    DecimalRow{"lone_separator", ",", u',', 0},
                    DecimalRow{"lone_point", ".", u'.', 0},
                    DecimalRow{"trailing_separator", "5,", u',', 5},
                    DecimalRow{"leading_separator", ",5", u',', 0.5L},
                    DecimalRow{"blanks_around", "  1,5  ", u',', 1.5L},
                    DecimalRow{"minus", "-1,5", u',', -1.5L}, DecimalRow{"plus", "+3", u',', 3},
                    DecimalRow{"minus_separator", "-,", u',', -0.0L},
                    DecimalRow{"exponent", "1,5E3", u',', 1500},
                    DecimalRow{"lower_case_negative_exponent", "25e-1", u',', 2.5L},
                    DecimalRow{"exponent_with_plus", "1e+2", u',', 100},
                    DecimalRow{"exponent_without_digits", "5e", u',', 5},
                    DecimalRow{"exponent_with_only_a_sign", "5E-", u',', 5},
                    DecimalRow{"separator_then_exponent", ",e3", u',', 0},
                    DecimalRow{"beyond_double_within_extended", "1e4000", u',', 1e4000L},
                    DecimalRow{"too_small_is_zero", "1e-5000", u',', 0},
                    DecimalRow{"negative_too_small_is_minus_zero", "-0,001e-4999", u',', -0.0L},
                    DecimalRow{"zero_with_huge_exponent", "0e99999", u',', 0}),
    RowName<DecimalRow>);

struct FailingDecimalRow {
    const char* name;
    QString text;
    char16_t separator;
};

class DecimalConversionFails : public testing::TestWithParam<FailingDecimalRow> {};

TEST_P(DecimalConversionFails, WithTheTextInTheMessage) {
    const QString text = GetParam().text;
    try {
        TextToDecimal(text, GetParam().separator);
        ADD_FAILURE() << "converted";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.Message(), "'" + text + "' is not a valid floating point value");
    }
}

// Overflow is an error, unlike underflow: extended precision ends near 1.2e4932, so 1e5000 fails,
// whether written with an exponent or as 1 and 5000 zeros. The separator not in force is refused
// rather than skipped as grouping. "e5" has neither digit nor separator before the exponent, which
// sets it apart from ",e3".
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalConversionFails,
    testing::Values(FailingDecimalRow{"empty", "", u','},
                    FailingDecimalRow{"only_blanks", "   ", u','},
                    FailingDecimalRow{"point_under_comma_locale", "1.5", u','},
                    FailingDecimalRow{"comma_under_point_locale", "1,5", u'.'},
                    FailingDecimalRow{"two_separators", "1,5,5", u','},
                    FailingDecimalRow{"lone_sign", "-", u','},
                    FailingDecimalRow{"sign_after_blank_inside", "- 1", u','},
                    FailingDecimalRow{"blank_inside", "1 5", u','},
                    FailingDecimalRow{"letters", "abc", u','},
                    FailingDecimalRow{"exponent_alone", "e5", u','},
                    FailingDecimalRow{"nul_inside", QString::fromUtf16(u"1,5\0x", 5), u','},
                    FailingDecimalRow{"two_exponent_signs", "1e--5", u','},
                    FailingDecimalRow{"hex", "$10", u','},
                    FailingDecimalRow{"too_large_for_extended", "1e5000", u','},
                    FailingDecimalRow{"many_digits_too_large", "1" + QString(5000, u'0'), u','},
                    FailingDecimalRow{"cyrillic", "два", u','}),
    RowName<FailingDecimalRow>);

// Caught as std::runtime_error to hold ConversionError to that base, whose what() must carry the
// message in UTF-8. The leading blank stays in the quoted text although the conversion itself
// skips blanks there.
TEST(ConversionError, MessagesCarryTheTextAsTyped) {
    try {
        TextToInteger(" 1a ");
        ADD_FAILURE() << "converted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "' 1a ' is not a valid integer value");
    }
    try {
        TextToDecimal("два,5", u',');
        ADD_FAILURE() << "converted";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), "'два,5' is not a valid floating point value");
    }
}

// The conversions refuse an empty text; the readers turn it into 5 V for the reference and 0 for
// the supply and the level.
TEST(FieldReaders, EmptyFieldsTakeTheirDefaults) {
    EXPECT_EQ(ReferenceVoltage("", u','), 5.0f);
    EXPECT_EQ(SupplyVoltage("", u','), 0.0f);
    EXPECT_EQ(DacLevel(""), 0);
}

// The expected values are float literals because 2.56f and 2.56 are different numbers. 1e39
// converts in extended precision but exceeds the largest float, about 3.4e38, and becomes infinity
// without an exception.
TEST(FieldReaders, VoltagesAreHeldInSinglePrecision) {
    EXPECT_EQ(ReferenceVoltage("2,56", u','), 2.56f);
    EXPECT_EQ(SupplyVoltage("99,995", u','), 99.995f);
    EXPECT_EQ(ReferenceVoltage("1e39", u','), std::numeric_limits<float>::infinity());
}

// Levels outside 0 to 255 are cut, not refused: 300 is 0x12C, whose low byte 0x2C is 44, and -1
// ends in 0xFF.
TEST(FieldReaders, DacLevelsKeepTheLowByte) {
    EXPECT_EQ(DacLevel("255"), 255);
    EXPECT_EQ(DacLevel("300"), 44);
    EXPECT_EQ(DacLevel("-1"), 255);
    EXPECT_EQ(DacLevel("$1FF"), 255);
}

// Only a text of length zero gets the default. 99999999999 fails the 32-bit range, so its low byte
// is never used.
TEST(FieldReaders, BlankOrWrongTextsAreNotTakenForEmpty) {
    EXPECT_THROW(ReferenceVoltage(" ", u','), ConversionError);
    EXPECT_THROW(SupplyVoltage("5.0", u','), ConversionError);
    EXPECT_THROW(DacLevel(" "), ConversionError);
    EXPECT_THROW(DacLevel("99999999999"), ConversionError);
}

}  // namespace
}  // namespace kelvo
