// kelvo-sim as a program: its options, its link in the ports folder, how it ends, and that it
// sleeps while nothing happens.

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "board.h"
#include "child_process.h"
#include "config_home.h"
#include "scripted_peer.h"
#include "simulator_process.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::ConfigHome;
using testing::RunToEnd;
using testing::ScriptedPeer;
using testing::SimulatorProcess;

// Runs kelvo-sim as a separate program and judges it by its exit code, its output and what it
// leaves at COM1 in the ports folder. The fixture holds only the config home: a test first
// arranges COM1 as a dangling link, no link, a plain file or a link to a live device, and only
// then starts the simulator, which decides at its start whether it may take the name. Refusals
// exit with 1, bad options with 2, and a stop by signal with 0. The last test compares the CPU
// time used before and after idle waits.
class SimulatorProcessTest : public ::testing::Test {
  protected:
    fs::path Com1() const { return home.PortsFolder() / "COM1"; }
    ConfigHome home;
};

class StopSignalTest : public SimulatorProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignalTest, PutsBackTheLinkThatLedNowhere) {
    // Must be read before the simulator starts, because the link is redirected while it runs.
    const fs::path before = fs::read_symlink(Com1());
    SimulatorProcess sim(KELVO_SIM_PATH, 1);
    EXPECT_EQ(fs::read_symlink(Com1()).parent_path(), "/dev/pts");
    // An exit code of 0 means that the signal was handled and the cleanup ran; a process killed by
    // the signal would have had no chance to restore the link.
    EXPECT_EQ(sim.Stop(GetParam()), 0);
    EXPECT_EQ(fs::read_symlink(Com1()), before);
    EXPECT_TRUE(sim.Process().Output().find("kelvo-sim: stopped") != std::string::npos);
}

// sigabbrev_np gives the short names TERM, INT and HUP, which are valid as test names.
INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(SimulatorProcessTest, RemovesTheLinkItCreated) {
    // With no link to put back, the simulator has to delete its own at the end.
    fs::remove(Com1());
    SimulatorProcess sim(KELVO_SIM_PATH, 1);
    ASSERT_TRUE(fs::is_symlink(Com1()));
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
    // symlink_status looks at the name itself and does not follow it; for a missing name it
    // returns "not found" and does not throw.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Com1())));
}

TEST_F(SimulatorProcessTest, LeavesAFileOfTheSameNameAlone) {
    fs::remove(Com1());
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the simulator runs.
    std::ofstream(Com1()) << "mine";
    const auto finished = RunToEnd({KELVO_SIM_PATH, "--link", "COM1", "--quiet"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("is not a link"), std::string::npos) << finished.err;
    std::stringstream content;
    content << std::ifstream(Com1()).rdbuf();
    // The refusal must come before anything is written or removed: the content is unchanged.
    EXPECT_EQ(content.str(), "mine");
}

TEST_F(SimulatorProcessTest, LeavesALinkToAnExistingDeviceAlone) {
    ScriptedPeer adapter;
    home.LinkPort(1, adapter.DevicePath());
    // Lower case on purpose: the name has to lead to the same COM1 link.
    const auto finished = RunToEnd({KELVO_SIM_PATH, "--link", "com1", "--quiet"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("already leads to"), std::string::npos) << finished.err;
    // Unlike a link that leads nowhere, one that leads to an existing device is kept as it was.
    EXPECT_EQ(fs::read_symlink(Com1()), adapter.DevicePath());
}

TEST_F(SimulatorProcessTest, BadOptionsExitWith2) {
    // In order: a name that is no COM port, a delay that is no number, a count of zero, a negative
    // time, a missing value and an unknown option. The first entry spells out its type because a
    // bare braced list gives the compiler none to deduce.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--link", "LPT1"},
                                                    {"--late-first-byte", "soon"},
                                                    {"--vanish-after", "0"},
                                                    {"--return-after", "-1"},
                                                    {"--link"},
                                                    {"--what"}}) {
        std::vector<std::string> command = {KELVO_SIM_PATH};
        command.insert(command.end(), options.begin(), options.end());
        const auto finished = RunToEnd(command);
        EXPECT_EQ(finished.exit_code, 2) << options.front();
        EXPECT_NE(finished.err.find("Try kelvo-sim --help"), std::string::npos);
    }
}

TEST_F(SimulatorProcessTest, HelpNamesEveryFault) {
    // Help that was asked for goes to standard output with exit code 0, while the hint after a bad
    // option goes to standard error.
    const auto finished = RunToEnd({KELVO_SIM_PATH, "--help"});
    EXPECT_EQ(finished.exit_code, 0);
    for (const char* option : {"--silent", "--late-first-byte", "--garbage-after", "--cut-reply",
                               "--vanish-after", "--return-after", "--line-speed", "--quiet"}) {
        EXPECT_NE(finished.out.find(option), std::string::npos) << option;
    }
}

TEST_F(SimulatorProcessTest, WithoutALinkItPrintsThePtyToOpen) {
    testing::ChildProcess sim({KELVO_SIM_PATH, "--quiet"});
    // Waits for the line end, so that the path below is not cut short by a partial read.
    ASSERT_TRUE(sim.WaitForOutput("\n"));
    const std::string line = sim.Output();
    // Takes the text from "/dev/" up to the line end, and OpenComPort gets that path in place of a
    // COM name.
    const std::string device =
        line.substr(line.find("/dev/"), line.find('\n') - line.find("/dev/"));
    ComPort port;
    ASSERT_TRUE(OpenComPort(port, device));
    EXPECT_TRUE(BoardIsPresent(port));
    CloseComPort(port);
}

// Clock ticks of CPU time the process has used so far.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The process name stands in parentheses and may itself hold blanks, so fields are counted
    // from behind the last ')'. The first one read there is number 3, hence the start of the
    // index; 14 and 15 are user and system time.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stol(field);
        if (index == 15) system = std::stol(field);
    }
    return user + system;
}

TEST_F(SimulatorProcessTest, SleepsWhileNothingHappens) {
    // Each opening below asks for one reply, so the 25th makes the port vanish, and the idle check
    // then runs on a simulator that has been through all of that.
    SimulatorProcess sim(KELVO_SIM_PATH, 1, {"--vanish-after", "25", "--return-after", "0.1"});
    for (int opening = 0; opening < 25; ++opening) {
        ComPort port;
        ASSERT_TRUE(OpenComPort(port, "COM1"));
        BoardIsPresent(port);
        CloseComPort(port);
    }
    // The message appears once at the start and again when the port is back, so the second one
    // marks the return.
    ASSERT_TRUE(sim.WaitForOutput("kelvo-sim: the board is on", 2));
    // Now nobody has the port open, and then somebody holds it open without a word.
    const long before = CpuTicks(sim.Process().Pid());
    std::this_thread::sleep_for(milliseconds(400));
    ComPort port;
    ASSERT_TRUE(OpenComPort(port, "COM1"));
    // Together the two waits last 800 ms, or 80 ticks at 100 a second. The limit below is a fifth
    // of a second, 20 ticks at that rate, whatever the system's tick rate.
    std::this_thread::sleep_for(milliseconds(400));
    CloseComPort(port);
    // A spinning loop would use about 80 ticks here.
    EXPECT_LT(CpuTicks(sim.Process().Pid()) - before, 20 * sysconf(_SC_CLK_TCK) / 100);
}

}  // namespace
}  // namespace kelvo
