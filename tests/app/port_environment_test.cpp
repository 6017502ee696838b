// The real main window on a machine that spoils its ports and its settings: a port held open
// by another program, a port it may not open, ports-folder links to things that are no serial
// device, and a settings file that is a folder or that it may not read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "com_port.h"
#include "main_window.h"
#include "qstring_printer.h"
#include "table_rows.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::AnsweringBoard;

const QColor kRed(255, 0, 0);
const QString kNoBoardAtUpdate = QStringLiteral("\nПлата не подключена\n");
const QString kNoBoardAtTick = QStringLiteral("Плата не подключена\n");
constexpr uid_t kNobody = 65534;

// The open descriptors, each as its number and what it leads to; the listing's own is left
// out.
std::set<std::string> OpenDescriptors() {
    const fs::path listing = fs::canonical("/proc/self/fd");
    std::set<std::string> open;
    for (const auto& entry : fs::directory_iterator(listing)) {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (error || target == listing) continue;
        open.insert(entry.path().filename().string() + " -> " + target.string());
    }
    return open;
}

// What is open now that was not open before: a leak, unlike a descriptor some library closed
// meanwhile.
std::vector<std::string> OpenedSince(const std::set<std::string>& before) {
    std::vector<std::string> opened;
    const std::set<std::string> now = OpenDescriptors();
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::back_inserter(opened));
    return opened;
}

QStringList Listed(const TfrmMain& window) {
    QStringList entries;
    for (int i = 0; i < window.cmbCOMPorts->count(); ++i) {
        entries << window.cmbCOMPorts->itemText(i);
    }
    return entries;
}

// The ports that open right now, as the port list decides.
QStringList PortsThatOpen() {
    QStringList names;
    for (int number = 1; number <= 8; ++number) {
        const std::string name = "COM" + std::to_string(number);
        ComPort port;
        if (OpenComPort(port, name)) names << QString::fromStdString(name);
        CloseComPort(port);
    }
    return names;
}

class PortEnvironmentTest : public ::testing::Test {
  protected:
    testing::ProgramHome home;
    testing::MessageBoxWatcher boxes;
    std::unique_ptr<TfrmMain> window;
};

// How another program holds a terminal: plainly open, as most do; with an advisory lock, as
// pyserial's exclusive mode and our own program do; or with TIOCEXCL, which only root passes.
enum class Hold { Open, Lock, Exclusive };

// Another program, a child process, that holds the device until it is killed.
class PortHolder {
  public:
    PortHolder(const std::string& device, Hold hold) {
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            // Only calls that are safe between fork and exec in a threaded process.
            const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0) _exit(1);
            if (hold == Hold::Lock && flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(2);
            if (hold == Hold::Exclusive && ioctl(fd, TIOCEXCL) != 0) _exit(3);
            const char held = 1;
            if (write(ready[1], &held, 1) != 1) _exit(4);
            for (;;) pause();
        }
        close(ready[1]);
        char held = 0;
        const bool holding = read(ready[0], &held, 1) == 1;
        close(ready[0]);
        if (!holding) throw std::runtime_error("the holder could not take the port");
    }
    ~PortHolder() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

  private:
    pid_t pid_ = -1;
};

TEST_F(PortEnvironmentTest, APortHeldByAnotherProgramIsListedExactlyWhenItOpens) {
    AnsweringBoard plainly_held;
    AnsweringBoard locked;
    AnsweringBoard exclusive;
    home.LinkPort(2, plainly_held.DevicePath());
    home.LinkPort(3, locked.DevicePath());
    home.LinkPort(4, exclusive.DevicePath());
    const PortHolder holder2(plainly_held.DevicePath(), Hold::Open);
    const PortHolder holder3(locked.DevicePath(), Hold::Lock);
    const PortHolder holder4(exclusive.DevicePath(), Hold::Exclusive);
    testing::WriteSettings(home, "[General]\nPort=COM3\n");

    window = std::make_unique<TfrmMain>();

    const QStringList listed = Listed(*window);
    EXPECT_EQ(listed, PortsThatOpen());
    // A plain opener cannot be told from nobody; a lock keeps us out; TIOCEXCL keeps out
    // everybody but root.
    EXPECT_TRUE(listed.contains("COM2"));
    EXPECT_FALSE(listed.contains("COM3"));
    EXPECT_EQ(listed.contains("COM4"), geteuid() == 0);
    EXPECT_EQ(window->cmbCOMPorts->currentIndex(), -1);
    EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoardAtUpdate);
    EXPECT_TRUE(locked.Peer().Received().empty()) << "nothing reaches a locked port";

    window->close();
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=COM3\n");
}

struct LinkRow {
    const char* name;
    enum Target { Folder, Fifo, DevNull } target;
};

class PortLinkTest : public PortEnvironmentTest, public ::testing::WithParamInterface<LinkRow> {};

