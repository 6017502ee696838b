// Ports that do not open on Windows, and a stray setting that names a file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "com_port.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Every transfer on a port that did not open fails at once, without waiting for a time-out.
void ExpectEveryTransferFailsAtOnce(ComPort& port) {
    const auto start = Clock::now();
    EXPECT_FALSE(WriteByte(port, '?'));
    const std::uint8_t block[] = {1, 2, 3};
    EXPECT_FALSE(WriteBlock(port, block, 3));
    bool timed_out = false;
    EXPECT_EQ(ReadByte(port, timed_out), 0);
    EXPECT_TRUE(timed_out);
    std::uint8_t bytes[4];
    EXPECT_FALSE(ReadBytes(port, bytes, 4));
    std::uint16_t words[8];
    EXPECT_FALSE(ReadWords(port, words, 8));
    char text[40] = "junk";
    EXPECT_EQ(ReadString(port, text, 40), 0);
    EXPECT_STREQ(text, "");
    // Eight reads were made; one real time-out alone would take 101 ms.
    EXPECT_LT(Clock::now() - start, milliseconds(kReadTimeoutMs));
}

class PortThatDoesNotOpen : public ::testing::TestWithParam<const char*> {};

TEST_P(PortThatDoesNotOpen, FailsEveryTransferAtOnce) {
    ComPort port;
    EXPECT_FALSE(OpenComPort(port, GetParam()));
    EXPECT_EQ(port.handle, kInvalidHandle);
    ExpectEveryTransferFailsAtOnce(port);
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
    ExpectEveryTransferFailsAtOnce(port);
    CloseComPort(port);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    in.close();
    fs::remove(file);
}

TEST(PortRobustness, FolderIsRefused) {
    ComPort port;
    EXPECT_FALSE(OpenComPort(port, fs::temp_directory_path().string()));
    ExpectEveryTransferFailsAtOnce(port);
    CloseComPort(port);
}

}  // namespace
}  // namespace kelvo
