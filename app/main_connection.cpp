#include <QComboBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <string>

#include "board.h"
#include "connection_status.h"
#include "main_window.h"
#include "port_session.h"

namespace kelvo {

// Lists the ports that open, sending nothing, and selects PortName among them without
// changing it.
void TfrmMain::FillPortList() {
    cmbCOMPorts->clear();
    for (int number = 1; number <= kPortCount; ++number) {
        const QString name = ComPortName(number);
        ComPort port;
        const bool opened = OpenComPort(port, name.toStdString());
        CloseComPort(port);
        if (opened) cmbCOMPorts->addItem(name);
    }
    QStringList entries;
    for (int i = 0; i < cmbCOMPorts->count(); ++i) entries << cmbCOMPorts->itemText(i);
    cmbCOMPorts->setCurrentIndex(PortListIndex(entries, PortName));
}

// Asks for the identity and the crystal and sets the board's clock in one opening, whatever
// the presence check found, then shows the status. Nothing happens while no port is chosen.
void TfrmMain::UpdateConnectionStatus() {
    if (PortName.isEmpty()) return;
    struct Reply {
        bool present = false;
        std::string identity;
        std::string crystal;
    };
    const Reply reply = WithPort(PortName, [](ComPort& port) {
        Reply r;
        r.present = BoardIsPresent(port);
        r.identity = BoardGetId(port);
        r.crystal = BoardGetXtal(port);
        BoardSetTime(port);
        return r;
    });
    Connected = reply.present;
    ShowStatus([connected = Connected, identity = QString::fromStdString(reply.identity),
                crystal = QString::fromStdString(reply.crystal)] {
        return ConnectionStatusDisplay(connected, identity, crystal);
    });
}

// The LEDs, the LCD text and the DAC are not sent here.
void TfrmMain::cmbCOMPortsChange(QObject* /*Sender*/) {
    PortName = cmbCOMPorts->currentText();
    UpdateConnectionStatus();
}

// Probes the listed ports in ascending order and takes the first where a board answers;
// with none, the port stays as it was. Then the status and all outputs, in any case.
void TfrmMain::btnSearchClick(QObject* /*Sender*/) {
    FillPortList();
    for (int i = 0; i < cmbCOMPorts->count(); ++i) {
        const QString name = cmbCOMPorts->itemText(i);
        if (WithPort(name, [](ComPort& port) { return BoardIsPresent(port); })) {
            PortName = name;
            cmbCOMPorts->setCurrentIndex(i);
            break;
        }
    }
    UpdateConnectionStatus();
    PushOutputs();
}

QColor TfrmMain::StatusColour() const {
    return memoConnection->palette().color(QPalette::Text);
}

void TfrmMain::ShowStatus(std::function<StatusDisplay()> status) {
    status_ = std::move(status);
    const StatusDisplay display = status_();
    memoConnection->setPlainText(display.text);
    QPalette palette = memoConnection->palette();
    palette.setColor(QPalette::Text, display.colour);
    memoConnection->setPalette(palette);
}

}  // namespace kelvo
