// The setup program (kelvo-demo-<version>-windows-x64-setup.exe) under Wine, run the way a user
// or a school's administrator runs it: silent installs into the user's own programs folder and
// into another one, the program started from its Start-menu shortcut against kelvo-sim on COM1,
// installing again over an installed copy, a setup that meets the program running, and
// uninstalling as "Apps & features" does. The unpacked ZIP is the reference for the files.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"
#include "wait_limit.h"
#include "wine_desktop.h"
#include "wine_program.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kUninstallKey =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvo Demo";
const std::string kShortcut = "Kelvo Demo.lnk";
const std::string kUninstaller = "Uninstall.exe";

// NSIS's exit code for a setup or an uninstaller that its script stopped.
constexpr int kStoppedByScript = 2;

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \r\n");
    const auto last = text.find_last_not_of(" \r\n");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// A folder of the prefix's Windows, as Windows names it and as Linux reaches it.
struct Folder {
    std::string windows;
    fs::path unix;
};

Folder WindowsFolder(const std::string& windows) {
    return {windows, Trimmed(WineSession::Run("winepath", {"-u", windows}).out)};
}

Folder EnvironmentFolder(const std::string& variable, const std::string& below) {
    const std::string value =
        Trimmed(WineSession::Run("cmd", {"/c", "echo %" + variable + "%"}).out);
    return WindowsFolder(value + below);
}

// A key's values as reg.exe prints them ("    Name    TYPE    data"): name -> "TYPE data".
std::map<std::string, std::string> RegistryValues(const std::string& key) {
    const Finished query = WineSession::Run("reg", {"query", key});
    std::map<std::string, std::string> values;
    if (query.exit_code != 0) return values;
    std::istringstream lines(query.out);
    const std::string gap = "    ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(gap, 0) != 0) continue;
        const auto type_at = line.find(gap, gap.size());
        const auto data_at = line.find(gap, type_at + gap.size());
        const std::string name = line.substr(gap.size(), type_at - gap.size());
        std::string type = line.substr(type_at + gap.size(), data_at - type_at - gap.size());
        if (data_at != std::string::npos) type += " " + line.substr(data_at + gap.size());
        values[name] = type;
    }
    return values;
}

bool KeyExists(const std::string& key) {
    return WineSession::Run("reg", {"query", key}).exit_code == 0;
}

// Every file below the folder by its relative path, with a hash of its bytes.
std::map<std::string, std::size_t> Files(const fs::path& folder) {
    std::map<std::string, std::size_t> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        files[fs::relative(entry.path(), folder).generic_string()] =
            std::hash<std::string>{}(ReadFile(entry.path()));
    }
    return files;
}

std::uintmax_t BytesIn(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) bytes += entry.file_size();
    }
    return bytes;
}

// Whether a Windows process of that program file runs: Wine's processes carry their Windows
// command line.
bool Runs(const std::string& windows_program) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string command = ReadFile(entry.path() / "cmdline");
        if (command.find(windows_program) != std::string::npos) return true;
    }
    return false;
}

class InstallerOnWine : public ::testing::Test {
  protected:
    // The prefix's folders stay where they are for the whole suite: each look-up costs two
    // Wine programs.
    static void SetUpTestSuite() {
        // Wine links the prefix's Desktop to the home folder of the machine's user: the
        // desktop shortcut goes into a folder of the prefix instead.
        const fs::path desktop = EnvironmentFolder("USERPROFILE", "\\Desktop").unix;
        if (fs::is_symlink(desktop)) {
            fs::remove(desktop);
            fs::create_directory(desktop);
        }
        default_folder_ = EnvironmentFolder("LOCALAPPDATA", "\\Programs\\Kelvo Demo");
        start_menu_shortcut_ =
            EnvironmentFolder("APPDATA", "\\Microsoft\\Windows\\Start Menu\\Programs\\" + kShortcut)
                .unix;
        desktop_shortcut_ = desktop / kShortcut;
    }

    // Runs the setup to its end (Wine's loader is the setup's own process); its exit code.
    static int Setup(const std::vector<std::string>& arguments) {
        return WineSession::Run(KELVO_WINDOWS_SETUP, arguments, 180s).exit_code;
    }

    // Uninstalls as "Apps & features" does, with the entry's QuietUninstallString. The
    // uninstaller hands over to a copy of itself and returns at once: the removal is done
    // when the folder, which goes last, is gone.
    static bool UninstallQuietly(const Folder& folder) {
        if (WineSession::Run((folder.unix / kUninstaller).string(), {"/S"}).exit_code != 0) {
            return false;
        }
        return WaitUntil([&] { return !fs::exists(folder.unix); });
    }