// The saved port leads to something that is no terminal: it is not listed, nothing is written
// to it, and the search passes it by to find the board behind another port.
TEST_P(PortLinkTest, LeadsToAPortThatDoesNotOpen) {
    fs::path target;
    int fifo_reader = -1;
    switch (GetParam().target) {
        case LinkRow::Folder:
            target = home.Root() / "a-folder";
            fs::create_directory(target);
            break;
        case LinkRow::Fifo:
            target = home.Root() / "a-fifo";
            ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
            // With a reader in place, a write would not even block.
            fifo_reader = open(target.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fifo_reader, 0);
            break;
        case LinkRow::DevNull:
            target = "/dev/null";
            break;
    }
    home.LinkPort(3, target);
    AnsweringBoard board;
    home.LinkPort(5, board.DevicePath());
    testing::WriteSettings(home, "[General]\nPort=COM3\n");
    const std::set<std::string> descriptors = OpenDescriptors();

    window = std::make_unique<TfrmMain>();
    EXPECT_EQ(Listed(*window), QStringList{"COM5"});
    EXPECT_EQ(window->PortName, "COM3");
    EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoardAtUpdate);
    EXPECT_EQ(window->StatusColour(), kRed);
    window->TimerTimer(window->Timer);
    EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoardAtTick);

    window->btnSearch->click();
    EXPECT_EQ(window->PortName, "COM5");
    EXPECT_EQ(window->memoConnection->toPlainText(),
              QString::fromStdString(board.Identity() + "\nXTAL: " + board.Crystal()));
    window->close();
    window.reset();

    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=COM5\n");
    EXPECT_EQ(OpenedSince(descriptors), std::vector<std::string>{});
    EXPECT_TRUE(boxes.Boxes().empty());
    if (fifo_reader >= 0) {
        char byte = 0;
        EXPECT_LE(read(fifo_reader, &byte, 1), 0) << "a command went into the fifo";
        close(fifo_reader);
    }
    if (GetParam().target == LinkRow::Folder) {
        EXPECT_TRUE(fs::is_empty(target));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, PortLinkTest,
                         ::testing::Values(LinkRow{"folder", LinkRow::Folder},
                                           LinkRow{"fifo", LinkRow::Fifo},
                                           LinkRow{"dev_null", LinkRow::DevNull}),
                         RowName<LinkRow>);

// Missing, empty and unopenable settings all give no port and say nothing; only the save on
// closing reports that it could not write.
TEST_F(PortEnvironmentTest, ASettingsFolderInPlaceOfTheFileGivesNoPort) {
    AnsweringBoard board;
    home.LinkPort(1, board.DevicePath());
    fs::create_directories(testing::SettingsFile(home));

    window = std::make_unique<TfrmMain>();
    EXPECT_EQ(window->PortName, "");
    EXPECT_EQ(window->memoConnection->toPlainText(), "");
    EXPECT_TRUE(boxes.Boxes().empty());
    window->TimerTimer(window->Timer);
    EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoardAtTick);
    EXPECT_TRUE(board.Peer().Received().empty()) << "no port was chosen";

    EXPECT_FALSE(window->close());
    EXPECT_EQ(boxes.Texts(), QStringList{"Failed to set data for 'Port'"});
    EXPECT_TRUE(fs::is_directory(testing::SettingsFile(home)));
}

// Files are opened as another user while this lives: the calling thread's file-system
// identity becomes nobody, which also drops root's right to pass permissions. Only root can
// do this; the window runs on this thread, so its settings and ports are opened as nobody.
class AsNobody {
  public:
    AsNobody() {
        setfsgid(kNobody);
        setfsuid(kNobody);
    }
    ~AsNobody() {
        setfsuid(0);
        setfsgid(0);
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;
};

class AnotherUserTest : public PortEnvironmentTest {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to open files as another user";
        // The config home and its ports folder belong to nobody, as a user's own do.
        for (const auto& entry : fs::recursive_directory_iterator(home.Root())) {
            lchown(entry.path().c_str(), kNobody, kNobody);
        }
        lchown(home.Root().c_str(), kNobody, kNobody);
    }
};

TEST_F(AnotherUserTest, APortWithoutPermissionDoesNotOpen) {
    // A serial adapter as Debian sets it up, root:dialout 0660, for a user outside the group.
    AnsweringBoard denied;
    ASSERT_EQ(chmod(denied.DevicePath().c_str(), 0660), 0);
    AnsweringBoard allowed;
    ASSERT_EQ(chown(allowed.DevicePath().c_str(), kNobody, kNobody), 0);
    home.LinkPort(1, denied.DevicePath());
    home.LinkPort(2, allowed.DevicePath());
    testing::WriteSettings(home, "[General]\nPort=COM1\n");
    lchown(testing::SettingsFile(home).c_str(), kNobody, kNobody);

    {
        const AsNobody nobody;
        window = std::make_unique<TfrmMain>();
        EXPECT_EQ(Listed(*window), QStringList{"COM2"});
        EXPECT_EQ(window->PortName, "COM1");
        EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoardAtUpdate);
        window->btnSearch->click();
        EXPECT_EQ(window->PortName, "COM2");
        EXPECT_TRUE(window->close());
        window.reset();
    }
    EXPECT_TRUE(denied.Peer().Received().empty());
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=COM2\n");
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(AnotherUserTest, UnreadableSettingsGiveNoPortAndASaveThatFails) {
    AnsweringBoard board;
    ASSERT_EQ(chown(board.DevicePath().c_str(), kNobody, kNobody), 0);
    home.LinkPort(1, board.DevicePath());
    // Left by root: readable by its owner only.
    testing::WriteSettings(home, "[General]\nPort=COM1\n");
    ASSERT_EQ(chmod(testing::SettingsFile(home).c_str(), 0600), 0);

    {
        const AsNobody nobody;
        window = std::make_unique<TfrmMain>();
        EXPECT_EQ(window->PortName, "");
        EXPECT_TRUE(boxes.Boxes().empty()) << "an unreadable setting is no setting";
        EXPECT_EQ(Listed(*window), QStringList{"COM1"});
        EXPECT_FALSE(window->close());
        EXPECT_EQ(boxes.Texts(), QStringList{"Failed to set data for 'Port'"});
    }
    EXPECT_TRUE(board.Peer().Received().empty());
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=COM1\n");
}

}  // namespace
}  // namespace kelvo
