// kelvo-cli link and what list says about USB adapters, on a fake /dev and /sys in a
// temporary folder: no device of the machine is looked at or opened. Link and list run in this
// process, handed the fake folders; the program itself only ever looks at the real ones.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "cli_request.h"
#include "cli_runner.h"
#include "config_home.h"
#include "fake_device_tree.h"
#include "list_ports.h"
#include "scripted_peer.h"
#include "serial_devices.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::Cli;
using testing::ConfigHome;
using testing::FakeDeviceTree;
using testing::Finished;
using testing::Json;
using testing::ScriptedPeer;
using testing::TerminatedText;
using testing::ToBytes;

// kelvo-cli's words, read as the program reads them, carried out on the fake tree: what the
// program would print (its JSON without "ok").
Finished CliOnTree(const FakeDeviceTree& tree, const std::vector<std::string>& words) {
    // The words go through the real parser first, so a misspelt option in a test comes back as
    // kExitBadArguments with the parser's error, before the tree is read.
    const cli::ParsedRequest parsed = cli::ParseRequest(words);
    if (!parsed.request) return {cli::kExitBadArguments, "", parsed.error};
    const cli::Request& request = *parsed.request;
    // Only link is told apart here. Every other action that parses, such as info, would end up as
    // a listing, so the helper is fit for link and list alone.
    const cli::Outcome outcome = request.action == cli::Action::kLink
                                     ? cli::LinkPortUnder(request.link, tree.Folders())
                                     : cli::PortListing(cli::SurveyPortsUnder(tree.Folders()));
    // --json swaps only the out text. The exit code and the error words are the same in both
    // forms, so refusals can be checked without regard to it.
    return {outcome.exit_code, request.json ? outcome.json.dump() : outcome.text, outcome.error};
}

// Takes the text from the first match of start up to the end of that line. The match may lie
// inside a line, so callers pass the leading spaces to pin it to the right one. On a last line
// without a newline, find gives npos and substr cuts at the end of the text; no match gives "".
std::string LineOf(const std::string& listing, const std::string& start) {
    const auto at = listing.find(start);
    if (at == std::string::npos) return "";
    return listing.substr(at, listing.find('\n', at) - at);
}

// Member order matters: tree is built last because its initializer needs the folder of home and
// the device paths of the four peers. The constructor body runs after that, so adapter can be
// scripted there. The other peers have no script.
class CliLinkTest : public ::testing::Test {
  protected:
    CliLinkTest() { adapter.AnswerAlways(ToBytes("?"), TerminatedText("KV-adapter board")); }

    // Tests read this link before they make one of their own, and fs::read_symlink throws on a
    // path that is no link, so COM2 must be a link from the start.
    fs::path Com2() const { return home.PortsFolder() / "COM2"; }

    ConfigHome home;
    ScriptedPeer adapter;  // behind ttyUSB0
    ScriptedPeer other;    // behind ttyUSB1
    ScriptedPeer modem;    // behind ttyACM0
    ScriptedPeer console;  // behind ttyS0: must never get a byte
    FakeDeviceTree tree{home.Root() / "machine",
                        {.usb0 = adapter.DevicePath(),
                         .usb1 = other.DevicePath(),
                         .acm0 = modem.DevicePath(),
                         .uart0 = console.DevicePath()}};
};

TEST_F(CliLinkTest, LinksToTheStableNameAndTheBoardAnswersThere) {
    // Four spellings of one device: bare name, path in the fake /dev, full stable name and its
    // last part. Each must give the same link. From the second round on, the command also replaces
    // a link that is already there. The port is typed as com2 and still ends up as COM2.
    for (const std::string& device :
         {std::string("ttyUSB0"), (tree.Dev() / "ttyUSB0").string(), tree.StableName().string(),
          tree.StableName().filename().string()}) {
        const Finished finished = CliOnTree(tree, {"link", "com2", device});
        ASSERT_EQ(finished.exit_code, 0) << device << ": " << finished.err;
        // read_symlink goes one step only. Following the link to its end would give the same
        // device for ttyUSB0 and for the stable name, and the check would prove nothing.
        EXPECT_EQ(fs::read_symlink(Com2()), tree.StableName()) << device;
        EXPECT_NE(finished.out.find("COM2 now leads to " + tree.StableName().string() +
                                    " (ttyUSB0): FTDI FT232R USB UART, serial A1B2C3"),
                  std::string::npos)
            << finished.out;
    }
    // Opens the port by the link the loop left behind, so the answer scripted for adapter shows
    // that the whole chain of links leads to it.
    const Finished info = Cli({"--port", "COM2", "info"});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    EXPECT_NE(info.out.find("KV-adapter board"), std::string::npos);
}

