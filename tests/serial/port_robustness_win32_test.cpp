// Ports that do not open on Windows, and a stray setting that names a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "com_port.h"
#include "failed_port_transfers.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

class PortThatDoesNotOpen : public ::testing::TestWithParam<const char*> {};

TEST_P(PortThatDoesNotOpen, FailsEveryTransferAtOnce) {
    ComPort port;
    EXPECT_FALSE(OpenComPort(port, GetParam()));
    EXPECT_EQ(port.handle, kInvalidHandle);
    ExpectEveryTransferFails(port);
    EXPECT_FALSE(CloseComPort(port));
    EXPECT_FALSE(CloseComPort(port));
}

// No machine has a COM250; the others name nothing at all.
INSTANTIATE_TEST_SUITE_P(Names, PortThatDoesNotOpen,
                         ::testing::Values("", "COM250", "com250", R"(\\.\COM250)", "NOPORT", "COM",
                                           R"(C:\no\such\folder\device)"));

// What Windows says of ports that do not exist: not there, not held by anyone.
TEST(PortRobustness, OpeningSaysThatAMissingPortIsMissing) {
    for (const char* name : {"COM250", R"(\\.\COM250)", R"(C:\no\such\folder\device)"}) {
        ComPort port;
        OpenFailure why;
        EXPECT_FALSE(OpenComPort(port, name, why));
        EXPECT_EQ(why.fault, OpenFault::kMissing) << name << ": " << why.system_words;
        CloseComPort(port);
    }
}

TEST(PortRobustness, RegularFileIsRefusedAndLeftUnchanged) {
    const fs::path file = fs::temp_directory_path() / "kelvo-not-a-port.bin";
    const std::string content = "board commands must never land here\n";
    std::ofstream(file, std::ios::binary) << content;
    ComPort port;
    OpenFailure why;
    EXPECT_FALSE(OpenComPort(port, file.string(), why));
    EXPECT_EQ(why.fault, OpenFault::kNotSerial);
    ExpectEveryTransferFails(port);
    CloseComPort(port);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    in.close();
    fs::remove(file);
}

TEST(PortRobustness, FolderIsRefused) {
    ComPort port;
    EXPECT_FALSE(OpenComPort(port, fs::temp_directory_path().string()));
    ExpectEveryTransferFails(port);
    CloseComPort(port);
}

}  // namespace
}  // namespace kelvo
