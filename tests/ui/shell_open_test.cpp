/*
 * Checks how a target string becomes a URL, how an open request reaches the installed opener, what
 * appears on screen when the help folder is absent, and which sizes the icon carries. The path
 * tests and the missing-help test run in a new temporary directory, because help paths are
 * relative and resolve against the process's current one. The opener is shared state too: one test
 * swaps in a recorder, which puts the earlier opener back when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include "app_icon.h"
#include "qt_printers.h"
#include "shell_open.h"
#include "shell_recorder.h"

namespace kelvo {
namespace {

// Runs a test in a fresh, empty current directory, as a program started from a shortcut with
// that working directory would be.
class InEmptyFolder : public ::testing::Test {
  protected:
    InEmptyFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(folder_.path()); }
    // Runs before the members are destroyed, so the process has left the folder when QTemporaryDir
    // removes it.
    ~InEmptyFolder() override { QDir::setCurrent(previous_); }

    // Links are resolved, because the system reports the current directory in resolved form; a
    // temporary root reached through a link would otherwise compare unequal.
    QString Folder() const { return QDir(folder_.path()).canonicalPath(); }

  private:
    QString previous_;
    QTemporaryDir folder_;
};

using ShellTargetTest = InEmptyFolder;

TEST_F(ShellTargetTest, AddressesWithASchemeGoAsWritten) {
    for (const char* target : {"https://www.example.org", "mailto:info@example.org",
                               "mailto:kelvo-support@example.com"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(ShellTargetUrl(QString::fromUtf8(target)), QUrl(QString::fromUtf8(target)));
    }
}

TEST_F(ShellTargetTest, HelpIsLookedUpInTheCurrentDirectory) {
    EXPECT_EQ(HelpDocumentPath(Language::Russian), QStringLiteral("help/index.htm"));
    EXPECT_EQ(ShellTargetUrl(HelpDocumentPath(Language::Russian)),
              QUrl::fromLocalFile(Folder() + QStringLiteral("/help/index.htm")));
}

TEST_F(ShellTargetTest, EnglishHelpLiesBesideTheRussian) {
    EXPECT_EQ(HelpDocumentPath(Language::English), QStringLiteral("help/en/index.htm"));
    EXPECT_EQ(ShellTargetUrl(HelpDocumentPath(Language::English)),
              QUrl::fromLocalFile(Folder() + QStringLiteral("/help/en/index.htm")));
}

TEST_F(ShellTargetTest, AnAbsolutePathStaysWhereItIs) {
    EXPECT_EQ(ShellTargetUrl(QStringLiteral("/usr/share/kelvo-demo/help/index.htm")),
              QUrl::fromLocalFile(QStringLiteral("/usr/share/kelvo-demo/help/index.htm")));
}

TEST(ShellOpenTest, HandsOwnerAndWholeTargetToTheOpener) {
    testing::ShellRecorder recorder;
    QWidget owner;
    // 7 + 100 + 12 = 119 characters, so a target cut short on the way would show in the
    // comparison.
    const QString target =
        QStringLiteral("mailto:") + QString(100, QLatin1Char('a')) + QStringLiteral("@example.org");
    ShellOpen(&owner, target);
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_EQ(recorder.Requests()[0].owner, &owner);
    EXPECT_EQ(recorder.Requests()[0].target, target);
}

using MissingHelpTest = InEmptyFolder;

// The desktop's own opener is used here: the offscreen platform has nothing to start, and a
// missing help folder must not make the program show anything of its own.
TEST_F(MissingHelpTest, OpeningHelpWithoutAHelpFolderShowsNothing) {
    QWidget mainWindow;
    mainWindow.show();
    ShellOpen(&mainWindow, HelpDocumentPath(Language::Russian));
    QApplication::processEvents();

    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The list also holds hidden windows, so only visible ones other than mainWindow count as a
    // failure.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_TRUE(window == &mainWindow || !window->isVisible())
            << window->metaObject()->className();
    }
}

TEST(ApplicationIconTest, HasBothSizesFromTheProgramsResources) {
    const QIcon icon = ApplicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    for (int size : {16, 32}) {
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // The emblem is blue around its white letter.
        const QColor edge = image.pixelColor(size / 8, size / 2);
        // White has equal blue and red and fails this; the sample lies at (2, 8) for 16 and at (4,
        // 16) for 32.
        EXPECT_GT(edge.blue(), 2 * edge.red()) << size;
    }
}

}  // namespace
}  // namespace kelvo
