/*
 * While a recording runs, each ADC reading becomes a CSV row and is also kept in memory, with its
 * marker, for the chart. A non-null writer_ is what "running" means: Start sets it, Stop and Fail
 * clear it. Add writes the row first and touches the readings, markers and counters only if that
 * succeeded. Errors of Add, of the sync timer and of the last sync in Stop all end in Fail.
 */
#include "adc_recording.h"

#include <QDir>

#include "csv_rows.h"
#include "row_writer.h"
#include "typed_input.h"

namespace kelvo {

AdcRecording::AdcRecording(QObject* parent) : QObject(parent) {
    // The rows go to the disk once a second, also when the readings stop coming.
    sync_timer_.setInterval(
        std::chrono::duration_cast<std::chrono::milliseconds>(RowWriter::kSyncEvery));
    connect(&sync_timer_, &QTimer::timeout, this, [this] {
        if (writer_) {
            if (const FileError error = writer_->SyncIfDue(RowWriter::Clock::now())) Fail(error);
        }
    });
}

AdcRecording::~AdcRecording() {
    Stop();
}

std::optional<QString> AdcRecording::Start(const QString& path) {
    // The previous recording ends even when the new file then cannot be created; its path,
    // readings and markers stay until the new writer exists.
    Stop();
    CsvFormat format = CsvFormatForDecimal(QString(RegionalDecimalSeparator()).toStdString());
    format.notes = true;
    FileError error;
    std::unique_ptr<RowWriter> writer = RowWriter::Create(path.toStdString(), format, error);
    if (!writer) {
        // One arg() call fills both places, so a "%2" inside the path is not taken for a
        // placeholder.
        return tr("Не удалось начать запись в файл %1: %2.")
            .arg(QDir::toNativeSeparators(path), FileProblemText(error));
    }
    writer_ = std::move(writer);
    path_ = path;
    failure_.clear();
    readings_.Clear();
    markers_.clear();
    rows_ = 0;
    bytes_ = writer_->Bytes();
    started_ = std::chrono::steady_clock::now();
    sync_timer_.start();
    emit Changed();
    return std::nullopt;
}

void AdcRecording::Add(const AdcReading& reading, std::string_view note) {
    if (!writer_) return;
    const LogRow row{reading.wall, reading.codes, reading.volts, {}, std::string(note)};
    if (const FileError error = writer_->Write(row)) {
        Fail(error);
        return;
    }
    const double seconds = std::chrono::duration<double>(reading.wall.time_since_epoch()).count();
    if (!note.empty()) markers_.push_back({seconds, std::string(note)});
    // The first reading has nothing before it to join, so it starts a line whatever its own flag
    // says.
    readings_.Add(seconds, reading.volts, reading.starts_line || readings_.Empty());
    rows_ = writer_->Rows();
    bytes_ = writer_->Bytes();
    if (const FileError error = writer_->SyncIfDue(RowWriter::Clock::now())) {
        Fail(error);
        return;
    }
    emit Changed();
}

void AdcRecording::Stop() {
    if (!writer_) return;
    const FileError error = writer_->Sync();
    writer_.reset();
    sync_timer_.stop();
    if (error) {
        // Fail emits Changed itself, hence the return before the emit below.
        Fail(error);
        return;
    }
    emit Changed();
}

void AdcRecording::Fail(const FileError& error) {
    // Cleared before the signals go out, so that a slot already sees Running() false.
    writer_.reset();
    sync_timer_.stop();
    failure_ = FileProblemText(error);
    emit Changed();
    emit Failed(
        tr("Запись в файл %1 остановлена: %2.").arg(QDir::toNativeSeparators(path_), failure_));
}

QString FileProblemText(const FileError& error) {
    switch (error.problem) {
        case FileProblem::NoRoom:
            return AdcRecording::tr("на диске нет места");
        case FileProblem::Removed:
            return AdcRecording::tr("файл удалён или переименован");
        case FileProblem::NoPermission:
            return AdcRecording::tr("нет прав на запись");
        case FileProblem::DeviceGone:
            return AdcRecording::tr("диск недоступен");
        case FileProblem::None:
        case FileProblem::Other:
            break;
    }
    return QString::fromStdString(error.system_text);
}

}  // namespace kelvo
