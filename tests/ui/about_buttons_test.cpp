/*
 * Clicks the About and Help buttons of the real main window and checks what appears, where it
 * appears and what is passed to the desktop. The fixture builds a config home, the main window and
 * the About window in that order, and shows only the main window. Help is tried twice, once with a
 * recorder in place of the desktop and once with the real opener in an empty current directory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "about.h"
#include "config_home.h"
#include "main_window.h"
#include "qt_printers.h"
#include "shell_open.h"
#include "shell_recorder.h"

namespace kelvo {
namespace {

// The real main window with the About window created after it, as the program entry does,
// under a config home whose ports all lead nowhere.
class AboutButtonsTest : public ::testing::Test {
  protected:
    AboutButtonsTest() {
        mainWindow.move(60, 40);
        mainWindow.show();
    }

    // Counts over the application's top-level windows, so a second About window made by a click
    // would be found as well as the fixture's own.
    int ShownAboutWindows() const {
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<TfrmAbout*>(window) && window->isVisible()) ++shown;
        }
        return shown;
    }

    testing::ConfigHome home;
    TfrmMain mainWindow;
    // Members are destroyed in reverse order, so the About window goes before the main window it
    // was given, and the config home goes last.
    TfrmAbout about{&mainWindow};
};

TEST_F(AboutButtonsTest, TheAboutWindowStartsHidden) {
    EXPECT_EQ(frmAbout, &about);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutButtonsTest, PressingAboutTwiceShowsOneAboutWindowOverTheMainWindow) {
    QTest::mouseClick(mainWindow.btnAbout, Qt::LeftButton);
    const QPoint firstPlace = about.pos();
    QTest::mouseClick(mainWindow.btnAbout, Qt::LeftButton);

    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(ShownAboutWindows(), 1);
    EXPECT_EQ(about.pos(), firstPlace);
    const QRect main = mainWindow.frameGeometry();
    EXPECT_EQ(about.pos(), QPoint(main.left() + (main.width() - 262) / 2,
                                  main.top() + (main.height() - 360) / 2));
}

TEST_F(AboutButtonsTest, OkHidesItAndTheButtonBringsBackTheSameWindowWhereItWas) {
    QTest::mouseClick(mainWindow.btnAbout, Qt::LeftButton);
    // A place chosen by hand shows the difference between reopening where it was and centring
    // afresh.
    about.move(10, 20);
    QTest::mouseClick(about.Button1, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());

    QTest::mouseClick(mainWindow.btnAbout, Qt::LeftButton);
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.pos(), QPoint(10, 20));
    EXPECT_EQ(ShownAboutWindows(), 1);
}

TEST_F(AboutButtonsTest, TheMainWindowKeepsPollingWhileTheAboutWindowIsShown) {
    QTest::mouseClick(mainWindow.btnAbout, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(mainWindow.Timer->isActive());
}

TEST_F(AboutButtonsTest, HelpHandsTheRelativeHelpPathToTheDesktop) {
    testing::ShellRecorder recorder;
    QTest::mouseClick(mainWindow.btnHelp, Qt::LeftButton);
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_EQ(recorder.Requests()[0].owner, &mainWindow);
    EXPECT_EQ(recorder.Requests()[0].target, QStringLiteral("help/index.htm"));
}

// With the desktop's own opener and no help folder in the current directory, the program shows
// nothing of its own. A box that did open is noted and closed, so that the test cannot hang.
TEST_F(AboutButtonsTest, HelpWithoutAHelpFolderShowsNoMessage) {
    QTemporaryDir emptyFolder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(emptyFolder.path());
    QStringList boxes;
    QTimer closer;
    // The timer also fires inside the event loop of a modal box, which is what lets the click
    // below return if one opens.
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxes << box->windowTitle();
            box->close();
        }
    });
    closer.start(20);

    QTest::mouseClick(mainWindow.btnHelp, Qt::LeftButton);
    // Leaves the 20 ms timer several turns to catch a box that opens after the click has returned.
    QTest::qWait(100);
    // Restored before the checks and before emptyFolder is removed at the end of the scope, so
    // later tests do not run in a deleted directory.
    QDir::setCurrent(previous);

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(ShownAboutWindows(), 0);
}

}  // namespace
}  // namespace kelvo
