// The setup program (kelvo-demo-<version>-windows-x64-setup.exe) under Wine, run the way a user
// or a school's administrator runs it: silent installs into the user's own programs folder and
// into another one, the program started from its Start-menu shortcut against kelvo-sim on COM1,
// installing again over an installed copy, a setup that meets the program running, one that
// fails halfway, and uninstalling as "Apps & features" does; and what is the user's own (files
// in a folder, files beside the program, a desktop shortcut) stays as it is. The unpacked ZIP is
// the reference for the files. Each test starts from a prefix without the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"
#include "table_rows.h"
#include "wait_limit.h"
#include "wine_desktop.h"
#include "wine_program.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kelvo::PrintTo;

// The uninstall entry's key and the setup's own folder below %LOCALAPPDATA%\Programs, as the
// build gives them to the setup.
const std::string kUninstallKey = "HKCU\\" KELVO_UNINSTALL_KEY;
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

// What reg.exe tells of the maker's key and all below it, for a failure's message.
std::string MakersKeyAsPrinted() {
    const Finished query = WineSession::Run("reg", {"query", "HKCU\\Software\\_KV-Tools", "/s"});
    return "reg query exited with " + std::to_string(query.exit_code) + ":\n" + query.out +
           query.err;
}

// The port that the program saved, as it saves it; true when the registry has it.
bool SavePort(const std::string& port) {
    const Finished added =
        WineSession::Run("reg", {"add", kProgramKey, "/v", "Port", "/d", port, "/f"});
    return added.exit_code == 0 &&
           RegistryValues(kProgramKey) ==
               std::map<std::string, std::string>{{"Port", "REG_SZ " + port}};
}

// Every file below the folder by its relative path, with a hash of its bytes.
using FileHashes = std::map<std::string, std::size_t>;

FileHashes Files(const fs::path& folder) {
    FileHashes files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        files[fs::relative(entry.path(), folder).generic_string()] =
            std::hash<std::string>{}(ReadFile(entry.path()));
    }
    return files;
}

std::set<std::string> Names(const FileHashes& files) {
    std::set<std::string> names;
    for (const auto& [name, hash] : files) names.insert(name);
    return names;
}

std::uintmax_t BytesOf(const fs::path& folder, const std::set<std::string>& names) {
    std::uintmax_t bytes = 0;
    for (const auto& name : names) bytes += fs::file_size(folder / name);
    return bytes;
}

// Files of the user's own, by relative path with their content.
using UsersFiles = std::map<std::string, std::string>;

void Write(const fs::path& folder, const UsersFiles& files) {
    for (const auto& [name, content] : files) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << content;
    }
}

