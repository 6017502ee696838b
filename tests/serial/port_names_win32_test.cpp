// Which device name Windows is asked for.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "port_names.h"

namespace kelvo {
namespace {

// Checks the name under which Windows is asked to open a port: COM names from 1 up gain the device
// prefix and upper case, while the other texts in the table pass unchanged.
struct DeviceNameCase {
    // Becomes part of the test's name, which allows only letters, digits and underscores, so the
    // port name itself could not serve.
    const char* row;
    const char* name;
    const char* device;
};

void PrintTo(const DeviceNameCase& c, std::ostream* out) {
    *out << c.row;
}

class DeviceNameTest : public ::testing::TestWithParam<DeviceNameCase> {};

TEST_P(DeviceNameTest, ComNamesGoThroughTheDeviceNamespace) {
    EXPECT_EQ(DeviceNameForPort(GetParam().name), GetParam().device);
}

// Windows opens COM10 and above only with the prefix. COM0 and COM01 do not count as COM names
// here and stay as given.
INSTANTIATE_TEST_SUITE_P(
    Names, DeviceNameTest,
    ::testing::Values(DeviceNameCase{"com1", "COM1", R"(\\.\COM1)"},
                      DeviceNameCase{"lower_case_com3", "com3", R"(\\.\COM3)"},
                      DeviceNameCase{"com10_and_above_reachable", "COM10", R"(\\.\COM10)"},
                      DeviceNameCase{"com255", "COM255", R"(\\.\COM255)"},
                      DeviceNameCase{"com0_as_given", "COM0", "COM0"},
                      DeviceNameCase{"leading_zero_as_given", "COM01", "COM01"},
                      DeviceNameCase{"device_path_as_given", R"(\\.\CNCA0)", R"(\\.\CNCA0)"},
                      DeviceNameCase{"other_name_as_given", "LPT1", "LPT1"},
                      DeviceNameCase{"empty_as_given", "", ""}),
    [](const auto& info) { return std::string(info.param.row); });

}  // namespace
}  // namespace kelvo
