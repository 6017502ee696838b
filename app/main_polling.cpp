#include <QLineEdit>
#include <QTimer>
#include <optional>

#include "adc_tick_watch.h"
#include "board.h"
#include "connection_status.h"
#include "main_window.h"
#include "polling.h"
#include "port_session.h"

namespace kelvo {

// A board that answers while the status is red has come back: it gets the whole connection
// update and every output again. One that answers otherwise only has its panels refreshed.
// The initial status colour is not red, so a board found on the first tick counts as known.
// The tick's ADC reading is the one the chart keeps, one a period.
void TfrmMain::TimerTimer(QObject* /*Sender*/) {
    const AdcTickWatch watch(*this);
    Connected = WithPort(PortName, [](ComPort& port) { return BoardIsPresent(port); });
    if (!Connected) {
        ShowStatus(NoBoardDisplay);
    } else if (StatusColour() == kNotConnectedColour) {
        UpdateConnectionStatus();
        PushOutputs();
    } else {
        if (const std::optional<AdcReading> reading = RefreshAdc()) RecordAdcReading(*reading);
        UpdatePorts();
    }
}

// A text that is not an integer leaves the timer as it was.
void TfrmMain::EditPeriodChange(QObject* /*Sender*/) {
    ApplyPolling(*Timer, PollingForPeriod(EditPeriod->text()));
    if (!Timer->isActive()) BreakAdcLine();
}

void TfrmMain::btnRefreshClick(QObject* /*Sender*/) {
    UpdateConnectionStatus();
    PushOutputs();
}

// Every step runs whatever the ones before achieved. The registers are read, not written: the
// bit boxes follow the board.
void TfrmMain::PushOutputs() {
    SendLeds();
    SendLcdText();
    UpdateDac();
    UpdatePorts();
}

}  // namespace kelvo