FileHashes Hashes(const UsersFiles& files) {
    FileHashes hashes;
    for (const auto& [name, content] : files) hashes[name] = std::hash<std::string>{}(content);
    return hashes;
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

// What a setup leaves on the desktop: nothing, or a shortcut that its entry calls its own.
enum class Desktop { kNoShortcut, kOurShortcut };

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
        default_folder_ = EnvironmentFolder("LOCALAPPDATA", "\\Programs\\" KELVO_INSTALL_FOLDER);
        other_folder_ = WindowsFolder("C:\\Tools\\KelvoDemo");
        users_folder_ = WindowsFolder("C:\\Shared");
        start_menu_shortcut_ =
            EnvironmentFolder("APPDATA", "\\Microsoft\\Windows\\Start Menu\\Programs\\" + kShortcut)
                .unix;
        desktop_shortcut_ = desktop / kShortcut;
    }

    // A prefix without the program, whatever an earlier test left: no copy running or
    // installed, no shortcut, no entry, no saved port.
    void SetUp() override {
        if (Runs(kProgram)) WineSession::Run("taskkill", {"/f", "/im", kProgram});
        for (const Folder* folder : {&default_folder_, &other_folder_, &users_folder_}) {
            fs::remove_all(folder->unix);
        }
        fs::remove(start_menu_shortcut_);
        fs::remove(desktop_shortcut_);
        for (const std::string& key : {kUninstallKey, kProgramKey}) {
            WineSession::Run("reg", {"delete", key, "/f"});
        }
    }

    // Runs the setup to its end (Wine's loader is the setup's own process); its exit code.
    static int Setup(const std::vector<std::string>& arguments) {
        return WineSession::Run(KELVO_WINDOWS_SETUP, arguments, 180s).exit_code;
    }

    // Uninstalls as "Apps & features" does, with the entry's QuietUninstallString. The
    // uninstaller hands over to a copy of itself and returns at once: the removal is done
    // when the folder, which goes last, is gone, or holds only the user's files that stay.
    static bool UninstallQuietly(const Folder& folder, const FileHashes& stays = {}) {
        if (WineSession::Run((folder.unix / kUninstaller).string(), {"/S"}).exit_code != 0) {
            return false;
        }
        return WaitUntil(
            [&] { return stays.empty() ? !fs::exists(folder.unix) : Files(folder.unix) == stays; });
    }

    // The files that the ZIP holds, read once.
    static const FileHashes& PackageFiles() {
        static const auto files = Files(KELVO_WINDOWS_PACKAGE);
        return files;
    }

    // The files of the ZIP and the uninstaller, beside the user's own files that were there.
    void ExpectInstalledIn(const Folder& folder, Desktop desktop = Desktop::kNoShortcut,
                           const FileHashes& users_files = {}) {
        ASSERT_TRUE(fs::exists(folder.unix / kUninstaller)) << folder.unix;
        const auto installed = Files(folder.unix);
        auto expected = PackageFiles();
        expected[kUninstaller] = installed.at(kUninstaller);
        const std::set<std::string> ours = Names(expected);
        expected.insert(users_files.begin(), users_files.end());
        EXPECT_EQ(installed, expected);
        const std::string uninstaller = "\"" + folder.windows + "\\" + kUninstaller + "\"";
        auto values = RegistryValues(kUninstallKey);
        const std::string size = values["EstimatedSize"];
        values.erase("EstimatedSize");
        std::map<std::string, std::string> expected_values = {
            {"DisplayName", "REG_SZ Kelvo Demo"},
            {"DisplayVersion", "REG_SZ " KELVO_VERSION},
            {"Publisher", "REG_SZ _KV-Tools"},
            {"DisplayIcon", "REG_SZ " + folder.windows + "\\kelvo-demo.ico"},
            {"InstallLocation", "REG_SZ " + folder.windows},
            {"UninstallString", "REG_SZ " + uninstaller},
            {"QuietUninstallString", "REG_SZ " + uninstaller + " /S"},
            {"NoModify", "REG_DWORD 0x1"},
            {"NoRepair", "REG_DWORD 0x1"},
        };
        if (desktop == Desktop::kOurShortcut) {
            expected_values["DesktopShortcut"] = "REG_DWORD 0x1";
        }
        EXPECT_EQ(values, expected_values);
        // Kilobytes of the program's own files, as "Apps & features" shows them.
        ASSERT_EQ(size.rfind("REG_DWORD 0x", 0), 0u) << size;
        EXPECT_EQ(std::stoul(size.substr(10), nullptr, 16), BytesOf(folder.unix, ours) / 1024);
        EXPECT_TRUE(fs::exists(start_menu_shortcut_));
    }

    // The copy in the default folder, installed with the desktop shortcut, as it stands: a setup
    // or an uninstaller that stops must leave it so, shortcuts included.
    struct InstalledCopy {
        FileHashes files;
        std::map<std::string, std::string> entry;
    };

    InstalledCopy Installed() const {
        return {Files(default_folder_.unix), RegistryValues(kUninstallKey)};
    }

    void ExpectWhole(const InstalledCopy& copy) const {
        EXPECT_EQ(Files(default_folder_.unix), copy.files);
        EXPECT_EQ(RegistryValues(kUninstallKey), copy.entry);
        EXPECT_TRUE(fs::exists(start_menu_shortcut_));
        EXPECT_TRUE(fs::exists(desktop_shortcut_));
    }

    // Then a setup puts it in place again, and the uninstaller removes it.
    void ExpectInstallAndUninstallToWork() {
        ASSERT_EQ(Setup({"/S"}), 0);
        ExpectInstalledIn(default_folder_, Desktop::kOurShortcut);
        ASSERT_TRUE(UninstallQuietly(default_folder_));
        ExpectRemovedFrom(default_folder_);
    }

    void ExpectRemovedFrom(const Folder& folder) {
        EXPECT_FALSE(fs::exists(folder.unix));
        EXPECT_FALSE(KeyExists(kUninstallKey));
        EXPECT_FALSE(fs::exists(start_menu_shortcut_));
        EXPECT_FALSE(fs::exists(desktop_shortcut_));
    }

    static inline const std::string kProgram = "kelvo-demo.exe";
    static inline Folder default_folder_;
    static inline Folder other_folder_;
    static inline Folder users_folder_;
    static inline fs::path start_menu_shortcut_;
    static inline fs::path desktop_shortcut_;
};

