// kelvo-demo as a whole program against kelvo-sim: the requests to end it that come from
// outside (logging out, closing its terminal, Ctrl+C) close its window the normal way.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "scripted_peer.h"
#include "simulator_process.h"
#include "wait_limit.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::ChildProcess;
using testing::ConfigHome;
using testing::SimulatorProcess;

const std::string kQuit = "Q  the PC said goodbye";
const std::string kRegistersRead = "PR  registers read";

fs::path SettingsFile(const ConfigHome& home) {
    return home.Root() / "_KV-Tools" / "KelvoM.conf";
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct SignalRow {
    const char* name;
    int signal;
    // Sent while the start-up still talks to a slow board, before the window runs.
    bool during_start_up;
};

class ShutdownSignalTest : public ::testing::TestWithParam<SignalRow> {
  protected:
    ShutdownSignalTest() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    ConfigHome home;
};

TEST_P(ShutdownSignalTest, TellsTheBoardSavesThePortAndExitsWith0) {
    const SignalRow row = GetParam();
    // Every reply 60 ms late stretches the start-up's seven replies over about half a second.
    SimulatorProcess sim(KELVO_SIM_PATH, 1,
                         row.during_start_up ? std::vector<std::string>{"--late-first-byte", "60"}
                                             : std::vector<std::string>{});
    fs::create_directories(SettingsFile(home).parent_path());
    std::ofstream(SettingsFile(home)) << "[General]\nPort=COM1\n";

    ChildProcess demo({KELVO_DEMO_PATH});
    if (row.during_start_up) {
        ASSERT_TRUE(sim.WaitForOutput("AR  ADC read"));
    } else {
        // The start-up reads the registers twice, the last thing it does.
        ASSERT_TRUE(sim.WaitForOutput(kRegistersRead, 2));
        // Only a save made on the way out can bring the file back.
        fs::remove(SettingsFile(home));
    }
    demo.Signal(row.signal);

    EXPECT_EQ(demo.Wait(), 0) << demo.Errors();
    ASSERT_TRUE(sim.WaitForOutput(kQuit));
    EXPECT_EQ(ReadFile(SettingsFile(home)), "[General]\nPort=COM1\n");
    const std::string journal = sim.Process().Output();
    EXPECT_EQ(Count(journal, kQuit), 1);
    EXPECT_LT(journal.rfind(kRegistersRead), journal.find(kQuit))
        << "the start-up ran to its end before the window closed\n"
        << journal;
}

INSTANTIATE_TEST_SUITE_P(Signals, ShutdownSignalTest,
                         ::testing::Values(SignalRow{"sigterm_logging_out", SIGTERM, false},
                                           SignalRow{"sighup_terminal_closed", SIGHUP, false},
                                           SignalRow{"sigint_ctrl_c", SIGINT, false},
                                           SignalRow{"sigterm_during_start_up", SIGTERM, true}),
                         [](const ::testing::TestParamInfo<SignalRow>& info) {
                             return std::string(info.param.name);
                         });

// Whether the process's signal mask of the given kind ("SigCgt:" caught by a handler of its
// own, "SigIgn:" ignored) holds the signal.
bool SignalIn(pid_t pid, const std::string& kind, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(kind, 0) == 0) {
            return ((std::stoull(line.substr(kind.size()), nullptr, 16) >> (signal - 1)) & 1) != 0;
        }
    }
    return false;
}

// From the moment the process has a handler of its own for the signal, the signal asks it to
// close instead of ending it.
void WaitUntilCaught(pid_t pid, int signal) {
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(30000);
    while (!SignalIn(pid, "SigCgt:", signal) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(1));
    }
}

// Started under nohup (or by a service manager that ignores SIGHUP), the window keeps SIGHUP
// ignored: a terminal that hangs up leaves it open, and a later request still closes it.
TEST_F(ShutdownSignalTest, AHangUpIgnoredFromTheStartLeavesTheWindowOpen) {
    SimulatorProcess sim(KELVO_SIM_PATH, 1);
    fs::create_directories(SettingsFile(home).parent_path());
    std::ofstream(SettingsFile(home)) << "[General]\nPort=COM1\n";

    ChildProcess demo({"/usr/bin/nohup", KELVO_DEMO_PATH});
    ASSERT_TRUE(sim.WaitForOutput(kRegistersRead, 2));
    WaitUntilCaught(demo.Pid(), SIGTERM);
    EXPECT_TRUE(SignalIn(demo.Pid(), "SigIgn:", SIGHUP));
    demo.Signal(SIGHUP);
    // A window that took the hang-up would close within this; one that is slower to close
    // lets the check pass, never fail.
    EXPECT_EQ(demo.Wait(milliseconds(2000)), std::nullopt) << demo.Errors();
    EXPECT_EQ(Count(sim.Process().Output(), kQuit), 0);

    demo.Signal(SIGTERM);
    EXPECT_EQ(demo.Wait(), 0) << demo.Errors();
    ASSERT_TRUE(sim.WaitForOutput(kQuit));
    EXPECT_EQ(Count(sim.Process().Output(), kQuit), 1);
}

