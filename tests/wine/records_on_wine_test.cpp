// kelvo-cli.exe under Wine records self-tests of the simulated board (on COM3) into its SQLite
// file under %LOCALAPPDATA%, reads them back, and the Linux kelvo-cli reads the same file: one
// format on both systems.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"
#include "wine_session.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::ConfigHome;
using testing::Finished;
using testing::SimulatorProcess;
using testing::WineSession;

const std::string kCliExe = KELVO_WINDOWS_BIN "/kelvo-cli.exe";

// The records file of the prefix's user, where %LOCALAPPDATA% leads.
fs::path RecordsFile() {
    for (const auto& user : fs::directory_iterator(WineSession::Prefix() / "drive_c" / "users")) {
        const fs::path file =
            user.path() / "AppData" / "Local" / "_KV-Tools" / "KelvoM" / "records.sqlite";
        if (fs::exists(file)) return file;
    }
    return {};
}

TEST(RecordsOnWine, ARunGoesIntoTheUsersSqliteFileThatLinuxReadsToo) {
    ConfigHome home;
    SimulatorProcess sim{KELVO_SIM_PATH, 3};
    WineSession::PointPort(3, home.PortsFolder() / "COM3");
    const std::string serial = "W-1 \"Ж\"; 'x'";
    // Two attempts: each process makes its run's id from the system's random source, so the
    // second is not taken for the first sent again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Finished run = WineSession::Run(
            kCliExe, {"--port", "COM3", "selftest", "--serial", serial, "--operator", "Анна"},
            std::chrono::milliseconds(60000));
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "");
    }
    WineSession::PointPort(3, "/nowhere");

    const Finished shown = WineSession::Run(kCliExe, {"--json", "records", "show", serial});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    const nlohmann::json runs = nlohmann::json::parse(shown.out)["runs"];
    ASSERT_EQ(runs.size(), 2u) << shown.out;
    EXPECT_NE(runs[0]["id"], runs[1]["id"]);
    EXPECT_EQ(runs[1]["attempt"], 2);
    EXPECT_EQ(runs[0]["serial"], serial);
    EXPECT_EQ(runs[0]["operator"], "Анна");
    EXPECT_EQ(runs[0]["verdict"], "passed");
    EXPECT_EQ(runs[0]["steps"].size(), 10u);
    EXPECT_FALSE(runs[0]["station"].get<std::string>().empty());

    const fs::path file = RecordsFile();
    ASSERT_FALSE(file.empty()) << "no records.sqlite under the prefix's AppData\\Local";
    const Finished on_linux = testing::RunToEnd(
        {KELVO_CLI_PATH, "--json", "records", "show", serial, "--db", "sqlite:" + file.string()});
    ASSERT_EQ(on_linux.exit_code, 0) << on_linux.err;
    EXPECT_EQ(nlohmann::json::parse(on_linux.out)["runs"][0]["id"], runs[0]["id"]);
}

}  // namespace
}  // namespace kelvo
