// kelvo-demo.exe from the unpacked Windows package under Wine against kelvo-sim on COM1, while
// the Windows session ends (logging off, shutting down, restarting): wineboot --end-session
// asks every window of the session whether it may end, then ends it, as Windows does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"
#include "wine_program.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kQuit = "Q  the PC said goodbye";
constexpr int kRuns = 3;

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Each run: the board is told goodbye once, and the port is saved, before the program answers
// Windows; the process is gone at the end. The saved port starts as text to expand, so only the
// program's own save turns it into plain text.
TEST(SessionEndOnWine, EachEndTellsTheBoardOnceAndSavesThePort) {
    ConfigHome home;
    WineSession::PointPort(1, home.PortsFolder() / "COM1");
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // The link of the last run's board, killed with the run, leads nowhere again.
        home.UnlinkPort(1);
        SimulatorProcess simulator(KELVO_SIM_PATH, 1);
        Reg({"add", kProgramKey, "/v", "Port", "/t", "REG_EXPAND_SZ", "/d", "COM1", "/f"});
        PackagedProgram program(home.Root());
        // The start-up reads the ADC once, a tick of the polling timer again: the window is up
        // and its event loop runs.
        ASSERT_TRUE(simulator.WaitForOutput("AR  ADC read", 2)) << program.Output();

        const Finished ended = WineSession::Run("wineboot", {"--end-session"});
        EXPECT_EQ(ended.exit_code, 0) << ended.err;
        EXPECT_TRUE(program.Wait()) << "the program is still running";

        // kelvo-cli.exe asks the board for its identity after that: once the board has read
        // that, it has read all that came before.
        const int identities = Count(simulator.Process().Output(), "?  identity");
        WineSession::Run((fs::path(KELVO_WINDOWS_PACKAGE) / "kelvo-cli.exe").string(),
                         {"--port", "COM1", "info"});
        ASSERT_TRUE(simulator.WaitForOutput("?  identity", identities + 1));
        EXPECT_EQ(Count(simulator.Process().Output(), kQuit), 1) << simulator.Process().Output();
        EXPECT_EQ(Words(Reg({"query", kProgramKey, "/v", "Port"})),
                  (std::vector<std::string>{kProgramKeyPrinted, "Port", "REG_SZ", "COM1"}));
    }
}

}  // namespace
}  // namespace kelvo::testing
