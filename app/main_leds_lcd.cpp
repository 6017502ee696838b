#include <QCheckBox>
#include <string>
#include <vector>

#include "board.h"
#include "lcd_lines.h"
#include "limited_memo.h"
#include "main_window.h"
#include "port_session.h"

// The two LEDs and the LCD text. Their state lives only in the controls; nothing is read back.

namespace kelvo {

// Both LEDs go out together, whichever box changed.
void TfrmMain::SendLeds() {
    const bool led1 = chkLED1->isChecked();
    const bool led2 = chkLED2->isChecked();
    WithPort(PortName, [&](ComPort& port) {
        BoardSetLed1(port, led1);
        BoardSetLed2(port, led2);
    });
}

// The board gets the lines as the memo displays them, so a wrapped line goes as one line per
// row. They are laid out at the memo's real width, which its own layout has not met yet while
// the window is being built.
void TfrmMain::SendLcdText() {
    std::vector<std::string> lines;
    for (const QString& line : DisplayedLines(*MemoLCD)) lines.push_back(line.toStdString());
    WithPort(PortName, [&](ComPort& port) { BoardWriteLcd(port, lines); });
}

// The registers are read back after each change, as the LED commands left them.
void TfrmMain::chkLED1Click(QObject* /*Sender*/) {
    SendLeds();
    UpdatePorts();
}

void TfrmMain::chkLED2Click(QObject* /*Sender*/) {
    SendLeds();
    UpdatePorts();
}

// Every edit sends the whole text again, at once.
void TfrmMain::MemoLCDChange(QObject* /*Sender*/) {
    SendLcdText();
}

}  // namespace kelvo
