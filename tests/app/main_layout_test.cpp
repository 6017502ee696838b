// The main window's layout as built, without the window's logic: every control's place, text
// and state, the order the panels' logic finds controls in, fonts, hints, the tab order, and
// what Enter does where.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "limited_memo.h"
#include "main_window_controls.h"
#include "qstring_printer.h"
#include "table_rows.h"
#include "wait_limit.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

// The main window's layout on a bare window.
class MainLayoutTest : public ::testing::Test {
  protected:
    // GoogleTest makes a new fixture for each test, so every test gets a newly built window and a
    // change to a control can't carry over into the next test.
    MainLayoutTest() { BuildMainWindow(window, controls); }

    // Searches the whole tree below the window, so a check box inside a panel is found by name as
    // readily as a group box. The window itself is not among the results, and an unknown name
    // gives null.
    QWidget* Control(const QString& name) const { return window.findChild<QWidget*>(name); }

    // Declared before controls, so it is destroyed after it; like any QWidget, it then deletes its
    // child widgets.
    QWidget window;
    MainWindowControls controls;
};

// Each widget class keeps its text behind a different getter, so the casts are tried in turn.
// QAbstractButton covers check boxes and push buttons alike, and a list without a selection gives
// an empty text. A plain QWidget such as Panel1 falls through to a null QString, which Qt compares
// equal to the "" in its row.
QString TextOf(const QWidget* control) {
    if (auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (auto* list = qobject_cast<const QComboBox*>(control)) return list->currentText();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return memo->toPlainText();
    return {};
}

// What one control must look like. The geometry is relative to the parent, as QWidget::geometry
// gives it: CheckBox1 stands at 0, 0 of Panel1, not of the window.
struct ControlRow {
    const char* name;
    const char* parent;
    const char* kind;
    QRect geometry;
    QString text;
    // Rows state this only for fields that must be disabled, such as Edit1.
    bool enabled = true;
};

// MainLayoutTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ControlTest : public MainLayoutTest, public ::testing::WithParamInterface<ControlRow> {};

TEST_P(ControlTest, StandsInItsPlaceWithItsTextAndState) {
    const ControlRow& row = GetParam();
    const QWidget* control = Control(row.name);
    // Fatal, because the checks below dereference the control.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), row.parent);
    // inherits also accepts subclasses, so MemoLCD, a LimitedMemo, passes as a QPlainTextEdit. A
    // failure prints the class actually found.
    EXPECT_TRUE(control->inherits(row.kind)) << control->metaObject()->className();
    EXPECT_EQ(control->geometry(), row.geometry);
    EXPECT_EQ(TextOf(control), row.text);
    EXPECT_EQ(control->isEnabled(), row.enabled);
}

// Evenly spaced runs are sampled at their ends or at chosen members: Label2 at 24 and Label9 at
// 192 are seven steps of 24 apart, and the boxes of a panel start every 11 pixels, so CheckBox8 is
// at 7 * 11 = 77. When a run is moved, its sampled rows have to change together.
const ControlRow kControls[] = {
    {"GroupConnection", "frmMain", "QGroupBox", {16, 16, 217, 96}, "Связь c платой"},
    {"Label1", "GroupConnection", "QLabel", {8, 24, 28, 20}, "Порт:"},
    {"cmbCOMPorts", "GroupConnection", "QComboBox", {40, 24, 57, 21}, ""},
    {"btnSearch", "GroupConnection", "QPushButton", {104, 24, 57, 21}, "Поиск"},
    {"memoConnection", "GroupConnection", "QPlainTextEdit", {8, 56, 153, 33}, ""},
    {"GroupLEDs", "frmMain", "QGroupBox", {432, 120, 177, 57}, "Светодиоды на KelvoM"},
    {"chkLED1", "GroupLEDs", "QCheckBox", {16, 24, 49, 17}, "LED1"},
    {"chkLED2", "GroupLEDs", "QCheckBox", {112, 24, 49, 17}, "LED2"},
    {"GroupADC", "frmMain", "QGroupBox", {248, 120, 169, 257}, "АЦП"},
    {"Label2", "GroupADC", "QLabel", {16, 24, 28, 20}, "ADC0"},
    {"Label9", "GroupADC", "QLabel", {16, 192, 28, 20}, "ADC7"},
    {"Label10", "GroupADC", "QLabel", {16, 224, 28, 20}, "VREF"},
    {"Label11", "GroupADC", "QLabel", {148, 224, 8, 21}, "V"},
    {"Edit1", "GroupADC", "QLineEdit", {56, 24, 49, 21}, "", false},
    {"Edit8", "GroupADC", "QLineEdit", {56, 192, 49, 21}, "", false},
    {"Edit9", "GroupADC", "QLineEdit", {104, 24, 49, 21}, "", false},
    {"Edit16", "GroupADC", "QLineEdit", {104, 192, 49, 21}, "", false},
    {"cmbVREF", "GroupADC", "QComboBox", {56, 224, 57, 21}, "AVCC"},
    {"EditVREF", "GroupADC", "QLineEdit", {112, 224, 33, 21}, "5"},
    {"GroupPorts", "frmMain", "QGroupBox", {16, 120, 217, 257}, "Порты"},
    {"Panel1", "GroupPorts", "QWidget", {106, 32, 92, 15}, ""},
    {"Panel3", "GroupPorts", "QWidget", {106, 64, 92, 15}, ""},
    {"Panel4", "GroupPorts", "QWidget", {106, 88, 92, 15}, ""},
    {"Panel12", "GroupPorts", "QWidget", {106, 232, 92, 15}, ""},
    {"CheckBox1", "Panel1", "QCheckBox", {0, 0, 15, 15}, ""},
    {"CheckBox4", "Panel1", "QCheckBox", {33, 0, 15, 15}, ""},
    {"CheckBox5", "Panel1", "QCheckBox", {44, 0, 17, 15}, ""},
    {"CheckBox8", "Panel1", "QCheckBox", {77, 0, 15, 15}, ""},
    {"CheckBox96", "Panel12", "QCheckBox", {77, 0, 15, 15}, ""},
    {"GroupLCD", "frmMain", "QGroupBox", {432, 184, 177, 65}, "ЖКИ"},
    {"MemoLCD", "GroupLCD", "QPlainTextEdit", {16, 16, 145, 38}, "Kelvo board\nLCD example"},
    {"GroupDAC", "frmMain", "QGroupBox", {432, 256, 177, 121}, "ЦАП"},
    {"Label38", "GroupDAC", "QLabel", {16, 16, 145, 17}, "Режим работы:"},
    {"lblDACmin", "GroupDAC", "QLabel", {16, 60, 73, 25}, "Мин. значение:"},
    {"lblDACmax", "GroupDAC", "QLabel", {88, 60, 73, 25}, "Макс. значение:"},
    {"cmbDAC", "GroupDAC", "QComboBox", {16, 32, 145, 21}, "Выключен"},
    {"EditDACMin_Hex", "GroupDAC", "QLineEdit", {16, 88, 33, 21}, "0"},
    {"EditDACMin_Voltage", "GroupDAC", "QLineEdit", {48, 88, 41, 21}, "0 V", false},
    {"EditDACMax_Hex", "GroupDAC", "QLineEdit", {88, 88, 33, 21}, "255"},
    {"EditDACMax_Voltage", "GroupDAC", "QLineEdit", {120, 88, 41, 21}, "5,1 V", false},
    {"GroupBox1", "frmMain", "QGroupBox", {432, 16, 177, 96}, "Обновление данных"},
    {"Label12", "GroupBox1", "QLabel", {34, 28, 57, 21}, "Период:"},
    {"Label13", "GroupBox1", "QLabel", {124, 28, 21, 21}, "мс"},
    {"EditPeriod", "GroupBox1", "QLineEdit", {86, 28, 33, 21}, "1000"},
    {"btnRefresh", "GroupBox1", "QPushButton", {34, 56, 105, 25}, "Обновить"},
    {"GroupBox2", "frmMain", "QGroupBox", {248, 16, 169, 96}, "Параметры"},
    {"Label39", "GroupBox2", "QLabel", {140, 40, 8, 21}, "V"},
    {"Label40", "GroupBox2", "QLabel", {16, 27, 65, 50}, "Напряжение питания платы:"},
    {"EditVCC", "GroupBox2", "QLineEdit", {104, 40, 33, 21}, "5"},
    {"btnHelp", "frmMain", "QPushButton", {85, 390, 121, 25}, "Помощь"},
    {"btnAbout", "frmMain", "QPushButton", {260, 390, 121, 25}, "О программе..."},
    {"btnExit", "frmMain", "QPushButton", {435, 390, 121, 25}, "Выход"},
};

INSTANTIATE_TEST_SUITE_P(Controls, ControlTest, ::testing::ValuesIn(kControls),
                         RowName<ControlRow>);

TEST_F(MainLayoutTest, WindowIsFixedSizeWithoutMaximiseAndCentred) {
    EXPECT_EQ(window.objectName(), "frmMain");
    EXPECT_EQ(window.windowTitle(), "Kelvo Demo");
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), QSize(626, 440));
    EXPECT_EQ(window.maximumSize(), QSize(626, 440));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    // geometry is the whole screen, including space that a task bar takes; availableGeometry would
    // give a different centre.
    const QRect screen = window.screen()->geometry();
    // This sum has no lower bound, while CentredOnScreen is expected to stop at the origin, so the
    // two agree only on a screen of at least 626 by 440.
    EXPECT_EQ(window.pos(), QPoint(screen.left() + (screen.width() - 626) / 2,
                                   screen.top() + (screen.height() - 440) / 2));
}