// The user's own programs folder, no administrator; uninstalling leaves the user's saved port.
TEST_F(InstallerOnWine, SilentInstallForTheUserAndUninstallKeepingTheSavedPort) {
    const std::map<std::string, std::string> saved = {{"Port", "REG_SZ COM3"}};
    ASSERT_TRUE(SavePort("COM3"));

    ASSERT_EQ(Setup({"/S"}), 0);
    ExpectInstalledIn(default_folder_);
    EXPECT_FALSE(fs::exists(desktop_shortcut_));
    EXPECT_EQ(RegistryValues(kProgramKey), saved) << MakersKeyAsPrinted();

    ASSERT_TRUE(UninstallQuietly(default_folder_));
    ExpectRemovedFrom(default_folder_);
    EXPECT_EQ(RegistryValues(kProgramKey), saved) << MakersKeyAsPrinted();
}

// Another folder (/D=), an empty one that the user made, with the desktop shortcut. Installing
// again, with no /D=, finds the installed copy by its uninstall entry and replaces it where it
// is, whatever became of its files, and keeps the desktop shortcut. Both shortcuts go with the
// program.
TEST_F(InstallerOnWine, SilentInstallIntoAnotherFolderThenAgainOverIt) {
    fs::create_directories(other_folder_.unix);
    ASSERT_EQ(Setup({"/S", "/DESKTOP", "/D=" + other_folder_.windows}), 0);
    ExpectInstalledIn(other_folder_, Desktop::kOurShortcut);
    EXPECT_FALSE(fs::exists(default_folder_.unix));
    EXPECT_TRUE(fs::exists(desktop_shortcut_));

    std::ofstream(other_folder_.unix / "help" / "index.htm") << "damaged";
    fs::remove(other_folder_.unix / "platforms" / "qwindows.dll");
    ASSERT_EQ(Setup({"/S"}), 0);
    ExpectInstalledIn(other_folder_, Desktop::kOurShortcut);
    EXPECT_FALSE(fs::exists(default_folder_.unix));
    EXPECT_TRUE(fs::exists(desktop_shortcut_));

    ASSERT_TRUE(UninstallQuietly(other_folder_));
    ExpectRemovedFrom(other_folder_);
}

