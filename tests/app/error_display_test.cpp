// The error display: one modal box at a time, while events and timer ticks go on.

#include "error_display.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <stdexcept>

#include "qstring_printer.h"
#include "table_rows.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

TEST(ErrorDisplay, ShowsTheMessageInAnErrorBoxTitledWithTheProgram) {
    testing::MessageBoxWatcher watcher;
    EXPECT_FALSE(RunHandler([] { throw std::runtime_error("'x' is not a valid integer value"); }));
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    const auto& box = watcher.Boxes()[0];
    EXPECT_EQ(box.title, "Kelvo Demo");
    EXPECT_EQ(box.text, "'x' is not a valid integer value.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_FALSE(ErrorBoxOpen());
}

TEST(ErrorDisplay, SomethingNotAnErrorShowsAnEmptyBox) {
    testing::MessageBoxWatcher watcher;
    EXPECT_FALSE(RunHandler([] { throw 42; }));
    EXPECT_EQ(watcher.Texts(), QStringList{""});
}

TEST(ErrorDisplay, AHandlerThatEndsShowsNothing) {
    testing::MessageBoxWatcher watcher;
    int runs = 0;
    EXPECT_TRUE(RunHandler([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(watcher.Boxes().empty());
}

// A tick that fails every 10 ms while the user closes each box only after five more ticks.
TEST(ErrorDisplay, TicksGoOnWhileABoxIsOpenButNeverOpenASecondOne) {
    testing::MessageBoxWatcher watcher;
    int ticks = 0;
    watcher.CloseWhen([&] { return ticks >= 6 * std::ssize(watcher.Boxes()); });
    QTimer ticker;
    ticker.setInterval(10);
    // Posted, as the main window runs its ticks: Qt does not fire a timer again while its own
    // timeout is still being handled.
    QObject::connect(
        &ticker, &QTimer::timeout, &ticker,
        [&] {
            RunHandler([&] {
                ++ticks;
                throw std::runtime_error("tick failed");
            });
        },
        Qt::QueuedConnection);
    ticker.start();
    EXPECT_TRUE(testing::WaitFor([&] { return watcher.Boxes().size() >= 2; }));
    ticker.stop();
    EXPECT_TRUE(testing::WaitFor([] { return !ErrorBoxOpen(); }));
    EXPECT_EQ(watcher.MostOpenAtOnce(), 1);
    EXPECT_GT(ticks, 10) << "ticks stopped while the box was open";
    for (const QString& text : watcher.Texts()) EXPECT_EQ(text, "tick failed.");
}

}  // namespace
}  // namespace kelvo
