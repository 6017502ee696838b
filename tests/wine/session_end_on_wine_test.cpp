// kelvo-demo.exe from the unpacked Windows package under Wine against kelvo-sim on COM1, while
// the Windows session ends (logging off, shutting down, restarting): wineboot --end-session
// asks every window of the session whether it may end, then ends it, as Windows does.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;

// The program's key as reg.exe is told it and as it prints it.
const std::string kKey = "HKCU\\Software\\_KV-Tools\\KelvoM";
const std::string kFullKey = "HKEY_CURRENT_USER\\Software\\_KV-Tools\\KelvoM";
const std::string kQuit = "Q  the PC said goodbye";
constexpr int kRuns = 3;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Started from the package folder, as a double click in Explorer does.
std::unique_ptr<ChildProcess> StartProgram() {
    const fs::path before = fs::current_path();
    fs::current_path(KELVO_WINDOWS_PACKAGE);
    auto program = std::make_unique<ChildProcess>(
        std::vector<std::string>{KELVO_WINE_LOADER, "kelvo-demo.exe"});
    fs::current_path(before);
    return program;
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
        WineSession::Run("reg",
                         {"add", kKey, "/v", "Port", "/t", "REG_EXPAND_SZ", "/d", "COM1", "/f"});
        auto program = StartProgram();
        // The start-up reads the ADC once, a tick of the polling timer again: the window is up
        // and its event loop runs.
        ASSERT_TRUE(simulator.WaitForOutput("AR  ADC read", 2)) << program->Errors();

        const Finished ended = WineSession::Run("wineboot", {"--end-session"});
        EXPECT_EQ(ended.exit_code, 0) << ended.err;
        EXPECT_TRUE(program->Wait()) << "the program is still running";

        // kelvo-cli.exe asks the board for its identity after that: once the board has read
        // that, it has read all that came before.
        const int identities = Count(simulator.Process().Output(), "?  identity");
        WineSession::Run((fs::path(KELVO_WINDOWS_PACKAGE) / "kelvo-cli.exe").string(),
                         {"--port", "COM1", "info"});
        ASSERT_TRUE(simulator.WaitForOutput("?  identity", identities + 1));
        EXPECT_EQ(Count(simulator.Process().Output(), kQuit), 1) << simulator.Process().Output();
        EXPECT_EQ(Words(WineSession::Run("reg", {"query", kKey, "/v", "Port"}).out),
                  (std::vector<std::string>{kFullKey, "Port", "REG_SZ", "COM1"}));
    }
}

}  // namespace
}  // namespace kelvo::testing
