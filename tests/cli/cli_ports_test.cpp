// kelvo-cli list and search, and what it says when no board answers.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli_runner.h"
#include "com_port.h"
#include "config_home.h"
#include "scripted_peer.h"
#include "simulator_process.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::Cli;
using testing::ConfigHome;
using testing::Finished;
using testing::Json;
using testing::ScriptedPeer;
using testing::SimulatorProcess;
using testing::TerminatedText;
using testing::ToBytes;

// The line of the text listing that belongs to a port.
std::string LineOf(const std::string& listing, const std::string& port) {
    // The two spaces after the name keep a longer name from matching: "COM1  " is not found in
    // "COM10  ".
    const auto start = listing.find(port + "  ");
    if (start == std::string::npos) return "";
    return listing.substr(start, listing.find('\n', start) - start);
}

// Ports are listed from COM1 on, so COM3 is entry 2. at() throws when the key or entry is missing,
// where operator[] would not report it.
nlohmann::json PortOf(const nlohmann::json& listing, int number) {
    return listing.at("ports").at(static_cast<std::size_t>(number - 1));
}

class CliPortsTest : public ::testing::Test {
  protected:
    ConfigHome home;
};

TEST_F(CliPortsTest, ListExplainsEveryPort) {
    // Each port gets a state of its own: COM2 opens but stays silent, COM3 is the simulator, COM4
    // is held open, COM5 leads to a plain file, COM6 answers as something else. COM1, COM7 and
    // COM8 are left as ConfigHome makes them and count as missing.
    ScriptedPeer silent;
    home.LinkPort(2, silent.DevicePath());
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    ScriptedPeer held;
    home.LinkPort(4, held.DevicePath());
    ComPort holder;
    // holder has to stay open across both listings, or COM4 would show up as free.
    ASSERT_TRUE(OpenComPort(holder, "COM4"));
    std::ofstream(home.Root() / "file") << "not a port";
    home.LinkPort(5, home.Root() / "file");
    ScriptedPeer other;
    other.AnswerAlways(ToBytes("?"), TerminatedText("ARDUINO"));
    home.LinkPort(6, other.DevicePath());

    // Both listings are taken before any check, so that they see the same ports and the held port
    // can be released right after.
    const Finished text = Cli({"list"});
    const Finished json = Cli({"list", "--json"});
    CloseComPort(holder);

    EXPECT_EQ(text.exit_code, 0);
    EXPECT_NE(text.out.find("Ports folder: " + home.PortsFolder().string()), std::string::npos);
    EXPECT_NE(LineOf(text.out, "COM1").find("missing: the link leads nowhere"), std::string::npos);
    EXPECT_NE(LineOf(text.out, "COM2").find(silent.DevicePath() + " (link)"), std::string::npos);
    EXPECT_NE(LineOf(text.out, "COM2").find("free, no board answers"), std::string::npos);
    EXPECT_NE(LineOf(text.out, "COM3").find("free, board answers: KV-M simulated board 1.0"),
              std::string::npos);
    EXPECT_NE(LineOf(text.out, "COM4").find("busy"), std::string::npos);
    EXPECT_NE(LineOf(text.out, "COM5").find("not a serial device"), std::string::npos);
    EXPECT_NE(LineOf(text.out, "COM6").find("answers \"ARDUINO\", which is no KelvoM board"),
              std::string::npos);

    nlohmann::json listing = Json(json);
    EXPECT_TRUE(listing["ok"].get<bool>());
    // Indexed by port number less one. COM6 is free although its answer is foreign: state tells
    // whether the port opens, while board tells whether a known board answered, which is true for
    // COM3 alone.
    const std::vector<std::string> states = {"missing",    "free", "free",    "busy",
                                             "not-serial", "free", "missing", "missing"};
    for (int number = 1; number <= 8; ++number) {
        nlohmann::json port = PortOf(listing, number);
        EXPECT_EQ(port["name"].get<std::string>(), "COM" + std::to_string(number));
        EXPECT_EQ(port["state"].get<std::string>(), states[static_cast<std::size_t>(number - 1)])
            << number;
        EXPECT_EQ(port["board"].get<bool>(), number == 3) << number;
    }
    EXPECT_EQ(PortOf(listing, 2)["link"].get<std::string>(), silent.DevicePath());
    EXPECT_EQ(PortOf(listing, 3)["identity"].get<std::string>(), "KV-M simulated board 1.0");
    // Nothing but one identity request per listing went to the ports that opened.
    EXPECT_EQ(silent.Received(), ToBytes("??"));
    // A busy port is reported without a byte reaching the device, so a listing does not disturb
    // the program that holds it.
    EXPECT_TRUE(held.Received().empty());
}