// Without a stable name the link falls back to the path in the fake /dev, and the JSON reports
// stable as false so that a caller can tell the two apart.
TEST_F(CliLinkTest, ADeviceWithoutAStableNameIsLinkedByItsPath) {
    const Finished finished = CliOnTree(tree, {"--json", "link", "COM2", "ttyUSB1"});
    ASSERT_EQ(finished.exit_code, 0) << finished.err;
    EXPECT_EQ(fs::read_symlink(Com2()), tree.Dev() / "ttyUSB1");
    nlohmann::json json = Json(finished);
    EXPECT_EQ(json["link"], (tree.Dev() / "ttyUSB1").string());
    EXPECT_FALSE(json["stable"].get<bool>());
}

TEST_F(CliLinkTest, ListNamesTheAdapterAndTheDevicesNoPortLeadsTo) {
    ASSERT_EQ(CliOnTree(tree, {"link", "COM2", "ttyUSB0"}).exit_code, 0);
    const Finished text = CliOnTree(tree, {"list"});
    EXPECT_EQ(text.exit_code, 0) << text.err;
    // Six spaces before USB mark the detail line under a port. Devices in the unlinked section
    // start with two spaces and their path, so they cannot match here.
    EXPECT_EQ(LineOf(text.out, "      USB"),
              "      USB 0403:6001 FTDI FT232R USB UART, serial A1B2C3, stable name " +
                  tree.StableName().string())
        << text.out;
    EXPECT_NE(text.out.find("Serial devices that no COMn leads to"), std::string::npos);
    EXPECT_EQ(LineOf(text.out, "  " + (tree.Dev() / "ttyUSB1").string()),
              "  " + (tree.Dev() / "ttyUSB1").string() + "  USB 1a86:7523 QinHeng CH340 serial")
        << text.out;
    EXPECT_EQ(text.out.find("ttyS0"), std::string::npos) << "the console is no port";

    nlohmann::json listing = Json(CliOnTree(tree, {"--json", "list"}));
    // ports counts from zero: COM2 is entry 1.
    nlohmann::json usb = listing["ports"][1]["usb"];
    EXPECT_EQ(usb["vendor"], "FTDI");
    EXPECT_EQ(usb["serial"], "A1B2C3");
    EXPECT_EQ(usb["vendor_id"], "0403");
    EXPECT_EQ(usb["stable_name"], tree.StableName().string());
    // Of the four devices in the tree, ttyUSB0 is taken by COM2 and ttyS0 is the console, which
    // leaves two. The assertion stops the test before the indexes below are used on a shorter
    // list.
    ASSERT_EQ(listing["unlinked_devices"].size(), 2u);
    EXPECT_EQ(listing["unlinked_devices"][0]["device"], (tree.Dev() / "ttyUSB1").string());
    EXPECT_EQ(listing["unlinked_devices"][1]["device"], (tree.Dev() / "ttyACM0").string());
    EXPECT_TRUE(console.Received().empty());
}

// The adapter behind COM2 is an FTDI chip whose driver shows its latency timer; the pty under
// it refuses the request for low latency, and the board answers all the same.
TEST_F(CliLinkTest, ListShowsTheLatencyTimerAndAHintWhenItIsHigh) {
    ASSERT_EQ(CliOnTree(tree, {"link", "COM2", "ttyUSB0"}).exit_code, 0);
    // The same command is expected inside the text line and as latency_fix in the JSON, so it is
    // built once from the timer's path in the fake tree.
    const std::string fix = "echo 1 | sudo tee " + tree.LatencyTimer().string();
    struct Timer {
        int milliseconds;
        std::string line;
    };
    for (const Timer& timer :
         {Timer{16,
                "      latency timer 16 ms: high, the adapter holds back every short reply "
                "that long (" +
                    fix + " lowers it until the adapter is unplugged)"},
          Timer{1, "      latency timer 1 ms"}}) {
        // The temporary stream closes at the end of this statement, so the number is in the file
        // before the listing reads it. Opening truncates, so 1 replaces 16 rather than following
        // it.
        std::ofstream(tree.LatencyTimer()) << timer.milliseconds << "\n";
        const Finished text = CliOnTree(tree, {"list"});
        EXPECT_EQ(LineOf(text.out, "      latency"), timer.line) << text.out;
        EXPECT_NE(LineOf(text.out, "COM2").find("free, board answers: KV-adapter board"),
                  std::string::npos)
            << text.out;
        // usb is a copy, taken while the temporary listing still exists; a reference here would
        // dangle.
        nlohmann::json usb = Json(CliOnTree(tree, {"--json", "list"}))["ports"][1]["usb"];
        EXPECT_EQ(usb["latency_timer_ms"], timer.milliseconds);
        // At 16 the key must be there, at 1 it must be missing. This has to come before any
        // usb["latency_fix"], since operator[] on a json that is not const adds a missing key.
        EXPECT_EQ(usb.contains("latency_fix"), timer.milliseconds > 1);
        if (timer.milliseconds > 1) {
            EXPECT_EQ(usb["latency_fix"], fix);
        }
    }
    // The CH340 behind ttyUSB1 has no such timer.
    nlohmann::json listing = Json(CliOnTree(tree, {"--json", "list"}));
    // Holds for a null value and for a missing key alike, because operator[] gives null for both.
    EXPECT_TRUE(listing["unlinked_devices"][0]["usb"]["latency_timer_ms"].is_null());
}

