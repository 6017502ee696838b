// The Wine tests' entry: refuses to run where Wine could reach a serial device of the machine
// or lacks its own fonts, makes the prefix once for every test, and stops its server at the end.

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "wine_session.h"

namespace {

// Debian's fonts-wine: the faces that Windows programs ask for by name, as Windows has them.
// Without them the windows under test would be drawn in faces that no Windows offers.
constexpr const char* kWineDialogFace = "/usr/share/wine/fonts/tahoma.ttf";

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
    if (!std::filesystem::exists(kWineDialogFace)) {
        std::fprintf(stderr, "wine_tests: %s is missing; run scripts/setup-debian.sh\n",
                     kWineDialogFace);
        return 1;
    }
    ::testing::AddGlobalTestEnvironment(new WineEnvironment);
    return RUN_ALL_TESTS();
}
