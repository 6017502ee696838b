#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <chrono>
#include <optional>

#include "board.h"
#include "main_window.h"
#include "port_session.h"
#include "text_conversions.h"
#include "text_formats.h"
#include "typed_input.h"
#include "voltages.h"

// The ADC panel: eight codes and their voltages under the selected reference, and the supply
// voltage, which the DAC panel uses as well.

namespace kelvo {
namespace {

// Writes a new text into the reference field and runs the field's change handler, as every
// write of a new text does. The handler runs from here, with the field's change signal held
// back, so that an error it raises abandons the refresh that wrote the text as well and is
// shown once. Run through the signal, its binding would show the error, and the writing
// refresh would then go on to raise the same error again.
void WriteReferenceText(TfrmMain& window, const QString& text) {
    if (window.EditVREF->text() == text) return;
    {
        const QSignalBlocker quiet(window.EditVREF);
        window.EditVREF->setText(text);
    }
    window.EditVREFChange(window.EditVREF);
}

}  // namespace

void TfrmMain::UpdateAdc() {
    RefreshAdc();
}

// A failed read leaves the whole panel as it was, the reference field included. A new text in
// the reference field runs its change handler, a second refresh with its own read, before this
// one goes on; that one finds the text in place, so the nesting stops there, and the readings
// of this one are shown last.
std::optional<AdcReading> TfrmMain::RefreshAdc() {
    AdcReading reading;
    if (!WithPort(PortName, [&](ComPort& port) { return BoardReadAdc(port, reading.codes); })) {
        return std::nullopt;
    }
    reading.taken = std::chrono::steady_clock::now();
    reading.wall = std::chrono::system_clock::now();

    const QChar separator = RegionalDecimalSeparator();
    const int reference_kind = cmbVREF->currentIndex();
    if (reference_kind == static_cast<int>(AdcReference::kAvcc)) {
        WriteReferenceText(*this, EditVCC->text());
        EditVREF->setEnabled(false);
    } else if (reference_kind == static_cast<int>(AdcReference::kInternal)) {
        EditVREF->setEnabled(true);
        WriteReferenceText(*this, InternalReferenceText(separator));
    } else {
        EditVREF->setEnabled(true);
    }

    reading.reference = ReferenceVoltage(EditVREF->text(), separator);
    for (int channel = 0; channel < kAdcChannels; ++channel) {
        reading.volts[channel] = AdcVolts(reading.codes[channel], reading.reference);
        AdcCodeFields[channel]->setText(AdcCodeText(reading.codes[channel]));
        AdcVoltageFields[channel]->setText(VoltageText(reading.volts[channel], separator));
    }
    return reading;
}

// The board learns the new reference only after the panel was refreshed: the codes shown now
// were measured under the previous one, so the chart keeps none of them. A reference that does
// not convert is not sent.
void TfrmMain::cmbVREFChange(QObject* /*Sender*/) {
    UpdateAdc();
    const int reference_index = cmbVREF->currentIndex();
    WithPort(PortName, [&](ComPort& port) { BoardSetAdcRef(port, reference_index); });
}

void TfrmMain::EditVREFChange(QObject* /*Sender*/) {
    UpdateAdc();
}

void TfrmMain::EditVREFKeyPress(QObject* /*Sender*/, QChar& Key) {
    Key = VoltageKeyFilter(Key, RegionalDecimalSeparator());
}

void TfrmMain::EditVCCChange(QObject* /*Sender*/) {
    UpdateAdc();
    UpdateDac();
}

void TfrmMain::EditVCCKeyPress(QObject* /*Sender*/, QChar& Key) {
    Key = VoltageKeyFilter(Key, RegionalDecimalSeparator());
}

}  // namespace kelvo
