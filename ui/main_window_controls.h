#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

#include "register_image.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace kelvo {

class LimitedMemo;

inline constexpr int kAdcChannels = 8;
inline constexpr int kRegisterRows = static_cast<int>(kRegisterNames.size());
inline constexpr int kBitsPerRegister = 8;

// The row of a register in the port panel: port 0..3 for B, C, D, E and register 0..2 for
// PORT, DDR, PIN, so rows run PORTB, DDRB, PINB, PORTC, ... PINE.
constexpr int RegisterRow(int port, int register_kind) {
    return 3 * port + register_kind;
}

// Every control of the main window, under the names the window's logic uses. Each control
// also carries its name as its object name. The many look-alike controls of the ADC and port
// panels are held in arrays indexed by channel, register row and bit column instead of by
// their own names (Edit1, CheckBox17, ...).
struct MainWindowControls {
    // "Связь c платой"
    QGroupBox* GroupConnection = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbCOMPorts = nullptr;
    QPushButton* btnSearch = nullptr;
    QPlainTextEdit* memoConnection = nullptr;

    // "Светодиоды на KelvoM"
    QGroupBox* GroupLEDs = nullptr;
    QCheckBox* chkLED1 = nullptr;
    QCheckBox* chkLED2 = nullptr;

    // "АЦП": per channel 0..7 its caption (Label2..Label9), code field (Edit1..Edit8) and
    // voltage field (Edit9..Edit16).
    QGroupBox* GroupADC = nullptr;
    std::array<QLabel*, kAdcChannels> AdcLabels{};
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    std::array<QLineEdit*, kAdcChannels> AdcCodeFields{};
    std::array<QLineEdit*, kAdcChannels> AdcVoltageFields{};
    QComboBox* cmbVREF = nullptr;
    QLineEdit* EditVREF = nullptr;

    // "Порты": per register row (RegisterRow) its name label, value label, bits panel
    // (Panel1..Panel12) and eight bit boxes from left to right, that is bit 7 first.
    QGroupBox* GroupPorts = nullptr;
    std::array<QLabel*, kRegisterRows> RegisterNameLabels{};
    std::array<QLabel*, kRegisterRows> RegisterValueLabels{};
    std::array<QWidget*, kRegisterRows> RegisterPanels{};
    std::array<std::array<QCheckBox*, kBitsPerRegister>, kRegisterRows> RegisterBitBoxes{};

    // The box of one bit (0..7) of a register row.
    QCheckBox* RegisterBit(int row, int bit) const { return RegisterBitBoxes[row][7 - bit]; }

    // "ЖКИ"
    QGroupBox* GroupLCD = nullptr;
    LimitedMemo* MemoLCD = nullptr;

    // "ЦАП"
    QGroupBox* GroupDAC = nullptr;
    QLabel* Label38 = nullptr;
    QLabel* lblDACmin = nullptr;
    QLabel* lblDACmax = nullptr;
    QComboBox* cmbDAC = nullptr;
    QLineEdit* EditDACMin_Hex = nullptr;
    QLineEdit* EditDACMin_Voltage = nullptr;
    QLineEdit* EditDACMax_Hex = nullptr;
    QLineEdit* EditDACMax_Voltage = nullptr;

    // "Обновление данных"
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* EditPeriod = nullptr;
    QPushButton* btnRefresh = nullptr;

    // "Параметры"
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label39 = nullptr;
    QLabel* Label40 = nullptr;
    QLineEdit* EditVCC = nullptr;

    QPushButton* btnHelp = nullptr;
    QPushButton* btnAbout = nullptr;
    QPushButton* btnExit = nullptr;

    // The polling timer: running, every 1000 ms, from the moment the window is built.
    QTimer* Timer = nullptr;
};

// The main window's client size; it cannot be resized.
inline constexpr QSize kMainWindowSize(626, 440);

// Where a window of the given size goes to stand centred on the screen, never left of or
// above the screen's origin.
QPoint CentredOnScreen(const QRect& screen, const QSize& window);

// Builds the main window's controls with their texts, states, fonts, hints and tab order onto
// window, which becomes a fixed-size window without a maximise button, centred on its screen.
// Enter in a control that does not use it clicks btnRefresh. No handler is bound: nothing the
// building does runs any.
void BuildMainWindow(QWidget& window, MainWindowControls& controls);

// Sets the texts of the main window's captions, group titles, lists and hints in the language in
// force, as built: the DAC's minimum caption reads "Мин. значение:". The texts that the window's
// logic sets (the status memo, the DAC's minimum caption after a change of mode) are its own.
// The names a screen reader reads (NameMainWindowControls) are set with them.
void TranslateMainWindow(MainWindowControls& controls);

}  // namespace kelvo
