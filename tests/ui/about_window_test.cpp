/*
 * Exercises the About window by itself, over a plain parent window, from its texts and layout to
 * showing, hiding and its links. The base fixture is built anew for each test, and two
 * parameterised fixtures extend it with a table of control placements and a table of link targets.
 * Tests that click links create a ShellRecorder first and then read the requests it collected, so
 * the order of recorder, click and check matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "about.h"
#include "link_label.h"
#include "qt_printers.h"
#include "shell_recorder.h"

namespace kelvo {
namespace {

// A plain window standing in for the main window: the About window only needs a place to be
// centred over and a window that must stay usable while it is shown.
class AboutWindowTest : public ::testing::Test {
  protected:
    // The position (100, 80) and size 626 by 440 are the base of the centring numbers expected
    // further down, so changing them here means changing those too.
    AboutWindowTest() {
        mainWindow.setGeometry(100, 80, 626, 440);
        mainButton.setGeometry(10, 10, 100, 25);
        QObject::connect(&mainButton, &QPushButton::clicked, [this] { ++mainClicks; });
        mainWindow.show();
    }

    // Gathers the label texts, the window title and the button caption into one list, so that two
    // snapshots can be compared to show that nothing changed.
    QStringList Texts() const {
        QStringList texts;
        for (const QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
        return texts << about.windowTitle() << about.Button1->text();
    }

    QWidget mainWindow;
    // Declared after its parent so that it is destroyed first and detaches itself. In the other
    // order mainWindow would try to delete a child that is a member and not on the heap.
    QPushButton mainButton{QStringLiteral("main"), &mainWindow};
    int mainClicks = 0;
    TfrmAbout about{&mainWindow};
};

TEST_F(AboutWindowTest, StartsHiddenWithItsFixedTexts) {
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(about.Label1->text(), QStringLiteral("Kelvo Demo"));
    EXPECT_TRUE(about.Label1->font().bold());
    EXPECT_EQ(about.Label2->text(),
              QStringLiteral("Демонстрационная программа для плат серии Kelvo"));
    // The comparison is exact, including the two spaces after the comma.
    EXPECT_EQ(about.Label3->text(), QStringLiteral("Версия 2.1,  Апрель 2014"));
    EXPECT_EQ(about.Label4->text(), QStringLiteral("Для Windows XP/7/8.1/10"));
    EXPECT_EQ(about.Label10->text(), QStringLiteral("Дополнительная информация:"));
    EXPECT_EQ(about.Label12->text(), QStringLiteral("Техническая поддержка"));
    EXPECT_EQ(about.Button1->text(), QStringLiteral("OK"));
}

// Where each control stands in its parent, in pixels at 96 dpi. Labels may be taller than
// laid out when the Linux face needs it, never shorter.
using ControlOf = QWidget* (*)(const TfrmAbout&);

// One row of the layout table. It holds functions and not widget pointers because the table is
// built before a fixture has created its window; the test applies them to the window of its own
// fixture.
struct Placement {
    const char* name;
    ControlOf control;
    ControlOf parent;  // nullptr: the window itself
    QRect geometry;
};

// googletest finds this overload through the argument's namespace and prints the case name in
// place of the raw bytes of the struct.
void PrintTo(const Placement& placement, std::ostream* out) {
    *out << placement.name;
}

class AboutLayoutTest : public AboutWindowTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(AboutLayoutTest, ControlStandsWhereTheLayoutPutsIt) {
    const Placement& placement = GetParam();
    const QWidget* control = placement.control(about);
    // A row without a parent function means that the control sits directly on the window.
    const QWidget* parent = placement.parent ? placement.parent(about) : &about;
    const QRect expected = placement.geometry;
    EXPECT_EQ(control->parentWidget(), parent);
    EXPECT_EQ(control->pos(), expected.topLeft());
    EXPECT_EQ(control->width(), expected.width());
    // The height is a lower bound for labels, which may grow for a taller face, while position and
    // width stay exact for them too.
    if (qobject_cast<const QLabel*>(control)) {
        EXPECT_GE(control->height(), expected.height());
    } else {
        EXPECT_EQ(control->height(), expected.height());
    }
}

// A control of the window as a plain widget, so that one table holds them all.
template <auto member>
QWidget* Member(const TfrmAbout& about) {
    // The pointer to member is a template argument, so each control gets a function of its own
    // with the ControlOf signature, and its concrete type converts to QWidget* on return.
    return about.*member;
}

// Geometry is x, y, width and height relative to the parent. GroupBox2 starts at y 24 and is 184
// high, so it ends at 208, where GroupBox3 begins. A label at x 8 with width 217 ends at 225 and
// leaves 8 pixels in its 233-pixel group. The row names become test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Controls, AboutLayoutTest,
    ::testing::Values(
        Placement{"GroupBox1", Member<&TfrmAbout::GroupBox1>, nullptr, {16, 8, 233, 10}},
        Placement{"GroupBox2", Member<&TfrmAbout::GroupBox2>, nullptr, {16, 24, 233, 184}},
        Placement{
            "Label1", Member<&TfrmAbout::Label1>, Member<&TfrmAbout::GroupBox2>, {8, 16, 217, 14}},
        Placement{
            "Label2", Member<&TfrmAbout::Label2>, Member<&TfrmAbout::GroupBox2>, {8, 32, 217, 26}},
        Placement{
            "Label3", Member<&TfrmAbout::Label3>, Member<&TfrmAbout::GroupBox2>, {8, 64, 217, 15}},
        Placement{
            "Label4", Member<&TfrmAbout::Label4>, Member<&TfrmAbout::GroupBox2>, {8, 80, 217, 13}},
        Placement{
            "Label5", Member<&TfrmAbout::Label5>, Member<&TfrmAbout::GroupBox2>, {8, 96, 217, 13}},
        Placement{
            "Label6", Member<&TfrmAbout::Label6>, Member<&TfrmAbout::GroupBox2>, {8, 112, 217, 13}},
        Placement{
            "Label7", Member<&TfrmAbout::Label7>, Member<&TfrmAbout::GroupBox2>, {8, 128, 217, 13}},
        Placement{
            "Label8", Member<&TfrmAbout::Label8>, Member<&TfrmAbout::GroupBox2>, {8, 144, 217, 13}},
        Placement{"lblEmail1",
                  Member<&TfrmAbout::lblEmail1>,
                  Member<&TfrmAbout::GroupBox2>,
                  {8, 160, 217, 13}},
        Placement{"Button1", Member<&TfrmAbout::Button1>, nullptr, {80, 320, 105, 25}},
        Placement{"GroupBox3", Member<&TfrmAbout::GroupBox3>, nullptr, {16, 208, 233, 100}},
        Placement{"Label10",
                  Member<&TfrmAbout::Label10>,
                  Member<&TfrmAbout::GroupBox3>,
                  {8, 16, 217, 13}},
        Placement{"lblSite",
                  Member<&TfrmAbout::lblSite>,
                  Member<&TfrmAbout::GroupBox3>,
                  {8, 32, 217, 13}},
        Placement{"Label12",
                  Member<&TfrmAbout::Label12>,
                  Member<&TfrmAbout::GroupBox3>,
                  {8, 58, 217, 13}},
        Placement{"lblEmail2",
                  Member<&TfrmAbout::lblEmail2>,
                  Member<&TfrmAbout::GroupBox3>,
                  {8, 74, 217, 13}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutWindowTest, TextsAreCentredInTheirFacesAndGroupsHaveNoCaption) {
    // QFont::family gives the name that was asked for and not the face found for it, so this check
    // does not depend on the Windows fonts being installed.
    EXPECT_EQ(about.font().family(), QStringLiteral("Microsoft Sans Serif"));
    EXPECT_EQ(about.font().pixelSize(), 12);
    EXPECT_EQ(about.Label1->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(about.Label1->font().pixelSize(), 12);
    // findChildren searches the whole tree, so labels inside the group boxes are covered as well.
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(label->alignment().testFlag(Qt::AlignHCenter));
        // Comparing two truth values checks both directions: Label2 must wrap and the others must
        // not. The bold check for Label1 works the same way.
        EXPECT_EQ(label->wordWrap(), label == about.Label2);
        EXPECT_EQ(label->font().bold(), label == about.Label1);
    }
    for (const QGroupBox* group : about.findChildren<QGroupBox*>()) {
        EXPECT_TRUE(group->title().isEmpty());
    }
}

TEST_F(AboutWindowTest, CannotBeResizedOrMaximised) {
    // Equal minimum and maximum sizes are what pin the window to 262 by 360.
    EXPECT_EQ(about.minimumSize(), QSize(262, 360));
    EXPECT_EQ(about.maximumSize(), QSize(262, 360));
    const Qt::WindowFlags flags = about.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
}

// With the fonts of a Linux desktop in place of the Windows ones, every text must still fit its
// fixed 217-pixel label, whole lines high (descenders and link underlines are not cut), and the
// program's description must take its two lines.
TEST_F(AboutWindowTest, EveryTextFitsItsLabel) {
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        const QFontMetrics metrics(label->font());
        EXPECT_EQ(label->width(), 217);
        if (label == about.Label2) {
            // The rectangle is as wide as the label but far taller than the text needs, so the
            // height that comes back shows how many lines wrapping takes.
            const QRect wrapped = metrics.boundingRect(QRect(0, 0, label->width(), 1000),
                                                       Qt::TextWordWrap, label->text());
            EXPECT_EQ(wrapped.height(), 2 * metrics.height());
            EXPECT_LE(wrapped.height(), label->height());
        } else {
            // Unwrapped text has to fit on one line, so its full advance is held against the width
            // of the label.
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
            EXPECT_LE(metrics.height(), label->height());
        }
    }
}

TEST_F(AboutWindowTest, OnlyOkTakesTheFocus) {
    for (QWidget* child : about.findChildren<QWidget*>()) {
        SCOPED_TRACE(child->metaObject()->className());
        // Fails both when another child accepts the focus and when the OK button does not.
        EXPECT_EQ(child->focusPolicy() != Qt::NoFocus, child == about.Button1);
    }
}

TEST_F(AboutWindowTest, FirstShowingIsCentredOverTheMainWindowWithFocusOnOk) {
    about.ShowInFront();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.isModal());
    // The leftover space is halved on both axes: 100 + 364 / 2 = 282 and 80 + 80 / 2 = 120.
    EXPECT_EQ(about.pos(), QPoint(100 + (626 - 262) / 2, 80 + (440 - 360) / 2));
    // QWidget::focusWidget names the focus child of this window even while the window is not the
    // active one, so the check needs no window manager.
    EXPECT_EQ(about.focusWidget(), about.Button1);
}

TEST_F(AboutWindowTest, ShowingAgainWhileShownKeepsTheOneWindowWhereItIs) {
    about.ShowInFront();
    about.move(40, 30);
    // With the main window at (300, 200), centring again would give (482, 240), so staying at (40,
    // 30) proves that the second call did not place the window anew.
    mainWindow.move(300, 200);
    about.ShowInFront();

    EXPECT_EQ(about.pos(), QPoint(40, 30));
    int shownAboutWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TfrmAbout*>(window) && window->isVisible()) ++shownAboutWindows;
    }
    EXPECT_EQ(shownAboutWindows, 1);
}

TEST_F(AboutWindowTest, ShowingItWhileMinimisedBringsItBack) {
    about.ShowInFront();
    about.move(40, 30);
    // Minimising comes after the move, so the place to come back to is (40, 30) and not the
    // centred one.
    about.showMinimized();
    about.ShowInFront();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.isMinimized());
    EXPECT_EQ(about.pos(), QPoint(40, 30));
}

TEST_F(AboutWindowTest, OkHidesItAndReopeningKeepsPlaceAndTexts) {
    about.ShowInFront();
    about.move(40, 30);
    // Taken while the window is still open, to be compared with the texts after it has been hidden
    // and shown again.
    const QStringList texts = Texts();

    QTest::mouseClick(about.Button1, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());

    // Moves the parent so that a reopening that centres the window would be noticed.
    mainWindow.move(300, 200);
    about.ShowInFront();
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.pos(), QPoint(40, 30));
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(about.focusWidget(), about.Button1);
}

TEST_F(AboutWindowTest, KeysOnOkAndTheCloseBoxHideTheWindowWithoutDestroyingIt) {
    // Each way of closing has a name for the failure trace. All of them act on the same window,
    // which is shown again at the start of each round and so has to survive the round before.
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"Return", [this] { QTest::keyClick(about.Button1, Qt::Key_Return); }},
        {"Enter", [this] { QTest::keyClick(about.Button1, Qt::Key_Enter); }},
        {"Space", [this] { QTest::keyClick(about.Button1, Qt::Key_Space); }},
        {"close box", [this] { about.close(); }},
    };
    for (const auto& [name, closeIt] : closers) {
        SCOPED_TRACE(name);
        about.ShowInFront();
        closeIt();
        EXPECT_FALSE(about.isVisible());
    }
    // The window is a member of the fixture, so deletion by Qt on closing would destroy it a
    // second time when the fixture ends.
    EXPECT_FALSE(about.testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(AboutWindowTest, MainWindowStaysUsableWhileItIsShown) {
    about.ShowInFront();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(&mainButton, Qt::LeftButton);
    // The counter starts at 0 for each test, so 1 means that this very click reached the main
    // window.
    EXPECT_EQ(mainClicks, 1);
    EXPECT_TRUE(about.isVisible());
}

TEST_F(AboutWindowTest, ClosingTheMainWindowEndsTheProgramWhileItIsShown) {
    about.ShowInFront();
    // A zero timer puts the close into the event queue, so it happens once exec is running and can
    // end that loop.
    QTimer::singleShot(0, &mainWindow, &QWidget::close);
    bool stillRunning = false;
    QTimer::singleShot(5000, qApp, [&stillRunning] {
        stillRunning = true;
        QApplication::exit(1);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(stillRunning);
}

// One link and the target it must open. The label is a pointer to a member of TfrmAbout, since no
// window exists yet when the table is built.
struct LinkCase {
    const char* name;
    LinkLabel* TfrmAbout::*label;
    const char* target;
};

class AboutLinkTest : public AboutWindowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(AboutLinkTest, ClickHandsTheLabelsExactTargetToTheDesktop) {
    testing::ShellRecorder recorder;
    LinkLabel* label = about.*GetParam().label;
    about.ShowInFront();
    QTest::mouseClick(label, Qt::LeftButton);

    // Stops here when the count is wrong, because the lines below index the first request.
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_EQ(recorder.Requests()[0].owner, &about);
    EXPECT_EQ(recorder.Requests()[0].target, QString::fromUtf8(GetParam().target));
    EXPECT_TRUE(recorder.Requests()[0].target.endsWith(label->text()));
}

// The names are written with underscores because googletest does not accept spaces or punctuation
// in the name of a parameterised test.
INSTANTIATE_TEST_SUITE_P(
    Links, AboutLinkTest,
    ::testing::Values(
        LinkCase{"site_opens_the_web_address", &TfrmAbout::lblSite, "https://www.example.org"},
        LinkCase{"first_address_starts_a_mail", &TfrmAbout::lblEmail1, "mailto:info@example.org"},
        // 32 characters: more than the 31 a fixed buffer would have kept.
        LinkCase{"support_address_longer_than_31_is_passed_whole", &TfrmAbout::lblEmail2,
                 "mailto:kelvo-support@example.com"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutWindowTest, SiteTakesItsAddressFromTheSiteLabelWhoeverRaisedTheClick) {
    testing::ShellRecorder recorder;
    // Calls the handler directly with an e-mail label as the sender; the request must still carry
    // the text of lblSite.
    about.lblSiteClick(about.lblEmail1);
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_EQ(recorder.Requests()[0].target, about.lblSite->text());
}

TEST_F(AboutWindowTest, MailGoesToWhateverTheClickedLabelShows) {
    testing::ShellRecorder recorder;
    const QString longAddress =
        QStringLiteral("the.longest.support.mailbox.of.all@technical-support.example.com");
    // Changed after construction, so the request can match only if the handler reads the label at
    // the time of the click.
    about.lblEmail2->setText(longAddress);
    QTest::mouseClick(about.lblEmail2, Qt::LeftButton);
    // Here the sender does decide, unlike for the site link: passing lblEmail1 has to give its
    // address although lblEmail2 was clicked just before.
    about.lblEmailClick(about.lblEmail1);

    ASSERT_EQ(recorder.Requests().size(), 2u);
    EXPECT_EQ(recorder.Requests()[0].target, QStringLiteral("mailto:") + longAddress);
    EXPECT_EQ(recorder.Requests()[1].target, QStringLiteral("mailto:info@example.org"));
}

TEST_F(AboutWindowTest, OnlyALeftClickReleasedOverALinkOpensIt) {
    testing::ShellRecorder recorder;
    about.ShowInFront();
    QTest::mouseClick(about.lblSite, Qt::RightButton);
    QTest::mousePress(about.lblSite, Qt::LeftButton);
    // The point is relative to the label, so (-5, -5) lies outside it, and a press that began on
    // the link ends without a click.
    QTest::mouseRelease(about.lblSite, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_TRUE(recorder.Requests().empty());
}

TEST_F(AboutWindowTest, LinksShowAsLinks) {
    for (LinkLabel* link : {about.lblSite, about.lblEmail1, about.lblEmail2}) {
        SCOPED_TRACE(link->text().toStdString());
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link->font().pixelSize(), 12);
    }
}

// Half of the spare width and height is added to the corner of the first rectangle, and a negative
// result becomes 0.
TEST(CentredOverTest, CentresAndNeverGoesAboveOrLeftOfTheOrigin) {
    EXPECT_EQ(CentredOver({100, 80, 626, 440}, {262, 360}), QPoint(282, 120));
    // Odd leftovers are rounded down by integer division: 365 / 2 gives 182 and 81 / 2 gives 40.
    EXPECT_EQ(CentredOver({0, 0, 627, 441}, {262, 360}), QPoint(182, 40));
    // The window is larger than what it is centred over: 10 - 31 = -21 and 5 - 130 = -125, and
    // both are raised to 0.
    EXPECT_EQ(CentredOver({10, 5, 200, 100}, {262, 360}), QPoint(0, 0));
    // Here the size fits but the corner is off the origin: -300 + 182 = -118 and -200 + 40 = -160
    // also end at 0.
    EXPECT_EQ(CentredOver({-300, -200, 626, 440}, {262, 360}), QPoint(0, 0));
}

}  // namespace
}  // namespace kelvo