    // The files that the ZIP holds, read once.
    static const std::map<std::string, std::size_t>& PackageFiles() {
        static const auto files = Files(KELVO_WINDOWS_PACKAGE);
        return files;
    }

    // The files of the ZIP and the uninstaller.
    void ExpectInstalledIn(const Folder& folder) {
        ASSERT_TRUE(fs::exists(folder.unix / kUninstaller)) << folder.unix;
        const auto installed = Files(folder.unix);
        auto expected = PackageFiles();
        expected[kUninstaller] = installed.at(kUninstaller);
        EXPECT_EQ(installed, expected);
        const std::string uninstaller = "\"" + folder.windows + "\\" + kUninstaller + "\"";
        auto values = RegistryValues(kUninstallKey);
        const std::string size = values["EstimatedSize"];
        values.erase("EstimatedSize");
        EXPECT_EQ(values, (std::map<std::string, std::string>{
                              {"DisplayName", "REG_SZ Kelvo Demo"},
                              {"DisplayVersion", "REG_SZ " KELVO_VERSION},
                              {"Publisher", "REG_SZ _KV-Tools"},
                              {"DisplayIcon", "REG_SZ " + folder.windows + "\\kelvo-demo.ico"},
                              {"InstallLocation", "REG_SZ " + folder.windows},
                              {"UninstallString", "REG_SZ " + uninstaller},
                              {"QuietUninstallString", "REG_SZ " + uninstaller + " /S"},
                              {"NoModify", "REG_DWORD 0x1"},
                              {"NoRepair", "REG_DWORD 0x1"},
                          }));
        // Kilobytes, as "Apps & features" shows them.
        ASSERT_EQ(size.rfind("REG_DWORD 0x", 0), 0u) << size;
        EXPECT_EQ(std::stoul(size.substr(10), nullptr, 16), BytesIn(folder.unix) / 1024);
        EXPECT_TRUE(fs::exists(start_menu_shortcut_));
    }

    void ExpectRemovedFrom(const Folder& folder) {
        EXPECT_FALSE(fs::exists(folder.unix));
        EXPECT_FALSE(KeyExists(kUninstallKey));
        EXPECT_FALSE(fs::exists(start_menu_shortcut_));
        EXPECT_FALSE(fs::exists(desktop_shortcut_));
    }

    static inline Folder default_folder_;
    static inline fs::path start_menu_shortcut_;
    static inline fs::path desktop_shortcut_;
};

// The user's own programs folder, no administrator; uninstalling leaves the user's saved port.
TEST_F(InstallerOnWine, SilentInstallForTheUserAndUninstallKeepingTheSavedPort) {
    Reg({"add", kProgramKey, "/v", "Port", "/d", "COM3", "/f"});

    ASSERT_EQ(Setup({"/S"}), 0);
    ExpectInstalledIn(default_folder_);
    EXPECT_FALSE(fs::exists(desktop_shortcut_));

    ASSERT_TRUE(UninstallQuietly(default_folder_));
    ExpectRemovedFrom(default_folder_);
    EXPECT_EQ(RegistryValues(kProgramKey),
              (std::map<std::string, std::string>{{"Port", "REG_SZ COM3"}}));
}

// Another folder (/D=), with the desktop shortcut. Installing again, with no /D=, finds the
// installed copy by its uninstall entry and replaces it where it is, whatever became of its
// files, and keeps the desktop shortcut. Both shortcuts go with the program.
TEST_F(InstallerOnWine, SilentInstallIntoAnotherFolderThenAgainOverIt) {
    const Folder folder = WindowsFolder("C:\\Tools\\KelvoDemo");
    ASSERT_EQ(Setup({"/S", "/DESKTOP", "/D=" + folder.windows}), 0);
    ExpectInstalledIn(folder);
    EXPECT_FALSE(fs::exists(default_folder_.unix));
    EXPECT_TRUE(fs::exists(desktop_shortcut_));

    std::ofstream(folder.unix / "help" / "index.htm") << "damaged";
    fs::remove(folder.unix / "platforms" / "qwindows.dll");
    ASSERT_EQ(Setup({"/S"}), 0);
    ExpectInstalledIn(folder);
    EXPECT_FALSE(fs::exists(default_folder_.unix));
    EXPECT_TRUE(fs::exists(desktop_shortcut_));

    ASSERT_TRUE(UninstallQuietly(folder));
    ExpectRemovedFrom(folder);
}

