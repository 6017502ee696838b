/*
 * Checks the texts shown for codes, registers and voltages. Hex texts are compared directly, and
 * voltage texts first from given floats. The ADC and DAC tables then run the whole path: typed
 * text is converted, scaled to volts and formatted, so their results also depend on the precision
 * kept at each step.
 */
#include "text_formats.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <limits>

#include "qstring_printer.h"
#include "table_rows.h"
#include "text_conversions.h"
#include "voltages.h"

namespace kelvo {
namespace {

// Three digits are a minimum, not a limit: 0x3FF, the full scale of 1023, fits them exactly, while
// 0x1000 keeps its fourth.
TEST(HexText, AdcCodesHaveAtLeastThreeDigits) {
    EXPECT_EQ(AdcCodeText(0), "0x000");
    EXPECT_EQ(AdcCodeText(0x200), "0x200");
    EXPECT_EQ(AdcCodeText(0x3FF), "0x3FF");
    EXPECT_EQ(AdcCodeText(0xABC), "0xABC");
    EXPECT_EQ(AdcCodeText(0x1000), "0x1000");
    EXPECT_EQ(AdcCodeText(0xFFFF), "0xFFFF");
}

TEST(HexText, RegistersHaveTwoDigits) {
    EXPECT_EQ(RegisterText(0), "0x00");
    EXPECT_EQ(RegisterText(0x0F), "0x0F");
    EXPECT_EQ(RegisterText(0xA5), "0xA5");
    EXPECT_EQ(RegisterText(0xFF), "0xFF");
}

// The second argument only pads with zeros; it never cuts digits off.
TEST(HexText, WiderValuesKeepAllDigits) {
    EXPECT_EQ(HexText(0xDEADBEEF, 2), "0xDEADBEEF");
    EXPECT_EQ(HexText(0x5, 4), "0x0005");
}

// Since volts is a float, a row tests the float nearest to its literal: 99.995f lies slightly
// above 99.995 and so rounds up.
struct VoltageRow {
    const char* name;
    float volts;
    const char* text;
};

class VoltageTextUnderComma : public testing::TestWithParam<VoltageRow> {};

TEST_P(VoltageTextUnderComma, Shows) {
    EXPECT_EQ(VoltageText(GetParam().volts, u','), QString::fromUtf8(GetParam().text));
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// At most four significant digits and two decimals survive, and dropped decimals are shown as
// zeros: 999.94 becomes 999.9, then "999,90". From 9999.5 on, the form is a mantissa with three
// decimals and an exponent. Rounding must happen once: 1.2345 taken to 1.235 first would end as
// 1,24. 0.125, 1234.5 and 12345 are exact in binary, so they are true ties and catch rounding to
// even. The sign is settled after rounding, hence no "-0,00".
INSTANTIATE_TEST_SUITE_P(
    Values, VoltageTextUnderComma,
    testing::Values(VoltageRow{"zero", 0.0f, "0,00 V"},
                    VoltageRow{"two_and_a_half", 2.5f, "2,50 V"},
                    VoltageRow{"below_one_keeps_two_decimals", 0.1234f, "0,12 V"},
                    VoltageRow{"exact_half_rounds_away_from_zero", 0.125f, "0,13 V"},
                    VoltageRow{"rounded_once_not_first_to_four_digits", 1.2345f, "1,23 V"},
                    VoltageRow{"rounded_once_below_one", 0.12499f, "0,12 V"},
                    VoltageRow{"just_below_the_next_digit", 99.994f, "99,99 V"},
                    VoltageRow{"rounds_across_a_digit", 99.995f, "100,00 V"},
                    VoltageRow{"three_integer_digits_keep_one_decimal", 999.94f, "999,90 V"},
                    VoltageRow{"rounds_across_to_four_integer_digits", 999.95f, "1000,00 V"},
                    VoltageRow{"four_integer_digits_keep_none", 1234.4f, "1234,00 V"},
                    VoltageRow{"four_integer_digits_half_rounds_up", 1234.5f, "1235,00 V"},
                    VoltageRow{"largest_fixed", 9999.4f, "9999,00 V"},
                    VoltageRow{"rounds_across_to_five_digits", 9999.5f, "1,000E4 V"},
                    VoltageRow{"five_digits_exact_half", 12345.0f, "1,235E4 V"},
                    VoltageRow{"six_digits", 123449.0f, "1,234E5 V"},
                    VoltageRow{"near_the_float_limit", 3e38f, "3,000E38 V"},
                    VoltageRow{"negative", -2.5f, "-2,50 V"},
                    VoltageRow{"negative_half_rounds_away_from_zero", -0.125f, "-0,13 V"},
                    VoltageRow{"negative_large", -12345.0f, "-1,235E4 V"},
                    VoltageRow{"negative_rounding_to_zero_has_no_sign", -0.001f, "0,00 V"},
                    VoltageRow{"minus_zero_has_no_sign", -0.0f, "0,00 V"},
                    VoltageRow{"infinity", kInfinity, "inf V"},
                    VoltageRow{"minus_infinity", -kInfinity, "-inf V"},
                    VoltageRow{"not_a_number", std::numeric_limits<float>::quiet_NaN(), "nan V"}),
    RowName<VoltageRow>);

// Both the fixed and the exponent form have to use the separator.
TEST(VoltageText, UsesTheSeparatorItIsGiven) {
    EXPECT_EQ(VoltageText(2.5f, u'.'), "2.50 V");
    EXPECT_EQ(VoltageText(12345.0f, u'.'), "1.235E4 V");
}

// The reference is kept as typed text, so the default for an empty field and the narrowing to
// float are tested along with the scaling.
struct AdcRow {
    const char* name;
    std::uint16_t code;
    const char* reference;
    const char* text;
};

class AdcVoltageText : public testing::TestWithParam<AdcRow> {};

TEST_P(AdcVoltageText, Shows) {
    const float reference = ReferenceVoltage(QString::fromUtf8(GetParam().reference), u',');
    EXPECT_EQ(VoltageText(AdcVolts(GetParam().code, reference), u','),
              QString::fromUtf8(GetParam().text));
}

// Volts are code × reference / 1023, so 512 at 5 V is 2.5024 and shows 2,50. Codes above 1023 are
// scaled on, not clamped: 65535 gives about 320.31, which keeps one decimal and shows 320,30.
INSTANTIATE_TEST_SUITE_P(
    Codes, AdcVoltageText,
    testing::Values(
        AdcRow{"code_0", 0, "5", "0,00 V"}, AdcRow{"code_512", 512, "5", "2,50 V"},
        AdcRow{"code_1023", 1023, "5", "5,00 V"},
        AdcRow{"empty_reference_is_5", 1023, "", "5,00 V"},
        AdcRow{"internal_reference", 1023, "2,56", "2,56 V"},
        AdcRow{"code_above_full_scale", 2046, "5", "10,00 V"},
        AdcRow{"largest_code", 65535, "5", "320,30 V"},
        AdcRow{"reference_rounding_across_a_digit", 1023, "99,995", "100,00 V"},
        // 825 × 0,031 / 1023 is 0,025 in decimal; only the extended product, rounded to single
        // precision, lands above it. A single-precision computation shows 0,02 V.
        AdcRow{"computed_in_extended_precision", 825, "0,031", "0,03 V"},
        AdcRow{"negative_reference", 512, "-5", "-2,50 V"},
        AdcRow{"large_reference", 1023, "123456", "1,235E5 V"},
        AdcRow{"reference_beyond_single_precision", 1, "1e39", "inf V"}),
    RowName<AdcRow>);

struct DacRow {
    const char* name;
    const char* level;
    const char* supply;
    const char* text;
};

class DacVoltageText : public testing::TestWithParam<DacRow> {};

// Supply and level pass through their field readers first, so the level is already reduced to a
// byte when it is scaled.
TEST_P(DacVoltageText, Shows) {
    const float supply = SupplyVoltage(QString::fromUtf8(GetParam().supply), u',');
    const std::uint8_t level = DacLevel(QString::fromUtf8(GetParam().level));
    EXPECT_EQ(VoltageText(DacVolts(level, supply), u','), QString::fromUtf8(GetParam().text));
}

// Full scale is 255, not 256: 128 × 5 / 255 is 2.5098 and shows 2,51. The typed 300 arrives as 44,
// and 44 × 5 / 255 is 0.8627.
INSTANTIATE_TEST_SUITE_P(
    Levels, DacVoltageText,
    testing::Values(DacRow{"level_0", "0", "5", "0,00 V"},
                    DacRow{"level_128", "128", "5", "2,51 V"},
                    DacRow{"level_255", "255", "5", "5,00 V"},
                    DacRow{"level_300_is_its_low_byte_44", "300", "5", "0,86 V"},
                    DacRow{"empty_level_is_0", "", "5", "0,00 V"},
                    DacRow{"empty_supply_is_0", "255", "", "0,00 V"},
                    DacRow{"supply_rounding_across_a_digit", "255", "99,995", "100,00 V"},
                    // 165 × 0,085 / 255 is 0,055 in decimal, as in the ADC case above.
                    DacRow{"computed_in_extended_precision", "165", "0,085", "0,05 V"},
                    DacRow{"negative_supply", "255", "-5", "-5,00 V"},
                    DacRow{"large_supply", "255", "50000", "5,000E4 V"}),
    RowName<DacRow>);

}  // namespace
}  // namespace kelvo