TEST(CentredOnScreen, NeverLeavesTheScreensOrigin) {
    // (1024 - 626) / 2 = 199 and (768 - 440) / 2 = 164.
    EXPECT_EQ(CentredOnScreen({0, 0, 1024, 768}, {626, 440}), QPoint(199, 164));
    // Plain centring would give -13 and -20 here and push the title bar off the screen; both
    // coordinates are held at 0 instead.
    EXPECT_EQ(CentredOnScreen({0, 0, 600, 400}, {626, 440}), QPoint(0, 0));
    // The screen's own left edge is added, 1920 + 199 = 2119, so the window stays on a second
    // screen to the right.
    EXPECT_EQ(CentredOnScreen({1920, 0, 1024, 768}, {626, 440}), QPoint(2119, 164));
}

TEST_F(MainLayoutTest, StartsInTheLayoutState) {
    EXPECT_FALSE(controls.chkLED1->isChecked());
    EXPECT_FALSE(controls.chkLED2->isChecked());
    for (const auto& row : controls.RegisterBitBoxes) {
        for (const QCheckBox* box : row)
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
    // Agrees with the boxes above: no bit checked is the value 0x00.
    for (const QLabel* label : controls.RegisterValueLabels) EXPECT_EQ(label->text(), "0x00");
    for (int k = 0; k < kAdcChannels; ++k) {
        EXPECT_EQ(controls.AdcCodeFields[k]->text(), "");
        EXPECT_EQ(controls.AdcVoltageFields[k]->text(), "");
    }
    EXPECT_EQ(controls.cmbCOMPorts->count(), 0);
    // -1 is Qt's index for no selection, which is why the list's text is empty in the control
    // table.
    EXPECT_EQ(controls.cmbCOMPorts->currentIndex(), -1);
    EXPECT_TRUE(controls.memoConnection->isReadOnly());
    EXPECT_EQ(controls.memoConnection->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The LCD memo must wrap at its own width, since its text is sent as the rows it displays; the
    // status memo above must not wrap.
    EXPECT_EQ(controls.MemoLCD->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The limit counts a line break as two. The starting text takes 24 of the 36, which leaves
    // room for 12 more.
    EXPECT_EQ(controls.MemoLCD->Limit(), 36);
    EXPECT_EQ(controls.cmbDAC->count(), 5);
    EXPECT_EQ(controls.cmbDAC->itemText(4), "Меандр");
    // Index 1 is the AVCC that the control table expects as the current text.
    EXPECT_EQ(controls.cmbVREF->currentIndex(), 1);
    EXPECT_EQ(controls.cmbVREF->itemText(2), "IntRef");
    // The timer already runs when the layout is built, at the same 1000 that EditPeriod shows;
    // changing one default means changing the other.
    EXPECT_TRUE(controls.Timer->isActive());
    EXPECT_EQ(controls.Timer->interval(), 1000);
    // Lists can only be chosen from; memos have no scroll bars.
    for (const QComboBox* list : {controls.cmbCOMPorts, controls.cmbVREF, controls.cmbDAC}) {
        EXPECT_FALSE(list->isEditable()) << list->objectName().toStdString();
    }
    // The cast gives both elements one pointer type; without it the braced list has no common type
    // to deduce.
    for (const QPlainTextEdit* memo :
         {controls.memoConnection, static_cast<QPlainTextEdit*>(controls.MemoLCD)}) {
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
}

// Only direct children are listed, so the check boxes inside the panels don't appear among the
// children of GroupPorts. Qt keeps children in the order they were added, but raising or lowering
// a widget moves it in that list and would change the result.
QStringList ChildNames(const QWidget* container) {
    QStringList names;
    for (const QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        names << child->objectName();
    }
    return names;
}

// Keeps the numbers in the order given, which matters for the port labels: {20, 22} with "Label"
// gives Label20, Label22.
QStringList Numbered(const char* prefix, std::initializer_list<int> numbers) {
    QStringList names;
    for (const int n : numbers) names << QString("%1%2").arg(prefix).arg(n);
    return names;
}

// Labels first, then the windowed controls, each in creation order.
TEST_F(MainLayoutTest, AdcGroupChildrenStandInTheirCountedOrder) {
    // The runs fix the offsets used below: ten labels at 0 to 9, the codes at 10 to 17, the
    // voltages at 18 to 25, then the two reference controls. A new label in this group would shift
    // every later index.
    const QStringList expected = Numbered("Label", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) +
                                 Numbered("Edit", {1, 2, 3, 4, 5, 6, 7, 8}) +
                                 Numbered("Edit", {9, 10, 11, 12, 13, 14, 15, 16}) +
                                 QStringList{"cmbVREF", "EditVREF"};
    const QStringList children = ChildNames(controls.GroupADC);
    EXPECT_EQ(children, expected);
    for (int k = 0; k < kAdcChannels; ++k) {
        EXPECT_EQ(controls.AdcCodeFields[k]->objectName(), children[10 + k]);
        EXPECT_EQ(controls.AdcVoltageFields[k]->objectName(), children[18 + k]);
    }
}

TEST_F(MainLayoutTest, PortGroupChildrenStandInTheirCountedOrder) {
    // Twelve labels, twelve value labels, then twelve panels, so a row's value label is at 12 +
    // row and its panel at 24 + row. The label numbers must not be sorted: the fifth of the first
    // run is Label18, while the fifth of the second, the value label of row 4, is Label17.
    const QStringList expected =
        Numbered("Label", {20, 22, 24, 14, 18, 16, 26, 28, 30, 32, 34, 36}) +
        Numbered("Label", {21, 23, 25, 15, 17, 19, 27, 29, 31, 33, 35, 37}) +
        Numbered("Panel", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const QStringList children = ChildNames(controls.GroupPorts);
    EXPECT_EQ(children, expected);
    for (int row = 0; row < kRegisterRows; ++row) {
        EXPECT_EQ(controls.RegisterValueLabels[row]->objectName(), children[12 + row]);
        EXPECT_EQ(controls.RegisterPanels[row]->objectName(), children[24 + row]);
    }
}

// port counts B, C, D, E as 0 to 3, and kind counts PORT, DDR, PIN as 0 to 2. first_box is the
// number in the name of the leftmost check box, which is bit 7.
struct RegisterRowCase {
    const char* name;
    int port;
    int kind;
    const char* value_label;
    const char* panel;
    int first_box;
};

class RegisterLookupTest : public MainLayoutTest,
                           public ::testing::WithParamInterface<RegisterRowCase> {};

// Bit b of a register is its panel's child 7 - b: the leftmost box is bit 7.
TEST_P(RegisterLookupTest, FindsTheRowsLabelPanelAndBits) {
    const RegisterRowCase& c = GetParam();
    // Rows go port by port, three kinds each: PIND, port 2 and kind 2, must come out as row 3 * 2
    // + 2 = 8, whose panel is Panel9.
    const int row = RegisterRow(c.port, c.kind);
    EXPECT_EQ(controls.RegisterNameLabels[row]->text(), c.name);
    EXPECT_EQ(controls.RegisterValueLabels[row]->objectName(), c.value_label);
    EXPECT_EQ(controls.RegisterPanels[row]->objectName(), c.panel);
    const QList<QCheckBox*> boxes =
        controls.RegisterPanels[row]->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
    // Fatal, because the loop indexes the list up to 7.
    ASSERT_EQ(boxes.size(), 8);
    for (int bit = 0; bit < 8; ++bit) {
        // For PORTC, with first_box 25, bit 0 is boxes[7], named CheckBox32, and bit 7 is
        // boxes[0], named CheckBox25.
        EXPECT_EQ(controls.RegisterBit(row, bit), boxes[7 - bit]);
        EXPECT_EQ(controls.RegisterBit(row, bit)->objectName(),
                  QString("CheckBox%1").arg(c.first_box + 7 - bit));
    }
    // Names and child order alone don't prove what the user sees, so this checks on screen that
    // bit 7 stands left of bit 0.
    EXPECT_LT(controls.RegisterBit(row, 7)->x(), controls.RegisterBit(row, 0)->x());
}

// first_box rises by 8 a row, from 1 to 89, but the value labels don't follow the row order: the
// three of port C have lower numbers than those of port B.
INSTANTIATE_TEST_SUITE_P(Registers, RegisterLookupTest,
                         ::testing::Values(RegisterRowCase{"PORTB", 0, 0, "Label21", "Panel1", 1},
                                           RegisterRowCase{"DDRB", 0, 1, "Label23", "Panel2", 9},
                                           RegisterRowCase{"PINB", 0, 2, "Label25", "Panel3", 17},
                                           RegisterRowCase{"PORTC", 1, 0, "Label15", "Panel4", 25},
                                           RegisterRowCase{"DDRC", 1, 1, "Label17", "Panel5", 33},
                                           RegisterRowCase{"PINC", 1, 2, "Label19", "Panel6", 41},
                                           RegisterRowCase{"PORTD", 2, 0, "Label27", "Panel7", 49},
                                           RegisterRowCase{"DDRD", 2, 1, "Label29", "Panel8", 57},
                                           RegisterRowCase{"PIND", 2, 2, "Label31", "Panel9", 65},
                                           RegisterRowCase{"PORTE", 3, 0, "Label33", "Panel10", 73},
                                           RegisterRowCase{"DDRE", 3, 1, "Label35", "Panel11", 81},
                                           RegisterRowCase{"PINE", 3, 2, "Label37", "Panel12", 89}),
                         RowName<RegisterRowCase>);

TEST_F(MainLayoutTest, RegisterRowsStandAtTheirTops) {
    for (int row = 0; row < kRegisterRows; ++row) {
        // Rows of one port are 16 apart and ports 56 apart, which leaves a gap of 8 after every
        // third row. DDRD, row 7, stands at 32 + 56 * 2 + 16 * 1 = 160.
        const int top = 32 + 56 * (row / 3) + 16 * (row % 3);
        EXPECT_EQ(controls.RegisterNameLabels[row]->pos(), QPoint(16, top));
        EXPECT_EQ(controls.RegisterValueLabels[row]->pos(), QPoint(72, top));
    }
}

TEST_F(MainLayoutTest, FontsKeepTheirPixelSizes) {
    // pixelSize gives -1 for a font sized in points, so these checks also hold the sizes to
    // pixels, independent of the screen's resolution.
    EXPECT_EQ(window.font().pixelSize(), 12);
    EXPECT_EQ(controls.Label1->font().pixelSize(), 12);
    EXPECT_EQ(controls.memoConnection->font().pixelSize(), 11);
    EXPECT_EQ(controls.MemoLCD->font().pixelSize(), 13);
    // QFontInfo describes the font the system really matched, not the one asked for, so this needs
    // a fixed-pitch face installed on the machine running the test.
    EXPECT_TRUE(QFontInfo(controls.MemoLCD->font()).fixedPitch());
    EXPECT_FALSE(QFontInfo(controls.Label1->font()).fixedPitch());
}

// The Linux faces stand in for the Windows ones: every one-line caption must still fit its
// fixed label.
TEST_F(MainLayoutTest, CaptionsFitTheirFixedLabels) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // A wrapping label spreads its text over several lines, so the width of the text on one
        // line says nothing about whether it fits.
        if (label->wordWrap()) continue;
        // Adds the label's name to a failure message, for this pass of the loop only.
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
    }
}

// Collects hints from the whole window instead of checking three known controls, so a hint added
// anywhere else makes the count fail.
TEST_F(MainLayoutTest, OnlyTheLcdMemoAndTheDacLevelsHaveHints) {
    std::vector<QWidget*> hinted;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->toolTip().isEmpty()) hinted.push_back(control);
    }
    EXPECT_EQ(hinted.size(), 3u);
    EXPECT_EQ(controls.MemoLCD->toolTip(), "Текст обновляется сразу");
    EXPECT_EQ(controls.EditDACMin_Hex->toolTip(), "Используйте кнопки вверх и вниз");
    EXPECT_EQ(controls.EditDACMax_Hex->toolTip(), "Используйте кнопки вверх и вниз");
    // Checked apart because findChildren leaves out the window itself.
    EXPECT_TRUE(window.toolTip().isEmpty());
}

// A shown, active window, driven with real keys.
class ShownLayoutTest : public MainLayoutTest {
  protected:
    // The base constructor has already built the controls, so the buttons can be connected here.
    // The result of the wait is stored because GoogleTest's fatal assertions can't be used in a
    // constructor; each test on this fixture therefore begins with ASSERT_TRUE(active), as key and
    // focus checks mean nothing in an inactive window.
    ShownLayoutTest() {
        window.show();
        QApplication::setActiveWindow(&window);
        active = QTest::qWaitForWindowActive(&window, testing::kWaitLimitMs);
        QObject::connect(controls.btnRefresh, &QPushButton::clicked, [this] { ++refreshes; });
        QObject::connect(controls.btnSearch, &QPushButton::clicked, [this] { ++searches; });
    }

    bool active = false;
    // Both counters start at 0 for each test and count real clicked signals, so a button clicked
    // twice by one key shows up as 2.
    int refreshes = 0;
    int searches = 0;
};

// Bit 0 first and bit 7 last: 25 gives CheckBox32 down to CheckBox25.
QStringList BoxesRightToLeft(int first) {
    QStringList names;
    for (int n = first + 7; n >= first; --n) names << QString("CheckBox%1").arg(n);
    return names;
}

TEST_F(ShownLayoutTest, TabVisitsTheControlsInTheirOrderSkippingDisabledFields) {
    ASSERT_TRUE(active);
    EXPECT_EQ(QApplication::focusWidget(), controls.cmbCOMPorts);
    QStringList expected{"cmbCOMPorts", "btnSearch", "memoConnection", "chkLED1",
                         "chkLED2",     "EditVREF",  "cmbVREF"};
    // Each number is the leftmost box of a panel. The tab order takes the ports as C, D, B, E, not
    // in the order they stand on screen.
    for (const int first : {25, 33, 41, 49, 57, 65, 1, 9, 17, 73, 81, 89}) {
        expected += BoxesRightToLeft(first);
    }
    // The closing cmbCOMPorts is the start again: the last Tab must wrap round. MemoLCD is
    // followed by btnAbout, so Tab has to leave the memo instead of typing a tab character into
    // it.
    expected += QStringList{"MemoLCD",        "btnAbout", "cmbDAC",     "EditDACMin_Hex",
                            "EditDACMax_Hex", "btnExit",  "EditPeriod", "btnRefresh",
                            "btnHelp",        "EditVCC",  "cmbCOMPorts"};
    // The starting control is entered without a key press, so the loop begins at 1: 7 + 96 + 11 =
    // 114 names take 113 Tabs.
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        // The focus is looked up anew for each press, because the key has to go to the control the
        // previous Tab reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, expected);
}

// refreshes is the exact number of clicks expected on btnRefresh, so handling one key twice fails
// as well as not handling it.
struct EnterRow {
    const char* name;
    const char* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int refreshes;
};

class EnterTest : public ShownLayoutTest, public ::testing::WithParamInterface<EnterRow> {};

TEST_P(EnterTest, ClicksRefreshWhereTheControlDoesNotUseIt) {
    ASSERT_TRUE(active);
    QWidget* focus = Control(GetParam().focus);
    focus->setFocus();
    QTest::keyClick(focus, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(refreshes, GetParam().refreshes);
}

// The keypad's Enter has its own key code and arrives with KeypadModifier, so that modifier must
// be accepted while Ctrl is refused. A read-only memo has no use for Enter and passes it on to the
// button, but the LCD memo keeps it for editing.
INSTANTIATE_TEST_SUITE_P(
    Controls, EnterTest,
    ::testing::Values(EnterRow{"period", "EditPeriod", Qt::Key_Return, Qt::NoModifier, 1},
                      EnterRow{"supply", "EditVCC", Qt::Key_Return, Qt::NoModifier, 1},
                      EnterRow{"reference", "EditVREF", Qt::Key_Return, Qt::NoModifier, 1},
                      EnterRow{"dac_level", "EditDACMin_Hex", Qt::Key_Return, Qt::NoModifier, 1},
                      EnterRow{"led_box", "chkLED1", Qt::Key_Return, Qt::NoModifier, 1},
                      EnterRow{"bit_box", "CheckBox1", Qt::Key_Return, Qt::NoModifier, 1},
                      EnterRow{"port_list", "cmbCOMPorts", Qt::Key_Return, Qt::NoModifier, 1},
                      EnterRow{"status_memo", "memoConnection", Qt::Key_Return, Qt::NoModifier, 1},
                      EnterRow{"keypad_enter", "EditPeriod", Qt::Key_Enter, Qt::KeypadModifier, 1},
                      EnterRow{"with_ctrl", "EditPeriod", Qt::Key_Return, Qt::ControlModifier, 0},
                      EnterRow{"lcd_memo", "MemoLCD", Qt::Key_Return, Qt::NoModifier, 0}),
    RowName<EnterRow>);

TEST_F(ShownLayoutTest, EnterInTheLcdMemoStartsANewLine) {
    ASSERT_TRUE(active);
    controls.MemoLCD->setFocus();
    // Enter breaks the line where the cursor stands, and the expected text has the break at its
    // end. The break takes the count from 24 to 26, still within the limit.
    controls.MemoLCD->moveCursor(QTextCursor::End);
    QTest::keyClick(controls.MemoLCD, Qt::Key_Return);
    EXPECT_EQ(controls.MemoLCD->toPlainText(), "Kelvo board\nLCD example\n");
    EXPECT_EQ(refreshes, 0);
}

TEST_F(ShownLayoutTest, AFocusedButtonTakesEnterItself) {
    ASSERT_TRUE(active);
    controls.btnSearch->setFocus();
    QTest::keyClick(controls.btnSearch, Qt::Key_Return);
    // The two counts belong together: one search shows that the button took the key, and no
    // refresh shows that the key didn't also reach the window's Enter handling.
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(ShownLayoutTest, TheLcdMemoTakesAtMost36CharactersLineBreaksCountingTwo) {
    ASSERT_TRUE(active);
    LimitedMemo& memo = *controls.MemoLCD;
    memo.setFocus();
    memo.clear();
    // Forty keys are typed one by one, and the last four must be refused without disturbing the 36
    // already there.
    QTest::keyClicks(&memo, QString(40, u'x'));
    EXPECT_EQ(memo.toPlainText(), QString(36, u'x'));

    memo.clear();
    QTest::keyClicks(&memo, QString(33, u'a'));
    QTest::keyClick(&memo, Qt::Key_Return);  // 35
    QTest::keyClick(&memo, Qt::Key_Return);  // would be 37
    QTest::keyClicks(&memo, "bc");           // only b fits
    EXPECT_EQ(memo.toPlainText(), QString(33, u'a') + "\nb");

    // Typing over a selection frees its room first.
    memo.selectAll();
    // The memo is full here, 33 + 2 + 1 = 36, so z gets in only if the selected text is not
    // counted against the limit.
    QTest::keyClicks(&memo, "z");
    EXPECT_EQ(memo.toPlainText(), "z");
}

// room uses the memo's own count, in which a line break takes two.
struct FitRow {
    const char* name;
    QString insertion;
    int room;
    QString fits;
};

class FittingPartTest : public ::testing::TestWithParam<FitRow> {};

// The result is the longest beginning of the insertion that fits. Cutting stops at the first
// character that doesn't fit: with room 3, "ab\ncd" gives "ab", and c is not pulled forward into
// the place left over.
TEST_P(FittingPartTest, CutsAPasteToTheRoomLeft) {
    EXPECT_EQ(FittingPart(GetParam().insertion, GetParam().room), GetParam().fits);
}

// With room 4, "ab\ncd" uses 2 for ab and 2 for the break, which leaves nothing for c. The emoji
// is two UTF-16 units, so after a it would need 3 of the 2 places; half of it would be an invalid
// string, so the whole pair is dropped.
INSTANTIATE_TEST_SUITE_P(
    Pastes, FittingPartTest,
    ::testing::Values(FitRow{"all_fits", "abc", 5, "abc"}, FitRow{"cut", "abcdef", 4, "abcd"},
                      FitRow{"line_break_counts_two", "ab\ncd", 4, "ab\n"},
                      FitRow{"line_break_does_not_half_fit", "ab\ncd", 3, "ab"},
                      FitRow{"no_room", "abc", 0, ""},
                      FitRow{"surrogate_pair_not_split", QString::fromUtf8("a\U0001F600"), 2, "a"}),
    RowName<FitRow>);

TEST(WindowsTextLength, CountsLineBreaksAsTwo) {
    // 11 + 2 + 11 = 24.
    EXPECT_EQ(WindowsTextLength(u"Kelvo board\nLCD example"), 24);
    EXPECT_EQ(WindowsTextLength(u""), 0);
    // Qt uses this character instead of \n between paragraphs in the text of a selection, so it
    // has to count the same for a selection's room to come out right.
    EXPECT_EQ(WindowsTextLength(QString(QChar::ParagraphSeparator)), 2);
}

}  // namespace
}  // namespace kelvo
