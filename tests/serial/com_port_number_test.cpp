// Which names are COM port names, on every system.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "port_names.h"

namespace kelvo {
namespace {

// An empty number means that the name must be refused.
struct NumberCase {
    const char* name;
    std::optional<int> number;
};

// GoogleTest finds this by the type's namespace, so it must stay beside NumberCase; without it a
// failure would print the case as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class ComPortNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ComPortNumberTest, ReadsComNamesInAnyCase) {
    EXPECT_EQ(ComPortNumber(GetParam().name), GetParam().number) << GetParam().name;
}

// Numbers start at 1 and take no leading zero, sign, space or trailing text. COM99999999999 does
// not fit an int and must give no number, not a wrapped one.
INSTANTIATE_TEST_SUITE_P(
    Names, ComPortNumberTest,
    ::testing::Values(NumberCase{"COM1", 1}, NumberCase{"com3", 3}, NumberCase{"Com8", 8},
                      NumberCase{"COM12", 12}, NumberCase{"COM0", std::nullopt},
                      NumberCase{"COM01", std::nullopt}, NumberCase{"COM", std::nullopt},
                      NumberCase{"COM1x", std::nullopt}, NumberCase{" COM1", std::nullopt},
                      NumberCase{"COM1 ", std::nullopt}, NumberCase{"COM+1", std::nullopt},
                      NumberCase{"COM-1", std::nullopt}, NumberCase{"LPT1", std::nullopt},
                      NumberCase{"COM99999999999", std::nullopt}, NumberCase{"", std::nullopt}));

}  // namespace
}  // namespace kelvo
