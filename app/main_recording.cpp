#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>

#include "adc_recording.h"
#include "error_display.h"
#include "main_window.h"

// The recording's side of the main window: starting one, and the indicator at the bottom left
// that shows it runs, red, with the file in its tip and in what a screen reader says.

namespace kelvo {
void TfrmMain::BindRecording() {
    Recording = new AdcRecording(this);
    RecordingIndicator = new QLabel(this);
    RecordingIndicator->setObjectName(QStringLiteral("RecordingIndicator"));
    RecordingIndicator->setGeometry(4, 392, 80, 21);
    QPalette palette = RecordingIndicator->palette();
    palette.setColor(QPalette::WindowText, QColor(0xd0, 0x00, 0x00));
    RecordingIndicator->setPalette(palette);
    connect(Recording, &AdcRecording::Changed, this, &TfrmMain::ShowRecordingState);
    // Shown once the tick that met the failure is over; the window goes on meanwhile.
    connect(Recording, &AdcRecording::Failed, this, &ShowErrorLater);
    ShowRecordingState();
}

void TfrmMain::ShowRecordingState() {
    const bool running = Recording->Running();
    RecordingIndicator->setVisible(running);
    RecordingIndicator->setText(QCoreApplication::translate("MainWindow", "● Запись"));
    const QString state = running
                              ? QCoreApplication::translate("MainWindow", "Идёт запись в файл %1")
                                    .arg(QDir::toNativeSeparators(Recording->Path()))
                              : QCoreApplication::translate("MainWindow", "Запись не идёт");
    RecordingIndicator->setToolTip(running ? state : QString());
    RecordingIndicator->setAccessibleName(state);
}

void TfrmMain::AskRecording(QWidget* parent) {
    const QString path = QFileDialog::getSaveFileName(
        parent, QCoreApplication::translate("MainWindow", "Запись показаний АЦП"),
        QStringLiteral("adc-recording.csv"),
        QCoreApplication::translate("MainWindow", "Файлы CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (const std::optional<QString> problem = Recording->Start(path)) ShowError(*problem);
}

}  // namespace kelvo
