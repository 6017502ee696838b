#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <optional>

#include "accessible_names.h"
#include "board.h"
#include "level_steps.h"
#include "main_window.h"
#include "port_session.h"
#include "text_conversions.h"
#include "text_formats.h"
#include "typed_input.h"
#include "voltages.h"

// The DAC panel: the mode, one or two levels and their voltages under the supply voltage.

namespace kelvo {
namespace {

// The first level's caption while the DAC gives a steady level; its fields are named after it.
constexpr const char* kLevelCaption = QT_TRANSLATE_NOOP("MainWindow", "Значение");

}  // namespace

// Everything is converted before anything is shown or sent, so a text that does not convert
// changes nothing. Only the low byte of each level counts; the maximum is shown in every mode.
void TfrmMain::UpdateDac() {
    const std::uint8_t minimum = DacLevel(EditDACMin_Hex->text());
    const std::uint8_t maximum = DacLevel(EditDACMax_Hex->text());
    const QChar separator = RegionalDecimalSeparator();
    const float supply = SupplyVoltage(EditVCC->text(), separator);

    EditDACMin_Voltage->setText(VoltageText(DacVolts(minimum, supply), separator));
    EditDACMax_Voltage->setText(VoltageText(DacVolts(maximum, supply), separator));

    const int mode = cmbDAC->currentIndex();
    WithPort(PortName, [&](ComPort& port) { BoardSetDac(port, mode, minimum, maximum); });
}

// Polling stops while the DAC runs a waveform: the period field is
// emptied, and filled again with the remembered period when the DAC goes off or steady. The
// period is remembered only while the field holds one, so a change from one waveform to
// another keeps the period from before the first.
void TfrmMain::cmbDACChange(QObject* /*Sender*/) {
    if (!EditPeriod->text().isEmpty()) SavedPeriod = Timer->interval();

    const int mode = cmbDAC->currentIndex();
    if (mode == kDacLevel) {
        ShowDacMinCaption(kLevelCaption);
        lblDACmax->setEnabled(false);
        EditDACMax_Hex->setEnabled(false);
    } else if (IsDacWaveform(mode)) {
        EditPeriod->setText(QString());
        ShowDacMinCaption(QT_TRANSLATE_NOOP("MainWindow", "Минимум"));
        lblDACmax->setEnabled(true);
        EditDACMax_Hex->setEnabled(true);
    }
    if (!IsDacWaveform(mode)) EditPeriod->setText(QString::number(SavedPeriod));

    UpdateDac();
}

void TfrmMain::ShowDacMinCaption(const char* source) {
    dac_min_caption_ = source;
    lblDACmin->setText(QCoreApplication::translate("MainWindow", source));
    NameDacMinimumFields(*this, source == kLevelCaption);
}

void TfrmMain::EditDACMin_HexChange(QObject* /*Sender*/) {
    UpdateDac();
}

void TfrmMain::EditDACMax_HexChange(QObject* /*Sender*/) {
    UpdateDac();
}

// The key goes on to the field as usual. A new text runs the field's change handler, which
// sends the new level.
void TfrmMain::EditDACMin_HexKeyDown(QObject* /*Sender*/, int& Key,
                                     Qt::KeyboardModifiers /*Shift*/) {
    if (const std::optional<QString> text = SteppedLevelText(EditDACMin_Hex->text(), Key)) {
        EditDACMin_Hex->setText(*text);
    }
}

void TfrmMain::EditDACMax_HexKeyDown(QObject* /*Sender*/, int& Key,
                                     Qt::KeyboardModifiers /*Shift*/) {
    if (const std::optional<QString> text = SteppedLevelText(EditDACMax_Hex->text(), Key)) {
        EditDACMax_Hex->setText(*text);
    }
}

void TfrmMain::EditDACMin_HexKeyPress(QObject* /*Sender*/, QChar& Key) {
    Key = LevelKeyFilter(Key);
}

void TfrmMain::EditDACMax_HexKeyPress(QObject* /*Sender*/, QChar& Key) {
    Key = LevelKeyFilter(Key);
}

}  // namespace kelvo
