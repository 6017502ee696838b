/*
 * Makes the Wine prefix that the tests share, runs programs in it and stops its server. Start
 * keeps its folder in a file-wide variable from which the prefix, the port links and the log are
 * derived, so it has to run before the other WineSession methods. It replaces the process
 * environment, clears away an earlier run and has the prefix script map each COM number to a link;
 * PointPort later changes only where that link leads.
 */
#include "wine_session.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "link_swap.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

fs::path folder;

fs::path Log() {
    return folder / "wine.log";
}

// Runs a Wine tool with its output, and that of every helper process it starts, appended to
// the log: a helper that outlives the tool keeps its inherited output open.
void RunLogged(const std::vector<std::string>& command, milliseconds limit) {
    // The command's words travel as positional parameters, so spaces or quotes in them are not
    // read as shell syntax. "sh" fills $0 and the log is $1, shifted away before exec.
    std::vector<std::string> shell = {"/bin/sh", "-c", "log=$1; shift; exec \"$@\" >>\"$log\" 2>&1",
                                      "sh", Log().string()};
    shell.insert(shell.end(), command.begin(), command.end());
    const Finished finished = RunToEnd(shell, limit);
    if (finished.exit_code != 0) {
        // The message takes the first two words, so a command needs at least two: at() throws on a
        // shorter one.
        throw std::runtime_error(command.at(0) + " " + command.at(1) + " failed (" +
                                 std::to_string(finished.exit_code) + "), see " + Log().string());
    }
}

// Takes the environment that scripts/wine-prefix.sh gives a prefix in the folder, in place of
// the test's own: every Wine program the tests start then finds the prefix.
void TakeWineEnvironment() {
    const Finished printed =
        RunToEnd({"/bin/bash", KELVO_WINE_PREFIX_SCRIPT, "environment", folder.string()});
    if (printed.exit_code != 0) {
        throw std::runtime_error("wine-prefix.sh environment failed: " + printed.err);
    }
    // Cleared only once the script has succeeded: until then the process keeps its own
    // environment, with the KELVO_WINE_ variables that Start has just set.
    clearenv();
    // NUL bytes separate the entries, so a value may hold line breaks, and min lets the last entry
    // lack its NUL. In "A=1", NUL, "B=2" the first entry ends at 3; the second starts at 4 and
    // ends at the size, 7.
    for (std::size_t start = 0, end; start < printed.out.size(); start = end + 1) {
        end = std::min(printed.out.find('\0', start), printed.out.size());
        const std::string entry = printed.out.substr(start, end - start);
        // Only the first equals sign divides name from value; later ones belong to the value.
        const auto equals = entry.find('=');
        if (equals != std::string::npos) {
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }
}

}  // namespace

void WineSession::Start(const fs::path& where, bool on_screen) {
    folder = where;
    setenv("KELVO_WINE_LOADER", KELVO_WINE_LOADER, 1);
    setenv("KELVO_WINE_SERVER", KELVO_WINE_SERVER, 1);
    setenv("KELVO_WINE_ON_SCREEN", on_screen ? "1" : "0", 1);
    TakeWineEnvironment();

    // A run that crashed may have left its server up: stop it before its prefix goes.
    if (fs::exists(Prefix())) {
        // The argument after the script is $0, here the server. The result is ignored, since
        // usually no server is left to stop. This has to follow TakeWineEnvironment, which tells
        // the server which prefix is meant.
        RunToEnd({"/bin/sh", "-c", "exec \"$0\" -k >/dev/null 2>&1", KELVO_WINE_SERVER});
    }
    fs::remove_all(folder);
    // Creates the folder itself too, which RunLogged needs for its log.
    fs::create_directories(Ports());
    std::vector<std::string> make = {"/bin/bash", KELVO_WINE_PREFIX_SCRIPT, "make",
                                     folder.string()};
    for (const int number : kMappedPorts) {
        // Every mapped port starts out leading nowhere, until a test points it at a device.
        PointPort(number, folder / "nowhere");
        const std::string name = "COM" + std::to_string(number);
        make.push_back(name + "=" + (Ports() / name).string());
    }
    RunLogged(make, milliseconds(600000));
}

void WineSession::Stop() {
    RunLogged({KELVO_WINE_SERVER, "-k"}, milliseconds(30000));
}

Finished WineSession::Run(const std::string& program, const std::vector<std::string>& arguments,
                          milliseconds limit) {
    std::vector<std::string> command = {KELVO_WINE_LOADER, program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Finished finished = RunToEnd(command, limit);
    for (std::string* text : {&finished.out, &finished.err}) {
        std::string plain;
        for (std::size_t i = 0; i < text->size(); ++i) {
            // Only a "\r" directly before "\n" is dropped, so "a\r\r\nb" becomes "a\r\nb" and a
            // lone "\r" stays.
            if ((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') continue;
            plain += (*text)[i];
        }
        *text = plain;
    }
    return finished;
}

fs::path WineSession::Prefix() {
    return folder / "prefix";
}

fs::path WineSession::Ports() {
    return folder / "ports";
}

void WineSession::PointPort(int number, const fs::path& device) {
    SwapLink(Ports() / ("COM" + std::to_string(number)), device);
}

std::vector<std::string> SerialDevicesInDev() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("/dev")) {
        const std::string name = entry.path().filename().string();
        for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM", "ttyAMA", "rfcomm"}) {
            if (name.rfind(prefix, 0) == 0) found.push_back(name);
        }
    }
    // Directories are listed in no particular order; sorting makes the first name, which the
    // tests' entry prints, the same each time.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace kelvo::testing
