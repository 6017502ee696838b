// A recording of kelvo-demo.exe from the unpacked Windows package under Wine, against kelvo-sim
// on COM1, where the file is not a plain one in a roomy folder: a disk that fills up while the
// rows come, and a file whose name and folder are Cyrillic.
//
// A file deleted, truncated or replaced from the Linux side, or its disk unmounted lazily,
// takes Wine's writes as Linux does, so nothing of those fails there; another Windows program
// may not delete the file, which the recording holds open without sharing that.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "log_reader.h"
#include "simulator_process.h"
#include "wine_desktop.h"
#include "wine_program.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::string kAdcRead = "AR  ADC read";

// A disk of its own, a small tmpfs in the test's private mount namespace, which the Wine server
// started in there sees too; gone with the test. Mounting needs root: scripts/private-dev.sh
// runs the test as the user who called it.
class SmallDisk {
  public:
    static constexpr std::uintmax_t kSize = 64 * 1024;

    explicit SmallDisk(fs::path folder) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        const std::string options = "size=" + std::to_string(kSize) + ",mode=0777";
        mounted_ = mount("kelvo-small-disk", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                         options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const fs::path& Folder() const { return folder_; }

    std::uintmax_t Room() const { return fs::space(folder_).available; }

    // A filler file takes all but the room given.
    void FillLeaving(std::uintmax_t room) const {
        std::ofstream(folder_ / "filler", std::ios::binary) << std::string(Room() - room, 'f');
    }

  private:
    fs::path folder_;
    bool mounted_ = false;
};

// The length of the last row of a file that ends on a line break.
std::size_t LastRowLength(const std::string& text) {
    const auto end = text.rfind("\r\n", text.size() - 3);
    return end == std::string::npos ? text.size() : text.size() - end - 2;
}

// A file read whole as the chart reads it: its readings, or a failure that says where it stops.
::testing::AssertionResult WholeLog(const std::string& text, std::vector<LogReading>& readings) {
    LogReader reader;
    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") {
        return ::testing::AssertionFailure() << "no line break at the end:\n" << text;
    }
    if (!reader.Feed(text, readings) || !reader.Finish()) {
        return ::testing::AssertionFailure() << "line " << reader.Problem().line << ":\n" << text;
    }
    return ::testing::AssertionSuccess();
}

class RecordingOnWine : public ::testing::Test {
  protected:
    RecordingOnWine() {
        WineSession::PointPort(1, home.PortsFolder() / "COM1");
        Reg({"add", kProgramKey, "/v", "Port", "/t", "REG_SZ", "/d", "COM1", "/f"});
    }

    // kelvo-demo.exe with the arguments, its main window up and polling the board.
    void Start(const std::vector<std::string>& arguments) {
        program.emplace(home.Root(), arguments);
        window = WaitForWindowTitled(kProgramTitle, true);
        ASSERT_TRUE(window) << program->Output();
        ASSERT_TRUE(simulator.WaitForOutput(kAdcRead, Count(Journal(), kAdcRead) + 1));
    }

    // The next test's program must not find this one's window still on the screen.
    void TearDown() override {
        program.reset();
        if (window) WaitForWindowGone(kProgramTitle, *window);
    }

    // A message box of the program: narrower than its main window, though a long file name
    // makes it wider than most.
    std::optional<ScreenWindow> WaitForBox(std::chrono::milliseconds limit) const {
        return WaitForWindowTitled(kProgramTitle, false, window->width, limit);
    }

    // Polling every 100 ms, the shortest period, so that a few kB of rows come in seconds.
    void PollFast() {
        ClickAt(*window, kPeriod.x, kPeriod.y);
        PressKeys({"ctrl+a"});
        TypeText("100");
    }

    // Whether the window still polls: two more readings of the board.
    bool Polls() { return simulator.WaitForOutput(kAdcRead, Count(Journal(), kAdcRead) + 2); }