TEST_F(CliLinkTest, RemoveTakesTheLinkAway) {
    ASSERT_EQ(CliOnTree(tree, {"link", "COM2", "ttyUSB0"}).exit_code, 0);
    const Finished removed = CliOnTree(tree, {"link", "COM2", "--remove"});
    EXPECT_EQ(removed.exit_code, 0) << removed.err;
    EXPECT_EQ(removed.out, "COM2 no longer leads to " + tree.StableName().string() + "\n");
    // symlink_status looks at the link itself. Plain fs::exists would follow it and also report
    // false for a link that is still there but leads nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Com2())));
    // Removing twice is no error: the second call exits with 0 and only says that there was
    // nothing to do.
    const Finished again = CliOnTree(tree, {"link", "COM2", "--remove"});
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_EQ(again.out, "COM2 has no link: nothing to take away\n");
}

// One device that link must refuse. message is a part of the expected error, not the whole of it.
// The default for consoles lets a row leave it out unless the case depends on another console.
struct Refusal {
    const char* name;
    std::string device;
    const char* message;
    const char* consoles = "ttyS0 tty0";  // the kernel's, as console/active lists them
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* out) {
    *out << c.name;
}

class CliLinkRefusalTest : public CliLinkTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CliLinkRefusalTest, LeavesThePortAsItWas) {
    tree.SetConsoles(GetParam().consoles);
    // Kept to compare with afterwards: a refused link must neither remove nor redirect what COM2
    // led to.
    const fs::path before = fs::read_symlink(Com2());
    const Finished finished = CliOnTree(tree, {"link", "COM2", GetParam().device});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find(GetParam().message), std::string::npos) << finished.err;
    EXPECT_EQ(fs::read_symlink(Com2()), before);
    // A refusal must come before anything is written to a device, the refused one included.
    for (const ScriptedPeer* device : {&adapter, &other, &modem, &console}) {
        EXPECT_TRUE(device->Received().empty());
    }
}

// ttyUSB0 links without trouble in the other tests, so its rows show that the console list alone
// makes the difference. The row with the stable name shows that the check looks past the name to
// the device behind it. The names become parts of test names, where GoogleTest takes only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, CliLinkRefusalTest,
    ::testing::Values(
        Refusal{"kernel_console", "ttyS0", "is the system's console"},
        Refusal{"usb_adapter_as_console", "ttyUSB0", "is the system's console", "ttyUSB0 tty0"},
        Refusal{"usb_adapter_as_console_by_its_stable_name",
                "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "is the system's console", "ttyUSB0"},
        Refusal{"usb_modem_as_console", "ttyACM0", "is the system's console", "ttyACM0"},
        Refusal{"virtual_console", "tty0", "is the system's console"},
        Refusal{"plain_file", "not-a-tty", "is not a serial device"},
        Refusal{"missing_device", "ttyUSB7", "does not exist"},
        Refusal{"not_a_terminal", "/dev/null", "is not a serial device"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliLinkTest, APortThatIsNoLinkIsLeftAlone) {
    // Removes the link itself, not its target, to make room for a directory of the same name.
    fs::remove(Com2());
    fs::create_directory(Com2());
    const Finished finished = CliOnTree(tree, {"link", "COM2", "ttyUSB0"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("is no link; kelvo-cli leaves it alone"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(Com2()));
}

}  // namespace
}  // namespace kelvo