// The program run by a user who may not open the saved port, as most users may not open a
// serial adapter before they join its group: nothing reaches that port, and a signal still
// ends the program the normal way, saving the port.
TEST_F(ShutdownSignalTest, AsAnotherUserASavedPortWithoutPermissionGetsNothing) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) {
        GTEST_SKIP() << "needs root to run kelvo-demo as another user";
    }
    constexpr uid_t kNobody = 65534;
    // A serial adapter as Debian sets it up: root:dialout (or root's group), 0660.
    testing::ScriptedPeer denied;
    const group* dialout = getgrnam("dialout");
    ASSERT_EQ(chown(denied.DevicePath().c_str(), 0, dialout != nullptr ? dialout->gr_gid : 0), 0);
    ASSERT_EQ(chmod(denied.DevicePath().c_str(), 0660), 0);
    home.LinkPort(1, denied.DevicePath());
    fs::create_directories(SettingsFile(home).parent_path());
    std::ofstream(SettingsFile(home)) << "[General]\nPort=COM1\n";
    // The config home is the user's own.
    for (const auto& entry : fs::recursive_directory_iterator(home.Root())) {
        lchown(entry.path().c_str(), kNobody, kNobody);
    }
    lchown(home.Root().c_str(), kNobody, kNobody);

    ChildProcess demo(
        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", KELVO_DEMO_PATH});
    WaitUntilCaught(demo.Pid(), SIGTERM);
    demo.Signal(SIGTERM);

    EXPECT_EQ(demo.Wait(), 0) << demo.Errors();
    EXPECT_EQ(ReadFile(SettingsFile(home)), "[General]\nPort=COM1\n");
    struct stat saved {};
    ASSERT_EQ(stat(SettingsFile(home).c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, kNobody) << "the program saved the port as its user";
    // A program that could open the port would have sent the start-up's commands and "Q".
    EXPECT_TRUE(denied.Received().empty());
}

// The lines of a recording as a reader sees them: whole lines, each ended by CR LF, with the
// header's number of fields; the text after the last CR LF, if any, is the last element.
std::vector<std::string> RecordedLines(const fs::path& file) {
    const std::string text = ReadFile(file).value_or("");
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
}

struct RecordingEndRow {
    const char* name;
    int signal;
};

class RecordingEndTest : public ::testing::TestWithParam<RecordingEndRow> {
  protected:
    RecordingEndTest() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("LC_ALL", "ru_RU.UTF-8", 1);  // semicolons between the fields
    }

    ConfigHome home;
};

// A recording started with "--record" ends in a whole row however the program ends: killed
// outright (the rows it handed to the system stay), or asked to end (the file closed, then the
// goodbye).
TEST_P(RecordingEndTest, TheFileEndsInAWholeRow) {
    SimulatorProcess sim(KELVO_SIM_PATH, 1);
    fs::create_directories(SettingsFile(home).parent_path());
    std::ofstream(SettingsFile(home)) << "[General]\nPort=COM1\n";
    const fs::path file = home.Root() / "run.csv";

    ChildProcess demo({KELVO_DEMO_PATH, "--record", file.string()});
    const auto deadline = std::chrono::steady_clock::now() + testing::kWaitLimit;
    while (RecordedLines(file).size() < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(50));
    }
    demo.Signal(GetParam().signal);
    demo.Wait();

    const std::vector<std::string> lines = RecordedLines(file);
    ASSERT_GE(lines.size(), 4U) << "the header and three poll ticks";
    EXPECT_EQ(ReadFile(file)->substr(ReadFile(file)->size() - 2), "\r\n");
    const auto fields = [](const std::string& line) {
        return std::count(line.begin(), line.end(), ';') + 1;
    };
    EXPECT_EQ(lines.front(),
              "time;ADC0;ADC1;ADC2;ADC3;ADC4;ADC5;ADC6;ADC7;ADC0_V;ADC1_V;ADC2_V;"
              "ADC3_V;ADC4_V;ADC5_V;ADC6_V;ADC7_V;note");
    for (const std::string& line : lines) EXPECT_EQ(fields(line), 18) << line;
    if (GetParam().signal != SIGKILL) {
        EXPECT_TRUE(sim.WaitForOutput(kQuit));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, RecordingEndTest,
                         ::testing::Values(RecordingEndRow{"sigkill", SIGKILL},
                                           RecordingEndRow{"sigterm", SIGTERM}),
                         [](const ::testing::TestParamInfo<RecordingEndRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kelvo