    // "Выход": the program ends, and the board hears its goodbye.
    void Leave() {
        ClickAt(*window, kExit.x, kExit.y);
        EXPECT_EQ(program->Wait(), 0) << program->Output();
        EXPECT_TRUE(simulator.WaitForOutput("Q  the PC said goodbye"));
        WaitForWindowGone(kProgramTitle, *window);
    }

    std::string Journal() { return simulator.Process().Output(); }

    ConfigHome home;
    SimulatorProcess simulator{KELVO_SIM_PATH, 1};
    std::optional<PackagedProgram> program;
    std::optional<ScreenWindow> window;
};

// The disk fills up while the rows come: the recording ends with one box that names the file
// and the reason; the file keeps every row before, whole, up to the room there was; the window
// polls on, writes nothing more, and leaves with "Выход".
TEST_F(RecordingOnWine, AFullDiskEndsTheRecordingWithTheRowsBeforeWhole) {
    const SmallDisk disk(home.Root() / "disk");
    if (!disk.Mounted()) GTEST_SKIP() << "a disk of its own needs root";
    // One page of tmpfs: the header and some thirty rows.
    constexpr std::uintmax_t kRoom = 4096;
    disk.FillLeaving(kRoom);
    ASSERT_EQ(disk.Room(), kRoom);
    const fs::path file = disk.Folder() / "run.csv";
    Start({"--record", WindowsPath(file)});
    PollFast();

    const auto box = WaitForBox(kWindowLimit);
    ASSERT_TRUE(box) << program->Output();
    Screenshot(*box, "recording-disk-full.png");
    const std::string message =
        "Запись в файл " + WindowsPath(file) + " остановлена: на диске нет места.";
    EXPECT_THAT(CopiedText(*box, message), HasSubstr(message));
    PressKeysIn(*box, {"Return"});
    ASSERT_TRUE(WaitForWindowGone(kProgramTitle, *box));

    const std::string text = ReadFile(file);
    std::vector<LogReading> readings;
    EXPECT_TRUE(WholeLog(text, readings));
    EXPECT_GE(readings.size(), 10u);
    EXPECT_LE(text.size(), kRoom);
    EXPECT_GT(text.size() + 2 * LastRowLength(text), kRoom) << "rows before the full disk lost";

    EXPECT_TRUE(Polls()) << program->Output();
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_FALSE(WaitForBox(2s)) << "another box came";
    Leave();
}

// A Cyrillic folder and file name with a space, given on the command line: the file is made
// under exactly that name, rows come, and opened again it is a chart of its whole length with
// no message.
TEST_F(RecordingOnWine, ACyrillicNameIsRecordedUnderThatNameAndOpensAgain) {
    const fs::path folder = WineSession::Prefix() / "drive_c/users/Public/Documents/Запись";
    fs::create_directories(folder);
    const std::string windows_file = "C:\\users\\Public\\Documents\\Запись\\опыт 1.csv";
    const fs::path file = folder / "опыт 1.csv";
    Start({"--record", windows_file});

    EXPECT_TRUE(WaitUntil([&] { return Count(ReadFile(file), "\r\n") >= 4; })) << program->Output();
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(folder)) made.push_back(entry.path());
    EXPECT_EQ(made, std::vector<fs::path>{file});
    Leave();
    std::vector<LogReading> readings;
    EXPECT_TRUE(WholeLog(ReadFile(file), readings));
    EXPECT_GE(readings.size(), 3u);

    Start({"--lang", "en", windows_file});
    const auto chart = WaitForWindowTitled("^ADC chart .* опыт 1\\.csv$", true);
    ASSERT_TRUE(chart) << program->Output();
    EXPECT_THAT(TextOnScreen(*chart, "Whole recording"), HasSubstr("Whole recording"));
    EXPECT_FALSE(WaitForBox(2s)) << "a message came up";
    // The chart lies over "Выход".
    PressKeysIn(*chart, {"alt+F4"});
    EXPECT_TRUE(WaitForWindowGone("^ADC chart", *chart));
    Leave();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kelvo::testing
