// kelvo-demo as a whole program against kelvo-sim: the requests to end it that come from
// outside (logging out, closing its terminal, Ctrl+C) close its window the normal way.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"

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

    EXPECT_EQ(demo.Wait(milliseconds(10000)), 0) << demo.Errors();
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

}  // namespace
}  // namespace kelvo
