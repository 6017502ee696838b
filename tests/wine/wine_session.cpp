#include "wine_session.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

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
    std::vector<std::string> shell = {"/bin/sh", "-c", "log=$1; shift; exec \"$@\" >>\"$log\" 2>&1",
                                      "sh", Log().string()};
    shell.insert(shell.end(), command.begin(), command.end());
    const Finished finished = RunToEnd(shell, limit);
    if (finished.exit_code != 0) {
        throw std::runtime_error(command.at(0) + " " + command.at(1) + " failed (" +
                                 std::to_string(finished.exit_code) + "), see " + Log().string());
    }
}

void WritePortsRegistry(const fs::path& file) {
    std::ofstream reg(file);
    reg << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n";
    for (const int number : kMappedPorts) {
        reg << "\"COM" << number << "\"=\""
            << (WineSession::Ports() / ("COM" + std::to_string(number))).string() << "\"\n";
    }
}

}  // namespace

void WineSession::Start(const fs::path& where, bool on_screen) {
    folder = where;
    setenv("WINEPREFIX", Prefix().c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    // No Mono or Gecko is installed: do not offer to fetch them. Shortcuts stay in the prefix:
    // Wine's menu builder would copy them into the desktop menus of the machine's user.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
    // A Russian Windows: the ANSI code page is 1251, as at the board's benches.
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    // Windows programs draw on the X display that the tests were given, or on none.
    if (!on_screen) unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    // A run that crashed may have left its server up: stop it before its prefix goes.
    if (fs::exists(Prefix())) {
        RunToEnd({"/bin/sh", "-c", "exec \"$0\" -k >/dev/null 2>&1", KELVO_WINE_SERVER});
    }
    fs::remove_all(folder);
    fs::create_directories(Ports());
    for (const int number : kMappedPorts) PointPort(number, folder / "nowhere");

    // The prefix and its port map, then a server that stays up with the helper processes, all
    // with their output in the log.
    const milliseconds boot(180000);
    RunLogged({KELVO_WINE_LOADER, "wineboot", "-i"}, boot);
    WritePortsRegistry(folder / "ports.reg");
    RunLogged({KELVO_WINE_LOADER, "regedit", "/S", (folder / "ports.reg").string()}, boot);
    RunLogged({KELVO_WINE_SERVER, "-w"}, boot);
    RunLogged({KELVO_WINE_SERVER, "-p"}, boot);
    RunLogged({KELVO_WINE_LOADER, "cmd", "/c", "exit"}, boot);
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
    const fs::path link = Ports() / ("COM" + std::to_string(number));
    const fs::path fresh = link.string() + ".new";
    fs::remove(fresh);
    fs::create_symlink(device, fresh);
    fs::rename(fresh, link);
}

std::vector<std::string> SerialDevicesInDev() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("/dev")) {
        const std::string name = entry.path().filename().string();
        for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM", "ttyAMA", "rfcomm"}) {
            if (name.rfind(prefix, 0) == 0) found.push_back(name);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace kelvo::testing
