/*
 * Builds the main window at fixed pixel positions and fills MainWindowControls with pointers to
 * its controls. BuildMainWindow sets the window's flags and font, lets one function per group
 * create the controls, then adds the captions through TranslateMainWindow and sets tab order,
 * focus, default button, timer and position. The controls are children of the window or of a group
 * or panel in it, so Qt deletes them with the window. TranslateMainWindow can run again for
 * another language, but only once all the groups exist, since it uses their pointers unchecked.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <string_view>
#include <vector>

#include "accessible_names.h"
#include "board_vocabulary.h"
#include "default_button.h"
#include "lcd_text_limit.h"
#include "limited_memo.h"
#include "main_window_controls.h"
#include "register_image.h"

namespace kelvo {
namespace {

// Texts of labels are drawn at the top left unless said otherwise.
constexpr Qt::Alignment kCentredVertically = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentredAtTop = Qt::AlignHCenter | Qt::AlignTop;
// For the DAC field captions, which may wrap: one line or two, the text ends near the label's
// bottom at 60 + 25 = 85, just above the fields at 88.
constexpr Qt::Alignment kCentredAtBottom = Qt::AlignHCenter | Qt::AlignBottom;

// Used twice, as the timer's interval and as the text EditPeriod starts with, so that the two
// agree at the start.
constexpr int kPollingPeriodMs = 1000;

// The DAC's modes in the order of the list, which is the order of the board's mode numbers.
constexpr const char* kDacModeCaptions[] = {
    QT_TRANSLATE_NOOP("MainWindow", "Выключен"), QT_TRANSLATE_NOOP("MainWindow", "Напряжение"),
    QT_TRANSLATE_NOOP("MainWindow", "Пила"),     QT_TRANSLATE_NOOP("MainWindow", "Треугольник"),
    QT_TRANSLATE_NOOP("MainWindow", "Меандр"),
};

// The window's own faces on Windows first. Elsewhere the window font falls back to a narrow
// sans-serif face with Cyrillic, whose widths match MS Sans Serif's closely enough for the
// captions to fit their fixed labels ("ADC0" in 28 pixels), and the LCD font to a face with
// Courier New's widths; then to the faces every Linux desktop with Qt has. Sizes are
// character heights in pixels at 96 dpi.
QFont SansSerifFont(int pixel_size) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans")});
    // The hint guides Qt's choice when none of the families above is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel_size);
    return font;
}

QFont MonospacedFont(int pixel_size) {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(pixel_size);
    return font;
}

// A memo as Windows draws one: no scroll bars, and text close to the frame, so that two lines
// fit the memos' heights.
void SetUpMemo(QPlainTextEdit& memo) {
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.document()->setDocumentMargin(1);
}

// Hands back the same pointer with its own type, so that a control can be created, named and
// stored in one expression.
template <typename Control>
Control* Named(Control* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

// The title stays empty until TranslateMainWindow sets it. Positions are relative to the parent,
// so the controls in a group are placed from the group's own corner.
QGroupBox* AddGroup(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* group = Named(new QGroupBox(parent), name);
    group->setGeometry(geometry);
    return group;
}

// Captions that depend on the language are created with an empty text and filled in by
// TranslateMainWindow. The geometry does not follow the text: a translation has to fit the
// rectangle given here.
QLabel* AddLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& text,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, bool word_wrap = false) {
    auto* label = Named(new QLabel(text, parent), name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    label->setWordWrap(word_wrap);
    return label;
}

// A label that takes the size of its text.
QLabel* AddAutoSizedLabel(QWidget* parent, const QString& name, QPoint position,
                          const QString& text) {
    auto* label = Named(new QLabel(text, parent), name);
    label->move(position);
    // Measured once, with the font inherited from the window. No layout manages the label, so a
    // longer text set later does not widen it.
    label->adjustSize();
    return label;
}

QLineEdit* AddEdit(QWidget* parent, const QString& name, const QRect& geometry,
                   const QString& text = {}, bool enabled = true) {
    auto* edit = Named(new QLineEdit(text, parent), name);
    edit->setGeometry(geometry);
    edit->setEnabled(enabled);
    return edit;
}

// With the default arguments the list is empty and has no current item.
QComboBox* AddList(QWidget* parent, const QString& name, const QRect& geometry,
                   const QStringList& items = {}, int selected = -1) {
    auto* list = Named(new QComboBox(parent), name);
    list->setGeometry(geometry);
    list->addItems(items);
    // Has to follow addItems: adding items to an empty list makes the first one current, which
    // would replace a selection made earlier.
    list->setCurrentIndex(selected);
    return list;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* button = Named(new QPushButton(parent), name);
    button->setGeometry(geometry);
    // Outside a dialog only an auto-default button takes Enter when it has the focus.
    button->setAutoDefault(true);
    return button;
}

QCheckBox* AddCheckBox(QWidget* parent, const QString& name, const QRect& geometry,
                       const QString& text = {}) {
    auto* box = Named(new QCheckBox(text, parent), name);
    box->setGeometry(geometry);
    return box;
}

void BuildConnectionGroup(QWidget& window, MainWindowControls& c) {
    c.GroupConnection = AddGroup(&window, QStringLiteral("GroupConnection"), {16, 16, 217, 96});
    c.Label1 = AddLabel(c.GroupConnection, QStringLiteral("Label1"), {8, 24, 28, 20}, {},
                        kCentredVertically);
    c.cmbCOMPorts = AddList(c.GroupConnection, QStringLiteral("cmbCOMPorts"), {40, 24, 57, 21});
    c.btnSearch = AddButton(c.GroupConnection, QStringLiteral("btnSearch"), {104, 24, 57, 21});
    c.memoConnection =
        Named(new QPlainTextEdit(c.GroupConnection), QStringLiteral("memoConnection"));
    c.memoConnection->setGeometry(8, 56, 153, 33);
    c.memoConnection->setReadOnly(true);
    // A long message stays on its own line instead of wrapping and pushing the next one out of
    // view; the memo has no scroll bars to bring it back.
    c.memoConnection->setLineWrapMode(QPlainTextEdit::NoWrap);
    c.memoConnection->setFont(SansSerifFont(11));
    SetUpMemo(*c.memoConnection);
}

// The captions LED1 and LED2 are the same in all languages, so they are set here and
// TranslateMainWindow leaves them alone.
void BuildLedGroup(QWidget& window, MainWindowControls& c) {
    c.GroupLEDs = AddGroup(&window, QStringLiteral("GroupLEDs"), {432, 120, 177, 57});
    c.chkLED1 = AddCheckBox(c.GroupLEDs, QStringLiteral("chkLED1"), {16, 24, 49, 17},
                            QStringLiteral("LED1"));
    c.chkLED2 = AddCheckBox(c.GroupLEDs, QStringLiteral("chkLED2"), {112, 24, 49, 17},
                            QStringLiteral("LED2"));
}

// Labels first, then the fields: the order the group's children are counted in.
void BuildAdcGroup(QWidget& window, MainWindowControls& c) {
    c.GroupADC = AddGroup(&window, QStringLiteral("GroupADC"), {248, 120, 169, 257});
    for (int k = 0; k < kAdcChannels; ++k) {
        // Channel 0 gets Label2 at y = 24 and channel 7 gets Label9 at y = 24 + 168 = 192, which
        // ends at 212, above the reference row at 224.
        c.AdcLabels[k] =
            AddLabel(c.GroupADC, QStringLiteral("Label%1").arg(k + 2), {16, 24 + 24 * k, 28, 20},
                     QStringLiteral("ADC%1").arg(k), kCentredVertically);
    }
    c.Label10 = AddLabel(c.GroupADC, QStringLiteral("Label10"), {16, 224, 28, 20},
                         QStringLiteral("VREF"), kCentredVertically);
    c.Label11 = AddLabel(c.GroupADC, QStringLiteral("Label11"), {148, 224, 8, 21},
                         QStringLiteral("V"), kCentredVertically);
    for (int k = 0; k < kAdcChannels; ++k) {
        // Disabled, so the user cannot type into it. The code field ends at 56 + 49 = 105 and the
        // voltage field starts at 104, so that their borders meet.
        c.AdcCodeFields[k] = AddEdit(c.GroupADC, QStringLiteral("Edit%1").arg(k + 1),
                                     {56, 24 + 24 * k, 49, 21}, {}, false);
    }
    for (int k = 0; k < kAdcChannels; ++k) {
        // Numbering goes on from the code fields: channel 0 has Edit1 for its code and Edit9 for
        // its voltage.
        c.AdcVoltageFields[k] = AddEdit(c.GroupADC, QStringLiteral("Edit%1").arg(k + 9),
                                        {104, 24 + 24 * k, 49, 21}, {}, false);
    }
    QStringList references;
    for (const std::string_view name : kAdcReferenceNames) {
        // The length is passed along because a string_view need not end in a NUL.
        references << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    // The enumerator's value serves as the list index, so kAdcReferenceNames has to keep the order
    // of AdcReference.
    c.cmbVREF = AddList(c.GroupADC, QStringLiteral("cmbVREF"), {56, 224, 57, 21}, references,
                        static_cast<int>(AdcReference::kAvcc));
    c.EditVREF =
        AddEdit(c.GroupADC, QStringLiteral("EditVREF"), {112, 224, 33, 21}, QStringLiteral("5"));
}

// The number of each register row's name label ("Label20" names PORTB), in the order of rows;
// the value label is the next number.
constexpr int kRegisterNameLabels[kRegisterRows] = {20, 22, 24, 14, 16, 18, 26, 28, 30, 32, 34, 36};

// The rows of the name labels in their creation order: "PINC" comes before "DDRC".
constexpr int kNameLabelCreationRows[kRegisterRows] = {0, 1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11};

// Three rows 16 pixels apart make up a port, and ports start 56 apart, which leaves 8 pixels more
// between them. DDRC is row 4: 32 + 56 * 1 + 16 * 1 = 104.
int RegisterRowTop(int row) {
    return 32 + 56 * (row / 3) + 16 * (row % 3);
}

// Labels first (names, then values), then the bit panels.
void BuildPortGroup(QWidget& window, MainWindowControls& c) {
    c.GroupPorts = AddGroup(&window, QStringLiteral("GroupPorts"), {16, 120, 217, 257});
    // Only the order of creation differs: the array is still filled by row, so
    // RegisterNameLabels[5] is PINC although it is created before DDRC at index 4.
    for (const int row : kNameLabelCreationRows) {
        const std::string_view name = RowRegisterName(row);
        c.RegisterNameLabels[row] = AddAutoSizedLabel(
            c.GroupPorts, QStringLiteral("Label%1").arg(kRegisterNameLabels[row]),
            {16, RegisterRowTop(row)},
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    // The starting text 0x00 agrees with the bit boxes, which are created unchecked. PORTB's name
    // is Label20, so its value is Label21.
    for (int row = 0; row < kRegisterRows; ++row) {
        c.RegisterValueLabels[row] = AddAutoSizedLabel(
            c.GroupPorts, QStringLiteral("Label%1").arg(kRegisterNameLabels[row] + 1),
            {72, RegisterRowTop(row)}, QStringLiteral("0x00"));
    }
    // A panel of its own per register lets the boxes be placed by column alone. They stand 11
    // pixels apart but are 15 wide, so neighbours overlap; the last one ends at 77 + 15 = 92, the
    // panel's width.
    for (int row = 0; row < kRegisterRows; ++row) {
        auto* panel = Named(new QWidget(c.GroupPorts), QStringLiteral("Panel%1").arg(row + 1));
        panel->setGeometry(106, RegisterRowTop(row), 92, 15);
        c.RegisterPanels[row] = panel;
        for (int column = 0; column < kBitsPerRegister; ++column) {
            // The fifth box is two pixels wider than the others.
            const int width = column == 4 ? 17 : 15;
            // Column 0 is bit 7, so the box numbers run against the bit numbers. Row 1, column 2
            // is CheckBox11 (8 + 2 + 1) and stands for bit 5 of DDRB; RegisterBit(1, 5) finds it
            // again through 7 - 5 = 2.
            c.RegisterBitBoxes[row][column] =
                AddCheckBox(panel, QStringLiteral("CheckBox%1").arg(8 * row + column + 1),
                            {11 * column, 0, width, 15});
        }
    }
}

void BuildLcdGroup(QWidget& window, MainWindowControls& c) {
    c.GroupLCD = AddGroup(&window, QStringLiteral("GroupLCD"), {432, 184, 177, 65});
    c.MemoLCD = Named(new LimitedMemo(kLcdTextLimit, c.GroupLCD), QStringLiteral("MemoLCD"));
    c.MemoLCD->setGeometry(16, 16, 145, 38);
    // setPlainText bypasses the memo's limit, which acts on keys, pastes and input methods.
    // Another starting text has to be counted by hand; this one takes 11 + 2 + 11 = 24 characters,
    // the line break counted as two.
    c.MemoLCD->setPlainText(QStringLiteral("Kelvo board\nLCD example"));
    c.MemoLCD->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    c.MemoLCD->setFont(MonospacedFont(13));
    SetUpMemo(*c.MemoLCD);
}

void BuildDacGroup(QWidget& window, MainWindowControls& c) {
    c.GroupDAC = AddGroup(&window, QStringLiteral("GroupDAC"), {432, 256, 177, 121});
    c.Label38 =
        AddLabel(c.GroupDAC, QStringLiteral("Label38"), {16, 16, 145, 17}, {}, kCentredAtTop);
    c.lblDACmin = AddLabel(c.GroupDAC, QStringLiteral("lblDACmin"), {16, 60, 73, 25}, {},
                           kCentredAtBottom, true);
    c.lblDACmax = AddLabel(c.GroupDAC, QStringLiteral("lblDACmax"), {88, 60, 73, 25}, {},
                           kCentredAtBottom, true);
    // Adds one empty item per mode and selects the first, the mode that is off.
    // TranslateMainWindow writes the captions into these items, so their number has to match
    // kDacModeCaptions.
    c.cmbDAC = AddList(c.GroupDAC, QStringLiteral("cmbDAC"), {16, 32, 145, 21},
                       QStringList(std::size(kDacModeCaptions), QString()), 0);
    c.EditDACMin_Hex = AddEdit(c.GroupDAC, QStringLiteral("EditDACMin_Hex"), {16, 88, 33, 21},
                               QStringLiteral("0"));
    // Disabled like the maximum's voltage: the user can type only the codes.
    c.EditDACMin_Voltage = AddEdit(c.GroupDAC, QStringLiteral("EditDACMin_Voltage"),
                                   {48, 88, 41, 21}, QStringLiteral("0 V"), false);
    c.EditDACMax_Hex = AddEdit(c.GroupDAC, QStringLiteral("EditDACMax_Hex"), {88, 88, 33, 21},
                               QStringLiteral("255"));
    c.EditDACMax_Voltage = AddEdit(c.GroupDAC, QStringLiteral("EditDACMax_Voltage"),
                                   {120, 88, 41, 21}, QStringLiteral("5,1 V"), false);
}

// The period field lies over the right end of its caption: labels are created first, so
// they are drawn beneath.
void BuildPollingGroup(QWidget& window, MainWindowControls& c) {
    c.GroupBox1 = AddGroup(&window, QStringLiteral("GroupBox1"), {432, 16, 177, 96});
    // Reaches to 34 + 57 = 91, five pixels under the period field, which starts at 86.
    c.Label12 =
        AddLabel(c.GroupBox1, QStringLiteral("Label12"), {34, 28, 57, 21}, {}, kCentredVertically);
    c.Label13 =
        AddLabel(c.GroupBox1, QStringLiteral("Label13"), {124, 28, 21, 21}, {}, kCentredVertically);
    c.EditPeriod = AddEdit(c.GroupBox1, QStringLiteral("EditPeriod"), {86, 28, 33, 21},
                           QString::number(kPollingPeriodMs));
    c.btnRefresh = AddButton(c.GroupBox1, QStringLiteral("btnRefresh"), {34, 56, 105, 25});
}

void BuildParametersGroup(QWidget& window, MainWindowControls& c) {
    c.GroupBox2 = AddGroup(&window, QStringLiteral("GroupBox2"), {248, 16, 169, 96});
    c.Label39 = AddLabel(c.GroupBox2, QStringLiteral("Label39"), {140, 40, 8, 21},
                         QStringLiteral("V"), kCentredVertically);
    // Wraps within its 65 pixels, as the caption is too long for one line beside the field.
    c.Label40 = AddLabel(c.GroupBox2, QStringLiteral("Label40"), {16, 27, 65, 50}, {},
                         kCentredVertically, true);
    c.EditVCC =
        AddEdit(c.GroupBox2, QStringLiteral("EditVCC"), {104, 40, 33, 21}, QStringLiteral("5"));
}

// These stand on the window itself, below the groups, the lowest of which end at y = 377 (120 +
// 257 and 256 + 121).
void BuildButtons(QWidget& window, MainWindowControls& c) {
    c.btnHelp = AddButton(&window, QStringLiteral("btnHelp"), {85, 390, 121, 25});
    c.btnAbout = AddButton(&window, QStringLiteral("btnAbout"), {260, 390, 121, 25});
    c.btnExit = AddButton(&window, QStringLiteral("btnExit"), {435, 390, 121, 25});
}

// The port panel is visited from row PORTC on, then PORTB to PINB, then PORTE to PINE.
constexpr int kRegisterRowsInTabOrder[kRegisterRows] = {3, 4, 5, 6, 7, 8, 0, 1, 2, 9, 10, 11};

// Tab visits the groups in this order, and within each group its controls as listed;
// disabled fields are skipped as Tab reaches them.
std::vector<QWidget*> TabOrder(const MainWindowControls& c) {
    // The order is free of the order of creation. All the pointers listed here must be set, so
    // this runs after the groups are built.
    std::vector<QWidget*> order{c.cmbCOMPorts, c.btnSearch, c.memoConnection, c.chkLED1, c.chkLED2};
    order.insert(order.end(), c.AdcCodeFields.begin(), c.AdcCodeFields.end());
    order.insert(order.end(), c.AdcVoltageFields.begin(), c.AdcVoltageFields.end());
    order.insert(order.end(), {c.EditVREF, c.cmbVREF});
    // The boxes are stored with bit 7 first, so the reverse iterators start at bit 0. The first
    // box reached in the panel is bit 0 of PORTC: row 3, column 7, CheckBox32.
    for (const int row : kRegisterRowsInTabOrder) {
        // Within a row the bits go from right to left.
        order.insert(order.end(), c.RegisterBitBoxes[row].rbegin(), c.RegisterBitBoxes[row].rend());
    }
    order.insert(order.end(), {c.MemoLCD, c.btnAbout, c.cmbDAC, c.EditDACMin_Hex,
                               c.EditDACMin_Voltage, c.EditDACMax_Hex, c.EditDACMax_Voltage,
                               c.btnExit, c.EditPeriod, c.btnRefresh, c.btnHelp, c.EditVCC});
    return order;
}

}  // namespace

// The Russian strings are the lookup keys of the translations: translate returns the key itself
// when it finds no entry, so changing a letter here also takes a change in the translation files.
// Field contents and the states of boxes and lists are left alone, so a running window can be
// translated.
void TranslateMainWindow(MainWindowControls& c) {
    c.GroupConnection->setTitle(QCoreApplication::translate("MainWindow", "Связь c платой"));
    c.Label1->setText(QCoreApplication::translate("MainWindow", "Порт:"));
    c.btnSearch->setText(QCoreApplication::translate("MainWindow", "Поиск"));

    c.GroupLEDs->setTitle(QCoreApplication::translate("MainWindow", "Светодиоды на KelvoM"));
    c.GroupADC->setTitle(QCoreApplication::translate("MainWindow", "АЦП"));
    c.GroupPorts->setTitle(QCoreApplication::translate("MainWindow", "Порты"));

    c.GroupLCD->setTitle(QCoreApplication::translate("MainWindow", "ЖКИ"));
    c.MemoLCD->setToolTip(QCoreApplication::translate("MainWindow", "Текст обновляется сразу"));

    c.GroupDAC->setTitle(QCoreApplication::translate("MainWindow", "ЦАП"));
    c.Label38->setText(QCoreApplication::translate("MainWindow", "Режим работы:"));
    c.lblDACmin->setText(QCoreApplication::translate("MainWindow", "Мин. значение:"));
    c.lblDACmax->setText(QCoreApplication::translate("MainWindow", "Макс. значение:"));
    // Replacing the texts in place keeps the selected mode; clearing and refilling the list would
    // lose it. The loop goes by the list's count, so an item without an entry in kDacModeCaptions
    // would read past the array.
    for (int mode = 0; mode < c.cmbDAC->count(); ++mode) {
        c.cmbDAC->setItemText(mode,
                              QCoreApplication::translate("MainWindow", kDacModeCaptions[mode]));
    }
    const QString level_hint =
        QCoreApplication::translate("MainWindow", "Используйте кнопки вверх и вниз");
    c.EditDACMin_Hex->setToolTip(level_hint);
    c.EditDACMax_Hex->setToolTip(level_hint);

    c.GroupBox1->setTitle(QCoreApplication::translate("MainWindow", "Обновление данных"));
    c.Label12->setText(QCoreApplication::translate("MainWindow", "Период:"));
    c.Label13->setText(QCoreApplication::translate("MainWindow", "мс"));
    c.btnRefresh->setText(QCoreApplication::translate("MainWindow", "Обновить"));

    c.GroupBox2->setTitle(QCoreApplication::translate("MainWindow", "Параметры"));
    c.Label40->setText(QCoreApplication::translate("MainWindow", "Напряжение питания платы:"));

    c.btnHelp->setText(QCoreApplication::translate("MainWindow", "Помощь"));
    c.btnAbout->setText(QCoreApplication::translate("MainWindow", "О программе..."));
    c.btnExit->setText(QCoreApplication::translate("MainWindow", "Выход"));

    NameMainWindowControls(c);
}

// On a 1920 x 1080 screen at the origin a 626 x 440 window goes to (647, 320); if the screen
// starts at x = 1920, to (2567, 320). On a screen 600 wide the offset would be -13, and max makes
// it 0, so the title bar's left end stays visible.
QPoint CentredOnScreen(const QRect& screen, const QSize& window) {
    return {screen.left() + std::max(0, (screen.width() - window.width()) / 2),
            screen.top() + std::max(0, (screen.height() - window.height()) / 2)};
}

void BuildMainWindow(QWidget& window, MainWindowControls& c) {
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("Kelvo Demo"));
    // CustomizeWindowHint switches off the default decorations, so only those listed appear.
    // setWindowFlags hides a window that is already shown, so the window is to be shown after it
    // has been built.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    window.setFixedSize(kMainWindowSize);
    // Comes before the groups: the controls inherit this font, and the auto-sized labels are
    // measured with it as they are created.
    window.setFont(SansSerifFont(12));

    BuildConnectionGroup(window, c);
    BuildLedGroup(window, c);
    BuildAdcGroup(window, c);
    BuildPortGroup(window, c);
    BuildLcdGroup(window, c);
    BuildDacGroup(window, c);
    BuildPollingGroup(window, c);
    BuildParametersGroup(window, c);
    BuildButtons(window, c);
    // Needs the controls of all the groups, and gives the DAC list its captions.
    TranslateMainWindow(c);

    // Tab moves the focus out of the memos instead of typing a tab.
    c.memoConnection->setTabChangesFocus(true);
    c.MemoLCD->setTabChangesFocus(true);
    const std::vector<QWidget*> order = TabOrder(c);
    // The pairs go from front to back because setTabOrder moves its second widget to just behind
    // the first; in another order a later call could tear apart a chain already made.
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    // If the window is not active yet, Qt gives the list the focus once it is.
    c.cmbCOMPorts->setFocus();
    SetDefaultButton(window, *c.btnRefresh);

    c.Timer = Named(new QTimer(&window), QStringLiteral("Timer"));
    c.Timer->setInterval(kPollingPeriodMs);
    // The first tick needs the event loop and a full period, so a handler connected right after
    // this function returns misses none.
    c.Timer->start();

    // A window may have no screen to be centred on; it then stays where it is. The size is read
    // here, so setFixedSize has to come first.
    if (const QScreen* screen = window.screen()) {
        window.move(CentredOnScreen(screen->geometry(), window.frameGeometry().size()));
    }
}

}  // namespace kelvo
