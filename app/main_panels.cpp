#include "main_window.h"

// The panels' own work: the ADC panel, the port register panel, the LEDs and LCD text, the DAC
// panel. The start-up sequence, the refresh and the polling tick already call these at their
// places; until they are written they do nothing.

namespace kelvo {

void TfrmMain::UpdateAdc() {}
void TfrmMain::cmbVREFChange(QObject* /*Sender*/) {}
void TfrmMain::EditVREFChange(QObject* /*Sender*/) {}
void TfrmMain::EditVREFKeyPress(QObject* /*Sender*/, QChar& /*Key*/) {}
void TfrmMain::EditVCCChange(QObject* /*Sender*/) {}
void TfrmMain::EditVCCKeyPress(QObject* /*Sender*/, QChar& /*Key*/) {}

void TfrmMain::UpdatePorts() {}
void TfrmMain::CheckBoxClick(QObject* /*Sender*/) {}

void TfrmMain::SendLeds() {}
void TfrmMain::SendLcdText() {}
void TfrmMain::chkLED1Click(QObject* /*Sender*/) {}
void TfrmMain::chkLED2Click(QObject* /*Sender*/) {}
void TfrmMain::MemoLCDChange(QObject* /*Sender*/) {}

void TfrmMain::UpdateDac() {}
void TfrmMain::cmbDACChange(QObject* /*Sender*/) {}
void TfrmMain::EditDACMin_HexChange(QObject* /*Sender*/) {}
void TfrmMain::EditDACMax_HexChange(QObject* /*Sender*/) {}
void TfrmMain::EditDACMin_HexKeyDown(QObject* /*Sender*/, int& /*Key*/,
                                     Qt::KeyboardModifiers /*Shift*/) {}
void TfrmMain::EditDACMax_HexKeyDown(QObject* /*Sender*/, int& /*Key*/,
                                     Qt::KeyboardModifiers /*Shift*/) {}
void TfrmMain::EditDACMin_HexKeyPress(QObject* /*Sender*/, QChar& /*Key*/) {}
void TfrmMain::EditDACMax_HexKeyPress(QObject* /*Sender*/, QChar& /*Key*/) {}

}  // namespace kelvo
