// The faults a real device and a stray setting produce: ports that do not open, files that are
// not terminals, devices that vanish, and openings repeated without end.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <system_error>
#include <thread>

#include "com_port.h"
#include "config_home.h"
#include "failed_port_transfers.h"
#include "scripted_peer.h"
#include "table_rows.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::Bytes;
using testing::ConfigHome;
using testing::ScriptedPeer;
using Clock = std::chrono::steady_clock;

// Puts opening and transfers through the failures a serial port can meet, and checks that each is
// reported and costs little. Two tables cover names that do not open, one for the transfers that
// follow and one for the reason given. The single tests build their own fault: a port already
// held, a link loop, a child without root, a regular file, or a peer that vanishes during a read.
// Two helpers measure cost, as open descriptors and as processor time.
std::size_t OpenDescriptors() {
    // The iterator holds a descriptor of its own while it counts, so the number is one too high
    // each time; only the difference between two calls means anything.
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

milliseconds ProcessCpuTime() {
    timespec cpu{};
    // This clock adds up the processor time of all threads in the process. Waiting adds next to
    // nothing to it, whereas a spinning loop adds its full running time.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    // Whole milliseconds, rounded down: 1 s and 250,000,000 ns give 1250.
    return milliseconds(cpu.tv_sec * 1000 + cpu.tv_nsec / 1000000);
}

class PortThatDoesNotOpen : public ::testing::TestWithParam<const char*> {
  protected:
    ConfigHome home;  // COM1..COM8 all point nowhere
};

TEST_P(PortThatDoesNotOpen, FailsEveryTransferAtOnce) {
    ComPort port;
    EXPECT_FALSE(OpenComPort(port, GetParam()));
    EXPECT_EQ(port.handle, kInvalidHandle);
    ExpectEveryTransferFails(port);
    CloseComPort(port);
    // The repeat checks that closing does no harm to a port that never opened and has been closed
    // before.
    CloseComPort(port);
}

// The last two names exist but are no terminals, so they must be refused after being found; the
// others lead to no device.
INSTANTIATE_TEST_SUITE_P(Names, PortThatDoesNotOpen,
                         ::testing::Values("", "COM2", "com5", "NOPORT", "COM", "/no/such/device",
                                           "/dev/null", "/tmp"));

struct Refusal {
    const char* name;
    std::string port;
    OpenFault fault;
};

class OpeningSaysWhy : public ::testing::TestWithParam<Refusal> {
  protected:
    ConfigHome home;  // COM1..COM8 all point nowhere
};

TEST_P(OpeningSaysWhy, WhyThePortDidNotOpen) {
    ComPort port;
    OpenFailure why;
    // This overload also fills in the reason, while the handle must end up invalid just as with
    // the plain one.
    EXPECT_FALSE(OpenComPort(port, GetParam().port, why));
    EXPECT_EQ(why.fault, GetParam().fault);
    EXPECT_EQ(port.handle, kInvalidHandle);
    CloseComPort(port);
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpeningSaysWhy,
    ::testing::Values(Refusal{"empty_name", "", OpenFault::kMissing},
                      Refusal{"link_to_nowhere", "COM2", OpenFault::kMissing},
                      Refusal{"other_name", "NOPORT", OpenFault::kMissing},
                      Refusal{"no_such_device", "/no/such/device", OpenFault::kMissing},
                      Refusal{"no_terminal", "/dev/null", OpenFault::kNotSerial},
                      Refusal{"folder", "/tmp", OpenFault::kNotSerial}),
    RowName<Refusal>);

TEST(PortRobustness, OpeningSaysWhyAPortIsHeldOrUnreachable) {
    ScriptedPeer peer;
    ComPort first;
    OpenFailure why;
    ASSERT_TRUE(OpenComPort(first, peer.DevicePath(), why));
    // Success sets the reason to kNone, so the same object can serve for the next opening.
    EXPECT_EQ(why.fault, OpenFault::kNone);
    ComPort second;
    // The first port is still open here, and even the process that holds it gets no second
    // opening.
    EXPECT_FALSE(OpenComPort(second, peer.DevicePath(), why));
    EXPECT_EQ(why.fault, OpenFault::kBusy);
    CloseComPort(second);
    CloseComPort(first);

    const fs::path loop = fs::temp_directory_path() / "kelvo-link-loop";
    // Clears a link left by an interrupted run, which would make the creation below throw.
    fs::remove(loop);
    fs::create_symlink(loop, loop);
    ComPort looped;
    EXPECT_FALSE(OpenComPort(looped, loop.string(), why));
    // A loop is neither missing, held nor forbidden, so it falls under kOther, and the system's
    // own message carries the detail.
    EXPECT_EQ(why.fault, OpenFault::kOther);
    EXPECT_EQ(why.system_words, std::generic_category().message(ELOOP));
    CloseComPort(looped);
    fs::remove(loop);
}

// Root opens anything, so the opening is made by a child that gave up root first.
TEST(PortRobustness, OpeningSaysWhenThisUserMayNotOpenThePort) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to become another user";
    ScriptedPeer peer;
    // Read and write for the owner alone, so the user the child turns into is shut out.
    ASSERT_EQ(chmod(peer.DevicePath().c_str(), 0600), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups and group id have to go while the process is still root; after setuid it would no
        // longer have the right to change them. Supplementary groups could otherwise still grant
        // access.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        ComPort port;
        OpenFailure why;
        const bool opened = OpenComPort(port, peer.DevicePath(), why);
        CloseComPort(port);
        // The exit status is the child's only way to report, since its assertions would not reach
        // the parent. 100 means that root could not be given up, 101 that the port opened. _exit
        // runs no destructors, so the child does not tear down its copy of the peer.
        _exit(opened ? 101 : static_cast<int>(why.fault));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(OpenFault::kPermissionDenied));
}