// Started from its Start-menu shortcut, the program runs in its own folder: it talks to the
// board on its saved port, and "Помощь" hands the help of that folder to the shell (whose
// browser, here, is a script that writes down what it was given). While it runs, neither the
// setup nor the uninstaller touches it.
TEST_F(InstallerOnWine, ProgramFromTheStartMenuShortcutFindsTheBoardAndItsHelp) {
    ConfigHome home;
    SimulatorProcess simulator(KELVO_SIM_PATH, 1);
    WineSession::PointPort(1, home.PortsFolder() / "COM1");
    Reg({"add", kProgramKey, "/v", "Port", "/d", "COM1", "/f"});
    const fs::path opened = RecordingBrowser(home.Root());
    ASSERT_EQ(Setup({"/S"}), 0);

    // "start" opens the shortcut as Explorer does, and returns. The program keeps no output
    // of ours open.
    const std::string program = default_folder_.windows + "\\kelvo-demo.exe";
    RunToEnd({"/bin/sh", "-c", "exec \"$@\" >/dev/null 2>&1", "sh", KELVO_WINE_LOADER, "start",
              "/unix", start_menu_shortcut_.string()});
    const auto window = WaitForWindowTitled(kProgramTitle, true);
    ASSERT_TRUE(window);
    EXPECT_TRUE(simulator.WaitForOutput("?  identity"));
    EXPECT_TRUE(simulator.WaitForOutput("PR  registers read"));

    ClickAt(*window, kHelp.x, kHelp.y);
    // Wine's browser call names the file by a path of its own, in a URL.
    const fs::path help = default_folder_.unix / "help" / "index.htm";
    EXPECT_TRUE(WaitUntil([&] {
        std::string url = Trimmed(ReadFile(opened));
        if (url.rfind("file://", 0) != 0) return false;
        url.erase(0, 7);
        for (auto at = url.find("%20"); at != std::string::npos; at = url.find("%20")) {
            url.replace(at, 3, " ");
        }
        return fs::exists(url) && fs::equivalent(url, help);
    })) << ReadFile(opened);

    // Nothing changes while the program runs: the setup stops with its exit code, and so does
    // the uninstaller's copy of itself (in a "~nsu" folder of TEMP), which "Apps & features"
    // does not wait for.
    const auto installed = Files(default_folder_.unix);
    EXPECT_EQ(Setup({"/S"}), kStoppedByScript);
    EXPECT_EQ(WineSession::Run((default_folder_.unix / kUninstaller).string(), {"/S"}).exit_code,
              0);
    EXPECT_TRUE(WaitUntil([] { return !Runs("~nsu"); }));
    EXPECT_EQ(Files(default_folder_.unix), installed);
    EXPECT_TRUE(KeyExists(kUninstallKey));

    ClickAt(*window, kExit.x, kExit.y);
    EXPECT_TRUE(simulator.WaitForOutput("Q  the PC said goodbye"));
    ASSERT_TRUE(WaitUntil([&] { return !Runs(program); }));

    ASSERT_TRUE(UninstallQuietly(default_folder_));
    ExpectRemovedFrom(default_folder_);
}

// The setup program's window in the language of Windows: Wine takes it from the locale.
struct SetupLanguage {
    std::string name;
    std::string locale;
    std::string caption;
};

class SetupLanguageOnWine : public ::testing::TestWithParam<SetupLanguage> {};

TEST_P(SetupLanguageOnWine, SpeaksTheLanguageOfWindows) {
    ChildProcess setup(
        {"/usr/bin/env", "LC_ALL=" + GetParam().locale, KELVO_WINE_LOADER, KELVO_WINDOWS_SETUP});
    std::vector<std::string> captions;
    EXPECT_TRUE(WaitUntil(
        [&] {
            captions.clear();
            std::istringstream ids(
                RunToEnd({KELVO_XDOTOOL, "search", "--onlyvisible", "--name", "Kelvo Demo"}).out);
            for (std::string id; ids >> id;) {
                captions.push_back(Trimmed(RunToEnd({KELVO_XDOTOOL, "getwindowname", id}).out));
            }
            return std::find(captions.begin(), captions.end(), GetParam().caption) !=
                   captions.end();
        },
        kWindowLimit))
        << ::testing::PrintToString(captions);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SetupLanguageOnWine,
    ::testing::Values(SetupLanguage{"Russian", "ru_RU.UTF-8", "Установка Kelvo Demo"},
                      SetupLanguage{"German", "de_DE.UTF-8", "Kelvo Demo Setup"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvo::testing