// An upgrade that fails halfway, here on a disk that fills up (no file the setup writes may
// grow past half the package), leaves the installed copy as it was, with its shortcuts and its
// entry; the next setup installs.
TEST_F(InstallerOnWine, UpgradeThatFailsHalfwayKeepsTheInstalledCopy) {
    ASSERT_EQ(Setup({"/S", "/DESKTOP"}), 0);
    const InstalledCopy installed = Installed();

    const std::uintmax_t half = BytesOf(KELVO_WINDOWS_PACKAGE, Names(PackageFiles())) / 2;
    // A write past the limit then fails, as on a full disk, instead of ending the process.
    const Finished full =
        RunToEnd({KELVO_PRLIMIT, "--fsize=" + std::to_string(half), "/bin/sh", "-c",
                  "trap '' XFSZ; exec \"$@\"", "sh", KELVO_WINE_LOADER, KELVO_WINDOWS_SETUP, "/S"},
                 180s);
    EXPECT_EQ(full.exit_code, kStoppedByScript);
    ExpectWhole(installed);

    ExpectInstallAndUninstallToWork();
}

// Files that the user keeps in the program's folder (recordings saved beside it, notes) are no
// part of the program: installing again leaves them, the size in "Apps & features" is the
// program's alone, and uninstalling leaves them where they are.
TEST_F(InstallerOnWine, UsersFilesInTheProgramsFolderStayAndAreNotCounted) {
    ASSERT_EQ(Setup({"/S"}), 0);
    std::string recording;
    while (recording.size() < 1024 * 1024) recording += "12:00:01;1,234;2,345\n";
    const UsersFiles users = {{"notes.txt", "COM3: the bench board"},
                              {"recordings/adc.csv", recording}};
    Write(default_folder_.unix, users);

    ASSERT_EQ(Setup({"/S"}), 0);
    ExpectInstalledIn(default_folder_, Desktop::kNoShortcut, Hashes(users));

    ASSERT_TRUE(UninstallQuietly(default_folder_, Hashes(users)));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_FALSE(fs::exists(start_menu_shortcut_));
}

// A "Kelvo Demo" shortcut on the desktop that the user made (to a copy of the ZIP, say) is not
// the setup's: it stays as it is through installing, with /DESKTOP too, and uninstalling.
TEST_F(InstallerOnWine, UsersOwnDesktopShortcutStaysTheirs) {
    const std::string users_shortcut = "the user's shortcut to D:\\Kelvo\\kelvo-demo.exe";
    std::ofstream(desktop_shortcut_, std::ios::binary) << users_shortcut;

    ASSERT_EQ(Setup({"/S"}), 0);
    ExpectInstalledIn(default_folder_);
    EXPECT_EQ(ReadFile(desktop_shortcut_), users_shortcut);

    ASSERT_EQ(Setup({"/S", "/DESKTOP"}), 0);
    ExpectInstalledIn(default_folder_);
    EXPECT_EQ(ReadFile(desktop_shortcut_), users_shortcut);

    ASSERT_TRUE(UninstallQuietly(default_folder_));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_EQ(ReadFile(desktop_shortcut_), users_shortcut);
}

