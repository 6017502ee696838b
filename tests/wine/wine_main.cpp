// The Wine tests' entry: refuses to run where Wine could reach a serial device of the machine,
// makes the prefix once for every test, and stops its server at the end.

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

#include "wine_session.h"

namespace {

class WineEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        try {
            kelvo::testing::WineSession::Start(KELVO_WINE_FOLDER, KELVO_WINE_ON_SCREEN != 0);
        } catch (const std::exception& error) {
            FAIL() << error.what();
        }
    }
    void TearDown() override { kelvo::testing::WineSession::Stop(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const auto devices = kelvo::testing::SerialDevicesInDev();
    if (!devices.empty()) {
        std::fprintf(stderr,
                     "wine_tests: /dev holds serial devices (%s ...), which Wine would take for "
                     "COM ports; run me through scripts/private-dev.sh\n",
                     devices.front().c_str());
        return 1;
    }
    ::testing::AddGlobalTestEnvironment(new WineEnvironment);
    return RUN_ALL_TESTS();
}
