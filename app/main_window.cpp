#include "main_window.h"

#include <QCloseEvent>
#include <QScopedValueRollback>

#include "adc_chart_window.h"
#include "adc_recording.h"
#include "board.h"
#include "connection_status.h"
#include "error_display.h"
#include "language_menu.h"
#include "port_session.h"
#include "settings.h"

namespace kelvo {

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
    frmMain = this;
    BuildMainWindow(*this, *this);
    BindHandlers();
    BindAdcChart();
    BindRecording();
    SetLanguageChooser(
        [this](LanguageChoice choice) { RunHandler([this, choice] { ChooseLanguage(choice); }); });
    RunHandler([this] { FormCreate(this); });
}

TfrmMain::~TfrmMain() {
    delete AdcChart.data();  // a window of its own, which reads AdcReadings
    SetLanguageChooser({});
    if (frmMain == this) frmMain = nullptr;
}

// Each step opens and closes the port on its own and runs whatever the steps before found.
void TfrmMain::FormCreate(QObject* /*Sender*/) {
    LoadSettings();
    FillPortList();
    cmbVREFChange(this);
    UpdatePorts();
    UpdateConnectionStatus();
    PushOutputs();
}

void TfrmMain::FormClose(QObject* /*Sender*/, CloseAction& /*Action*/) {
    SendQuit();
    SaveSettings();
}

// The recording closes whole before the goodbye: whichever way the program ends, it comes here
// first, and the process may be gone soon after the board heard it.
void TfrmMain::SendQuit() {
    Recording->Stop();
    WithPort(PortName, [](ComPort& port) { BoardQuit(port); });
}

void TfrmMain::btnExitClick(QObject* /*Sender*/) {
    close();
}

void TfrmMain::LoadSettings() {
    PortName = ReadPortSetting();
}

void TfrmMain::SaveSettings() {
    WritePortSetting(PortName);
}

bool TfrmMain::SaveForSessionEnd() {
    return RunHandler([this] { SaveSettings(); }, ShowErrorLater);
}

void TfrmMain::FinishForSessionEnd() {
    session_ended_ = true;
    close();
}

// A close whose handler failed, a failed save for one, is abandoned: the window stays. At the
// end of a session its steps have run already.
void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!session_ended_) {
        const QScopedValueRollback<bool> closing(closing_, true);
        CloseAction action = CloseAction::Free;
        if (!RunHandler([&] { FormClose(this, action); }) || action == CloseAction::None) {
            event->ignore();
            return;
        }
    }
    event->accept();
    emit Closed();
}

}  // namespace kelvo
