// The real main window polling kelvo-sim for a long time: ten thousand ticks with the board
// answering, then a thousand while it keeps vanishing and coming back. Nothing may pile up:
// the open file descriptors stay exactly as they were, and the resident memory flat within a
// generous margin. The figures go to the test's output, for bench/README.md.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "main_window.h"
#include "simulator_process.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kAnsweringTicks = 10000;
constexpr int kVanishingTicks = 1000;
// The first ticks fill Qt's and the allocator's caches; counting starts after them.
constexpr int kWarmUpTicks = 200;
constexpr long kMemoryMarginKiB = 4096;

std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

long ResidentKiB() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// AddressSanitizer holds freed memory back in quarantine, so resident memory grows under it
// whatever the program does; it finds leaks itself.
constexpr bool kMemoryIsMeaningful =
#if defined(__SANITIZE_ADDRESS__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

class SoakTest : public ::testing::Test {
  protected:
    void Tick(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            window->TimerTimer(window->Timer);
            QApplication::processEvents();
        }
    }

    static void Report(const char* phase, int ticks, Clock::duration took, std::size_t fds_before,
                       std::size_t fds_after, long kib_before, long kib_after) {
        const double ms = std::chrono::duration<double, std::milli>(took).count();
        std::printf(
            "soak %s: %d ticks in %.0f ms (%.3f ms a tick), descriptors %zu -> %zu, "
            "resident %ld -> %ld KiB\n",
            phase, ticks, ms, ms / ticks, fds_before, fds_after, kib_before, kib_after);
    }

    testing::ProgramHome home;
    testing::MessageBoxWatcher boxes;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(SoakTest, TicksLeaveNeitherDescriptorsNorMemoryBehind) {
    // Quiet: a journal line per command would grow the test's own memory.
    testing::SimulatorProcess answering(KELVO_SIM_PATH, 1, {"--quiet"});
    testing::SimulatorProcess vanishing(
        KELVO_SIM_PATH, 2, {"--quiet", "--vanish-after", "3", "--return-after", "0.005"});
    testing::WriteSettings(home, "[General]\nPort=COM1\n");
    window = std::make_unique<TfrmMain>();
    window->Timer->stop();
    Tick(kWarmUpTicks);

    const std::size_t fds_start = OpenDescriptors();
    const long kib_start = ResidentKiB();
    auto start = Clock::now();
    Tick(kAnsweringTicks);
    const std::size_t fds_answering = OpenDescriptors();
    const long kib_answering = ResidentKiB();
    Report("board answering", kAnsweringTicks, Clock::now() - start, fds_start, fds_answering,
           kib_start, kib_answering);
    EXPECT_EQ(window->memoConnection->toPlainText(), "KV-M simulated board 1.0\nXTAL: 16.000 MHz");

    // The user picks the port of the board that keeps going away.
    window->cmbCOMPorts->setCurrentText("COM2");
    window->cmbCOMPortsChange(window->cmbCOMPorts);
    const auto vanishings = [&] {
        const std::string announcements = vanishing.Process().Output();
        int count = 0;
        for (auto at = announcements.find("vanished"); at != std::string::npos;
             at = announcements.find("vanished", at + 1)) {
            ++count;
        }
        return count;
    };
    start = Clock::now();
    // So many ticks at least, and on until the board went away often enough to matter, however
    // the machine's speed spaced its departures.
    int ticks = 0;
    while (ticks < kVanishingTicks || (vanishings() < 20 && ticks < 10 * kVanishingTicks)) {
        Tick(1);
        // Gives the board the moment it takes to come back now and then.
        if (ticks % 4 == 3) QTest::qWait(2);
        ++ticks;
    }
    const std::size_t fds_end = OpenDescriptors();
    const long kib_end = ResidentKiB();
    Report("board vanishing", ticks, Clock::now() - start, fds_answering, fds_end, kib_answering,
           kib_end);
    const int vanished = vanishings();
    std::printf("soak: the board vanished %d times\n", vanished);
    EXPECT_GE(vanished, 20) << "the board hardly went away";

    EXPECT_EQ(fds_answering, fds_start);
    EXPECT_EQ(fds_end, fds_start);
    if (kMemoryIsMeaningful) {
        EXPECT_LT(kib_answering - kib_start, kMemoryMarginKiB);
        EXPECT_LT(kib_end - kib_start, kMemoryMarginKiB);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace kelvo
