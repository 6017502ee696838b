#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "adc_envelopes.h"
#include "adc_history.h"
#include "append_file.h"
#include "loaded_log.h"

namespace kelvo {

class RowWriter;

// A recording of the ADC readings that the chart keeps, to a CSV file, from "Запись…" to "Стоп"
// or the end of the program: a row a reading, in the format of the chart's "Сохранить CSV…"
// with a last column "note" for the markers, written as row_writer.h says. A file that cannot
// be written ends the recording; the rows before stay in it.
class AdcRecording : public QObject {
    Q_OBJECT
  public:
    explicit AdcRecording(QObject* parent = nullptr);
    ~AdcRecording() override;

    // Creates the file, replacing one that is there, and starts; the message when it could not.
    std::optional<QString> Start(const QString& path);
    // A row for the reading while the recording runs, with the note of its marker, if any.
    void Add(const AdcReading& reading, std::string_view note);
    // Hands every row to the disk and closes the file; nothing when none runs.
    void Stop();

    bool Running() const { return writer_ != nullptr; }
    // The file of the recording running, or of the last one.
    QString Path() const { return path_; }
    std::uint64_t Rows() const { return rows_; }
    std::uint64_t Bytes() const { return bytes_; }
    std::chrono::steady_clock::time_point Started() const { return started_; }
    // Why the last recording ended, when a failure ended it.
    QString Failure() const { return failure_; }
    // Every reading of the recording running, or of the last one, for the chart of its whole
    // length.
    const AdcEnvelopes& Readings() const { return readings_; }
    // Its markers, each at the reading whose row carries its note.
    const std::vector<LogMarker>& Markers() const { return markers_; }

  signals:
    // Started, stopped, or a row more.
    void Changed();
    // A failure ended the recording: the message names the file and the reason.
    void Failed(const QString& message);

  private:
    void Fail(const FileError& error);

    std::unique_ptr<RowWriter> writer_;
    QString path_;
    QString failure_;
    std::uint64_t rows_ = 0;
    std::uint64_t bytes_ = 0;
    std::chrono::steady_clock::time_point started_;
    QTimer sync_timer_;
    AdcEnvelopes readings_;
    std::vector<LogMarker> markers_;
};

// The reason of a file error in the language in force.
QString FileProblemText(const FileError& error);

}  // namespace kelvo
