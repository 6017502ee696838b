#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "append_file.h"
#include "csv_rows.h"

namespace kelvo {

// A CSV log written while it is made, the header first, then one row a reading, in the format
// of csv_rows.h. Each row is formatted whole and handed to the system in one write, so the
// file ends on a whole row whatever becomes of the program; a crash loses at most the row in
// flight. The disk itself gets what was written (fsync) at most once a second, through
// SyncIfDue, and at Sync: a power cut loses at most the last second or two.
class RowWriter {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kSyncEvery = std::chrono::seconds(1);

    // Creates the file, replacing one that is there, and writes the header. Null, with the
    // error, when that failed.
    static std::unique_ptr<RowWriter> Create(const std::string& path, const CsvFormat& format,
                                             FileError& error);

    // Appends one row. After an error nothing more goes to the file: the rows before stay.
    FileError Write(const LogRow& row);
    // Hands the rows written since the last time to the disk, once kSyncEvery has passed.
    FileError SyncIfDue(Clock::time_point now);
    // Hands everything written to the disk now. The file closes when the writer goes.
    FileError Sync();

    std::uint64_t Rows() const { return rows_; }
    std::uint64_t Bytes() const { return bytes_; }

  private:
    RowWriter(std::unique_ptr<AppendFile> file, const CsvFormat& format);
    FileError Append(const std::string& text);

    std::unique_ptr<AppendFile> file_;
    CsvFormat format_;
    std::uint64_t rows_ = 0;
    std::uint64_t bytes_ = 0;
    bool unsynced_ = false;
    bool failed_ = false;
    Clock::time_point synced_at_;
};

}  // namespace kelvo
