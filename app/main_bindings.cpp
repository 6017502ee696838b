#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "error_display.h"
#include "key_hooks.h"
#include "limited_memo.h"
#include "main_window.h"

namespace kelvo {
namespace {

using Handler = void (TfrmMain::*)(QObject*);
using KeyDownHandler = void (TfrmMain::*)(QObject*, int&, Qt::KeyboardModifiers);
using KeyPressHandler = void (TfrmMain::*)(QObject*, QChar&);

// Every handler runs through RunHandler, which shows what it raises; the control that raised
// the event is passed first.
template <typename Sender, typename Signal>
void Bind(TfrmMain& window, Sender* sender, Signal signal, Handler handler,
          Qt::ConnectionType type = Qt::AutoConnection) {
    QObject::connect(
        sender, signal, &window,
        [&window, sender, handler] { RunHandler([&] { (window.*handler)(sender); }); }, type);
}

void BindKeys(TfrmMain& window, QWidget* sender, KeyDownHandler key_down,
              KeyPressHandler key_press) {
    KeyHandlers handlers;
    if (key_down != nullptr) {
        handlers.key_down = [&window, sender, key_down](int& key, Qt::KeyboardModifiers shift) {
            return RunHandler([&] { (window.*key_down)(sender, key, shift); });
        };
    }
    handlers.key_press = [&window, sender, key_press](QChar& key) {
        return RunHandler([&] { (window.*key_press)(sender, key); });
    };
    HookKeys(*sender, std::move(handlers));
}

}  // namespace

// FormCreate runs from the constructor and FormClose from closeEvent; these are the others.
void TfrmMain::BindHandlers() {
    Bind(*this, btnExit, &QPushButton::clicked, &TfrmMain::btnExitClick);

    Bind(*this, cmbCOMPorts, &QComboBox::activated, &TfrmMain::cmbCOMPortsChange);
    Bind(*this, btnSearch, &QPushButton::clicked, &TfrmMain::btnSearchClick);

    // Qt fires no timer again while its own timeout is being handled, as it would be while the
    // error box of a failed tick is open. Run as a posted event, a tick has ended by the time
    // its box is shown, and the timer goes on ticking meanwhile. A slow tick still leaves at
    // most one tick waiting, since the timer fires only while events are processed.
    Bind(*this, Timer, &QTimer::timeout, &TfrmMain::TimerTimer, Qt::QueuedConnection);
    Bind(*this, EditPeriod, &QLineEdit::textChanged, &TfrmMain::EditPeriodChange);
    Bind(*this, btnRefresh, &QPushButton::clicked, &TfrmMain::btnRefreshClick);

    Bind(*this, cmbVREF, &QComboBox::activated, &TfrmMain::cmbVREFChange);
    Bind(*this, EditVREF, &QLineEdit::textChanged, &TfrmMain::EditVREFChange);
    BindKeys(*this, EditVREF, nullptr, &TfrmMain::EditVREFKeyPress);
    Bind(*this, EditVCC, &QLineEdit::textChanged, &TfrmMain::EditVCCChange);
    BindKeys(*this, EditVCC, nullptr, &TfrmMain::EditVCCKeyPress);

    for (const auto& row : RegisterBitBoxes) {
        for (QCheckBox* box : row) Bind(*this, box, &QCheckBox::toggled, &TfrmMain::CheckBoxClick);
    }

    Bind(*this, chkLED1, &QCheckBox::toggled, &TfrmMain::chkLED1Click);
    Bind(*this, chkLED2, &QCheckBox::toggled, &TfrmMain::chkLED2Click);
    Bind(*this, MemoLCD, &QPlainTextEdit::textChanged, &TfrmMain::MemoLCDChange);

    Bind(*this, cmbDAC, &QComboBox::activated, &TfrmMain::cmbDACChange);
    Bind(*this, EditDACMin_Hex, &QLineEdit::textChanged, &TfrmMain::EditDACMin_HexChange);
    Bind(*this, EditDACMax_Hex, &QLineEdit::textChanged, &TfrmMain::EditDACMax_HexChange);
    BindKeys(*this, EditDACMin_Hex, &TfrmMain::EditDACMin_HexKeyDown,
             &TfrmMain::EditDACMin_HexKeyPress);
    BindKeys(*this, EditDACMax_Hex, &TfrmMain::EditDACMax_HexKeyDown,
             &TfrmMain::EditDACMax_HexKeyPress);

    Bind(*this, btnAbout, &QPushButton::clicked, &TfrmMain::ImgLogoClick);
    Bind(*this, btnHelp, &QPushButton::clicked, &TfrmMain::btnHelpClick);
}

}  // namespace kelvo
