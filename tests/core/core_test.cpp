// The Qt-free side of the panels' texts, the register image and the board's vocabulary; the
// window's own tests run the whole voltage table through its QString wrappers.

#include <gtest/gtest.h>

#include "board_vocabulary.h"
#include "register_image.h"
#include "value_text.h"
#include "voltages.h"

namespace kelvo {
namespace {

TEST(VoltageNumberText, IsTheVoltageTextWithoutItsUnit) {
    EXPECT_EQ(core::VoltageNumberText(2.5f, "."), "2.50");
    EXPECT_EQ(core::VoltageText(2.5f, "."), "2.50 V");
    EXPECT_EQ(core::VoltageNumberText(99.995f, ","), "100,00");
    EXPECT_EQ(core::VoltageNumberText(12345.0f, ","), "1,235E4");
    EXPECT_EQ(core::VoltageNumberText(-0.001f, ","), "0,00");
}

TEST(VoltageText, TakesASeparatorOfSeveralBytes) {
    // U+066B, the Arabic decimal separator, two bytes in UTF-8.
    EXPECT_EQ(core::VoltageText(1.25f, "\u066B"), "1\u066B25 V");
}

TEST(InternalReferenceText, IsTwoPointFiftySix) {
    EXPECT_EQ(core::InternalReferenceText(","), "2,56");
    EXPECT_EQ(core::InternalReferenceText("."), "2.56");
}

TEST(TimeOfDayText, IsHoursMinutesSecondsWithTwoDigitsEach) {
    EXPECT_EQ(core::TimeOfDayText(0), "00:00:00");
    EXPECT_EQ(core::TimeOfDayText(3723), "01:02:03");
    EXPECT_EQ(core::TimeOfDayText(24 * 3600 - 1), "23:59:59");
}

TEST(IsKelvoIdentity, WantsTheCapitalsKvFirst) {
    EXPECT_TRUE(IsKelvoIdentity("KV"));
    EXPECT_TRUE(IsKelvoIdentity("KV-M v2.1"));
    EXPECT_FALSE(IsKelvoIdentity("kv"));
    EXPECT_FALSE(IsKelvoIdentity("K"));
    EXPECT_FALSE(IsKelvoIdentity(""));
    EXPECT_FALSE(IsKelvoIdentity("xKV"));
}

TEST(ImageRegister, CountsPortDdrPinRunsFromBToE) {
    RegisterImage image{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    for (int index = 0; index < 12; ++index) EXPECT_EQ(ImageRegister(image, index), index + 1);
    ImageRegister(image, 5) = 0xAA;  // DDRC
    EXPECT_EQ(image.ddr[1], 0xAA);
}

// A row's name is that of the register whose value the row shows.
TEST(RowRegisterName, NamesTheRegisterOfTheRow) {
    RegisterImage image;
    for (int index = 0; index < 12; ++index) {
        ImageRegister(image, index) = static_cast<std::uint8_t>(index);
    }
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(RowRegisterName(row), kRegisterNames[RowRegister(image, row)]) << row;
    }
    EXPECT_EQ(RowRegisterName(0), "PORTB");
    EXPECT_EQ(RowRegisterName(1), "DDRB");
    EXPECT_EQ(RowRegisterName(5), "PINC");
    EXPECT_EQ(RowRegisterName(11), "PINE");
}

TEST(AdcVolts, FullScaleIsTheReference) {
    EXPECT_EQ(core::VoltageText(AdcVolts(1023, 5.0f), "."), "5.00 V");
    EXPECT_EQ(core::VoltageText(DacVolts(255, 5.0f), "."), "5.00 V");
}

}  // namespace
}  // namespace kelvo