// Each opening asks the driver for low latency; a pty, like an on-board UART, refuses, and the
// port works as it did.
TEST(PortRobustness, ARefusedRequestForLowLatencyChangesNothing) {
    ScriptedPeer peer;
    peer.Expect(testing::ToBytes("?"), testing::TerminatedText("KV"));
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
    const int probe = open(peer.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    serial_struct serial{};
    // Confirms the premise: if a pty accepted this request, the rest would not show what happens
    // on a refusal.
    EXPECT_NE(ioctl(probe, TIOCGSERIAL, &serial), 0) << "a pty knows no serial_struct";
    close(probe);

    ComPort port;
    OpenFailure why;
    ASSERT_TRUE(OpenComPort(port, peer.DevicePath(), why));
    EXPECT_EQ(why.fault, OpenFault::kNone);
    EXPECT_TRUE(WriteByte(port, '?'));
    char text[8];
    EXPECT_EQ(ReadString(port, text, 8), 2);
    EXPECT_STREQ(text, "KV");
    CloseComPort(port);
}

TEST(PortRobustness, RegularFileIsRefusedAndLeftUnchanged) {
    const fs::path file = fs::temp_directory_path() / "kelvo-not-a-port.bin";
    const std::string content = "board commands must never land here\n";
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the port tries the file.
    std::ofstream(file, std::ios::binary) << content;
    ComPort port;
    OpenFailure why;
    EXPECT_FALSE(OpenComPort(port, file.string(), why));
    EXPECT_EQ(why.fault, OpenFault::kNotSerial);
    ExpectEveryTransferFails(port);
    CloseComPort(port);
    std::ifstream in(file, std::ios::binary);
    // Comparing the whole content catches a truncated file as well as one written to.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    fs::remove(file);
}

TEST(PortRobustness, SecondOpeningOfAnOpenPortFails) {
    ScriptedPeer peer;
    ComPort first;
    ComPort second;
    ASSERT_TRUE(OpenComPort(first, peer.DevicePath()));
    EXPECT_FALSE(OpenComPort(second, peer.DevicePath()));
    CloseComPort(second);
    CloseComPort(first);
    // Uses the object that was refused before, so a failed opening must also leave it fit for
    // another try.
    ASSERT_TRUE(OpenComPort(second, peer.DevicePath())) << "released on close";
    CloseComPort(second);
}

TEST(PortRobustness, DeviceVanishingMidReadReturnsAtOnceWithoutSpinning) {
    ScriptedPeer peer;
    ComPort port;
    ASSERT_TRUE(OpenComPort(port, peer.DevicePath()));
    // No ASSERT may stand between here and the join: its early return would destroy a joinable
    // thread and end the process.
    std::thread unplug([&] {
        // Well inside the first read's 101 ms, so that read is waiting when the device goes.
        std::this_thread::sleep_for(milliseconds(20));
        peer.Vanish();
    });
    const auto wall_start = Clock::now();
    const auto cpu_start = ProcessCpuTime();
    // The first read is under way when the device goes; the rest start on a dead device. Each
    // would cost 101 ms if it waited, and a whole core if it spun.
    constexpr int kReads = 20;
    for (int i = 0; i < kReads; ++i) {
        bool timed_out = false;
        EXPECT_EQ(ReadByte(port, timed_out), 0);
        EXPECT_TRUE(timed_out);
    }
    char text[40];
    EXPECT_EQ(ReadString(port, text, 40), 0);
    EXPECT_FALSE(WriteByte(port, '?'));
    // Both times are taken before the join, so waiting for the helper thread is not counted.
    const auto wall = Clock::now() - wall_start;
    const auto cpu = ProcessCpuTime() - cpu_start;
    unplug.join();
    // The limit is 10 x 101 = 1010 ms, while twenty reads that each waited would need about 2020
    // ms.
    EXPECT_LT(wall, kReads / 2 * milliseconds(kReadTimeoutMs));
    EXPECT_LT(cpu, milliseconds(200));
    CloseComPort(port);
}

// What tells a pulled cable from a silent board once a read came back empty.
TEST(PortRobustness, AHungUpDeviceIsToldFromASilentOne) {
    ScriptedPeer peer;
    ComPort port;
    ASSERT_TRUE(OpenComPort(port, peer.DevicePath()));
    bool timed_out = false;
    ReadByte(port, timed_out);
    ASSERT_TRUE(timed_out);
    // A timeout alone does not mean the device is gone; the read before and the read after the
    // unplugging both report one.
    EXPECT_FALSE(ComPortGone(port)) << "a silent device is still there";
    peer.Vanish();
    ReadByte(port, timed_out);
    EXPECT_TRUE(timed_out);
    EXPECT_TRUE(ComPortGone(port));
    CloseComPort(port);
    // Gone means opened and then lost, so a port without a device does not count.
    EXPECT_FALSE(ComPortGone(ComPort{})) << "a port that never opened";
}

TEST(PortRobustness, TenThousandOpeningsLeakNoDescriptor) {
    ScriptedPeer peer;
    ConfigHome home;
    home.LinkPort(1, peer.DevicePath());
    // Counted after the peer and the home are set up, so whatever they hold open is in both
    // counts.
    const std::size_t before = OpenDescriptors();
    for (int i = 0; i < 10000; ++i) {
        ComPort port;
        // Alternates between the link and the direct path, so both ways of naming a port are
        // covered.
        ASSERT_TRUE(OpenComPort(port, i % 2 == 0 ? "COM1" : peer.DevicePath()));
        CloseComPort(port);
        ComPort refused;
        // Here the device is found and then turned down, a path on which a descriptor could easily
        // stay open.
        ASSERT_FALSE(OpenComPort(refused, "/dev/null"));
        CloseComPort(refused);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace kelvo
