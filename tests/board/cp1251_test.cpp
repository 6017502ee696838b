/*
 * Checks the conversion between UTF-8 and Windows-1251 in both directions: single bytes there and
 * back, input without a counterpart, and a long text.
 */
#include "cp1251.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(Cp1251, EveryDefinedByteSurvivesTheRoundTrip) {
    for (int value = 1; value < 256; ++value) {
        if (value == 0x98) continue;  // the one byte Windows-1251 leaves undefined
        const std::string byte(1, static_cast<char>(value));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(byte)), byte) << value;
    }
}

// A well-formed character counts once whatever its length: the three UTF-8 bytes of 日 give a
// single mark.
TEST(Cp1251, WhatCannotBeConvertedBecomesOneQuestionMarkEach) {
    EXPECT_EQ(Utf8ToCp1251("x日本y"), "x??y");
    EXPECT_EQ(Utf8ToCp1251("😀"), "?");
    EXPECT_EQ(Utf8ToCp1251("äé"), "??") << "no best-fit stand-ins";
    EXPECT_EQ(Utf8ToCp1251("a\xFF"
                           "b"),
              "a?b")
        << "malformed UTF-8";
    EXPECT_EQ(Utf8ToCp1251("cut\xD0"), "cut?") << "sequence cut short at the end";
    EXPECT_EQ(Cp1251ToUtf8("a\x98"
                           "b"),
              "a?b");
}

TEST(Cp1251, LongTextsConvertWhole) {
    std::string text;
    // Ж takes two bytes in UTF-8, so 1000 bytes go in and 500 come out.
    for (int i = 0; i < 500; ++i) text += "Ж";
    EXPECT_EQ(Utf8ToCp1251(text), std::string(500, '\xC6'));
}

}  // namespace
}  // namespace kelvo
