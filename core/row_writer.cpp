/*
 * Sends the header and every row down one append path that counts bytes and remembers the first
 * failure, after which nothing more is written. An append marks the file unsynced, a sync clears
 * the mark, and the timed sync does nothing while it is clear.
 */
#include "row_writer.h"

namespace kelvo {

RowWriter::RowWriter(std::unique_ptr<AppendFile> file, const CsvFormat& format)
    : file_(std::move(file)), format_(format), synced_at_(Clock::now()) {}

std::unique_ptr<RowWriter> RowWriter::Create(const std::string& path, const CsvFormat& format,
                                             FileError& error) {
    std::unique_ptr<AppendFile> file = AppendFile::Create(path, error);
    if (!file) return nullptr;
    std::unique_ptr<RowWriter> writer(new RowWriter(std::move(file), format));
    error = writer->Append(CsvHeader(format));
    if (!error) error = writer->Sync();
    if (error) return nullptr;
    return writer;
}

FileError RowWriter::Append(const std::string& text) {
    if (failed_) return {FileProblem::Other, "the file failed before"};
    FileError error = file_->Append(text);
    if (error) {
        failed_ = true;
        return error;
    }
    bytes_ += text.size();
    unsynced_ = true;
    return {};
}

FileError RowWriter::Write(const LogRow& row) {
    FileError error = Append(CsvRow(format_, row));
    if (!error) ++rows_;
    return error;
}

FileError RowWriter::SyncIfDue(Clock::time_point now) {
    // The first timed sync falls due a second after construction; a direct Sync clears the mark
    // but does not restart that second.
    if (!unsynced_ || now - synced_at_ < kSyncEvery) return {};
    synced_at_ = now;
    return Sync();
}

FileError RowWriter::Sync() {
    // The call that hit the failure has already returned it.
    if (failed_) return {};
    unsynced_ = false;
    FileError error = file_->Sync();
    if (error) failed_ = true;
    return error;
}

}  // namespace kelvo