TEST_F(CliPortsTest, PermissionDeniedNamesTheGroupAndTheCommandToJoinIt) {
    // Only root can give the device to another owner and start the program under another user ID.
    // Elsewhere the test is skipped, not failed.
    if (getuid() != 0 || !fs::exists("/usr/bin/setpriv")) {
        GTEST_SKIP() << "needs root to run kelvo-cli as another user";
    }
    const group* dialout = getgrnam("dialout");
    if (dialout == nullptr) GTEST_SKIP() << "no group dialout";
    // A serial adapter as Debian sets it up: root:dialout, read and write for the group.
    ScriptedPeer device;
    // With owner root, group dialout and mode 0660, a user who is neither gets no access at all,
    // which is the case under test.
    ASSERT_EQ(chown(device.DevicePath().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(chmod(device.DevicePath().c_str(), 0660), 0);
    home.LinkPort(2, device.DevicePath());
    // The other user must be able to pass through this folder. Otherwise the link itself would be
    // out of reach, and the failure would not come from the device's own mode.
    fs::permissions(home.Root(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    // --clear-groups drops the extra groups inherited from root. If dialout were among them, the
    // port would open and nothing would be denied.
    const std::vector<std::string> as_nobody = {"/usr/bin/setpriv", "--reuid=65534",
                                                "--regid=65534", "--clear-groups", KELVO_CLI_PATH};
    std::vector<std::string> text_command = as_nobody;
    text_command.push_back("list");
    // Copied after list was added, so this becomes the same command with --json at its end.
    std::vector<std::string> json_command = text_command;
    json_command.push_back("--json");

    const Finished text = testing::RunToEnd(text_command);
    EXPECT_NE(LineOf(text.out, "COM2")
                  .find("permission denied: join the group \"dialout\": sudo "
                        "usermod -aG dialout \"$USER\", then log out and in again"),
              std::string::npos)
        << text.out << text.err;
    nlohmann::json port = PortOf(Json(testing::RunToEnd(json_command)), 2);
    EXPECT_EQ(port["state"].get<std::string>(), "permission-denied");
    EXPECT_EQ(port["group"].get<std::string>(), "dialout");
    // $USER stays unexpanded: the command is meant to be pasted into a shell, which fills in the
    // name there.
    EXPECT_EQ(port["fix"].get<std::string>(), "sudo usermod -aG dialout \"$USER\"");
}

// COM2 opens but stays silent, so the search must go on past it. Boards sit on COM5 and COM7, and
// the lower number wins: KV-second must not appear.
TEST_F(CliPortsTest, SearchFindsTheFirstPortWhoseBoardAnswers) {
    ScriptedPeer silent;
    home.LinkPort(2, silent.DevicePath());
    SimulatorProcess sim(KELVO_SIM_PATH, 5);
    SimulatorProcess second(KELVO_SIM_PATH, 7, {"--identity", "KV-second"});
    const Finished text = Cli({"search"});
    EXPECT_EQ(text.exit_code, 0);
    EXPECT_EQ(text.out, "COM5  KV-M simulated board 1.0\n");
    // Here --json stands before the command, in the next test after it; both places are accepted.
    nlohmann::json json = Json(Cli({"--json", "search"}));
    EXPECT_EQ(json["port"].get<std::string>(), "COM5");
    EXPECT_TRUE(json["ok"].get<bool>());
}

// No port is linked to a device here, so the search runs through all eight and fails. In JSON form
// the reason is in error, next to ok being false.
TEST_F(CliPortsTest, SearchWithoutABoardExitsWith1) {
    const Finished finished = Cli({"search"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("no board answers on COM1 to COM8"), std::string::npos);
    nlohmann::json json = Json(Cli({"search", "--json"}));
    EXPECT_FALSE(json["ok"].get<bool>());
    EXPECT_NE(json["error"].get<std::string>().find("no board answers"), std::string::npos);
}

// A port that does not open gets words of its own, apart from those for a port that opens and
// stays silent.
TEST_F(CliPortsTest, PortThatDoesNotOpenExitsWith1) {
    const Finished finished = Cli({"--port", "COM1", "info"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("COM1: the port does not open"), std::string::npos);
}

TEST_F(CliPortsTest, SilentBoardGetsNothingButTheIdentityRequest) {
    SimulatorProcess sim(KELVO_SIM_PATH, 1, {"--silent"});
    const Finished finished = Cli({"--port", "COM1", "led", "1", "on"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("COM1: no board answers"), std::string::npos);
    // A failed command still has to print JSON that parses, with ok set to false, so that scripts
    // need not read the error text.
    const Finished json = Cli({"--port", "COM1", "--json", "adc"});
    EXPECT_EQ(json.exit_code, 1);
    EXPECT_FALSE(Json(json)["ok"].get<bool>());
    // The simulator is stopped before its output is searched. While it still ran, a late line
    // could be missed and the check below would pass too early.
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
    EXPECT_EQ(sim.Process().Output().find("L0"), std::string::npos);
}

TEST_F(CliPortsTest, AnotherKindOfBoardExitsWith1) {
    ScriptedPeer other;
    other.AnswerAlways(ToBytes("?"), TerminatedText("ARDUINO"));
    home.LinkPort(1, other.DevicePath());
    const Finished finished = Cli({"--port", "COM1", "adc"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("the answer \"ARDUINO\" is not from a KelvoM board"),
              std::string::npos);
    // Exactly one byte: after the foreign answer the AR request of the adc command must not be
    // sent.
    EXPECT_EQ(other.Received(), ToBytes("?"));
}

TEST_F(CliPortsTest, BoardThatStopsAnsweringExitsWith1) {
    ScriptedPeer board;
    // The identity is accepted, so the command goes on to the ADC read and fails there. That is
    // why the message speaks of a board that stopped answering, not of one that never did.
    board.Expect(ToBytes("?"), TerminatedText("KV-test"));
    board.Expect(ToBytes("AR"));  // silence
    home.LinkPort(1, board.DevicePath());
    const Finished finished = Cli({"--port", "COM1", "adc"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("COM1: the board stopped answering (ADC)"), std::string::npos);
}

}  // namespace
}  // namespace kelvo