// Started from its Start-menu shortcut, the program runs in its own folder: it talks to the
// board on its saved port, and "Помощь" hands the help of that folder to the shell (whose
// browser, here, is a script that writes down what it was given). While it runs, neither the
// setup nor the uninstaller touches it.
TEST_F(InstallerOnWine, ProgramFromTheStartMenuShortcutFindsTheBoardAndItsHelp) {
    ConfigHome home;
    SimulatorProcess simulator(KELVO_SIM_PATH, 1);
    WineSession::PointPort(1, home.PortsFolder() / "COM1");
    ASSERT_TRUE(SavePort("COM1"));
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

// A file of the installed copy that another program holds: kelvo.dll loaded by a Python kernel
// (the package keeps it loaded while the kernel lives), or the help open in a program. Windows
// refuses to delete or replace such a file, and did so halfway through, after the other files,
// the shortcut and the uninstall entry had gone. Now the setup and the uninstaller change
// nothing: the silent setup stops with its exit code and names the file on its standard error,
// and the uninstaller's copy of itself stops too. Once the holder has ended, both do their work.
struct HeldFile {
    std::string name;
    std::string how;   // file_holder's way of holding it: load or open
    std::string file;  // in the install folder
};

class HeldFileOnWine : public InstallerOnWine, public ::testing::WithParamInterface<HeldFile> {};

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST_P(HeldFileOnWine, SetupAndUninstallerLeaveTheInstalledCopyWhole) {
    ASSERT_EQ(Setup({"/S", "/DESKTOP"}), 0);
    const InstalledCopy installed = Installed();
    const std::string held = default_folder_.windows + "\\" + GetParam().file;
    {
        ChildProcess holder({KELVO_WINE_LOADER, KELVO_FILE_HOLDER, GetParam().how, held});
        ASSERT_TRUE(holder.WaitForOutput("holding")) << holder.Errors();

        const Finished setup = WineSession::Run(KELVO_WINDOWS_SETUP, {"/S"}, 180s);
        EXPECT_EQ(setup.exit_code, kStoppedByScript);
        EXPECT_NE(Lowercase(setup.err).find(Lowercase(held)), std::string::npos) << setup.err;
        EXPECT_EQ(
            WineSession::Run((default_folder_.unix / kUninstaller).string(), {"/S"}).exit_code, 0);
        EXPECT_TRUE(WaitUntil([] { return !Runs("~nsu"); }));
        ExpectWhole(installed);
    }

    ExpectInstallAndUninstallToWork();
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldFileOnWine,
                         ::testing::Values(HeldFile{"LoadedLibrary", "load", "kelvo.dll"},
                                           HeldFile{"OpenHelp", "open", "help\\index.htm"}),
                         RowName<HeldFile>);

// A folder that holds anything but the installed copy is not the setup's to fill: files of the
// same names would be overwritten, and uninstalling would delete them. The setup stops with its
// exit code and changes nothing.
struct ForeignFolder {
    std::string name;
    UsersFiles files;
};

class ForeignFolderOnWine : public InstallerOnWine,
                            public ::testing::WithParamInterface<ForeignFolder> {};

TEST_P(ForeignFolderOnWine, SilentSetupLeavesIt) {
    Write(users_folder_.unix, GetParam().files);

    EXPECT_EQ(Setup({"/S", "/D=" + users_folder_.windows}), kStoppedByScript);
    EXPECT_EQ(Files(users_folder_.unix), Hashes(GetParam().files));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_FALSE(fs::exists(start_menu_shortcut_));
}

INSTANTIATE_TEST_SUITE_P(Folders, ForeignFolderOnWine,
                         ::testing::Values(ForeignFolder{"FilesOfTheSameNames",
                                                         {{"README.txt", "the user's read-me"},
                                                          {"Qt6Core.dll", "another program's Qt"},
                                                          {"help/index.htm", "the user's help"}}},
                                           ForeignFolder{"OtherFilesOnly",
                                                         {{"notes.txt", "the user's notes"}}}),
                         RowName<ForeignFolder>);

// The setup's window does not take such a folder either: "Далее" on the folder page (the setup's
// own folder, here the user's) brings a message instead of the next page.
TEST_F(InstallerOnWine, SetupWindowWarnsOfAForeignFolder) {
    const UsersFiles users = {{"README.txt", "the user's read-me"}};
    Write(default_folder_.unix, users);
    ChildProcess setup({KELVO_WINE_LOADER, KELVO_WINDOWS_SETUP});
    // The setup's window and its message boxes, "Установка Kelvo Demo".
    const std::string title = "Kelvo Demo";
    ASSERT_TRUE(WaitUntil([&] { return WindowsTitled(title).size() == 1; }, kWindowLimit));

    PressKeysIn(WindowsTitled(title).front(), {"Return"});
    EXPECT_TRUE(WaitUntil([&] { return WindowsTitled(title).size() == 2; }));
    EXPECT_EQ(Files(default_folder_.unix), Hashes(users));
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
                      SetupLanguage{"English", "en_US.UTF-8", "Kelvo Demo Setup"},
                      SetupLanguage{"German", "de_DE.UTF-8", "Kelvo Demo Setup"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvo::testing
