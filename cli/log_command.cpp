#include "log_command.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "adc_scale.h"
#include "board_poll.h"
#include "csv_rows.h"
#include "log_schedule.h"
#include "log_status.h"
#include "outcome.h"
#include "row_writer.h"
#include "stop_request.h"
#include "terminal.h"

namespace kelvo::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Sleeps until the deadline in short steps, so that a stop signal ends the wait at once
// whatever the period. False when a stop was asked for.
bool WaitUntil(Clock::time_point deadline) {
    constexpr auto kStep = std::chrono::milliseconds(20);
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        if (StopRequested()) return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, kStep));
    }
    return !StopRequested();
}

// The whole line in one write, then flushed: on standard output too, a row is there entire or
// not at all.
bool WriteLine(const std::string& line) {
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
           std::fflush(stdout) == 0;
}

class LogRun {
  public:
    // Rows to the file of the writer, or to standard output without one.
    LogRun(const Request& request, const CsvFormat& format, std::unique_ptr<RowWriter> writer)
        : request_(request),
          settings_(request.log),
          format_(format),
          writer_(std::move(writer)),
          reference_(ReferenceVolts(request.scale)),
          status_(IsTerminal(stderr), settings_.watch_channel) {}

    int Run(const PollResult& first) {
        if (!writer_ && !WriteLine(CsvHeader(format_))) return WriteFailed(std::strerror(errno));
        std::optional<std::chrono::duration<double>> duration;
        if (settings_.duration_s) duration = std::chrono::duration<double>(*settings_.duration_s);
        LogSchedule schedule(Clock::now(), std::chrono::milliseconds(settings_.period_ms),
                             duration);
        PollResult poll = first;
        int exit_code = kExitDone;
        for (;;) {
            if (poll.problem.empty()) {
                if (!Answered(poll)) {
                    exit_code = kExitNoBoard;
                    break;
                }
                if (settings_.count && rows_ >= *settings_.count) break;
            } else if (!Missed(poll)) {
                exit_code = kExitNoBoard;
                break;
            }
            const auto next = schedule.NextAfter(Clock::now());
            if (!next || !WaitUntil(*next)) break;
            poll =
                PollBoard(request_.port,
                          reference_due_ ? std::optional(request_.scale.reference) : std::nullopt,
                          settings_.registers);
        }
        // The file's last rows handed to the disk.
        if (writer_ && exit_code == kExitDone) {
            if (const FileError error = writer_->Sync()) exit_code = WriteFailed(error.system_text);
        }
        status_.Finish();
        return exit_code;
    }

  private:
    bool Answered(const PollResult& poll) {
        if (missed_in_row_ > 0) {
            status_.Message(request_.port + ": the board answers again, after " +
                            std::to_string(missed_in_row_) + " missed " +
                            (missed_in_row_ == 1 ? "poll" : "polls"));
        }
        missed_in_row_ = 0;
        reference_due_ = false;
        const LogRow row{std::chrono::system_clock::now(),
                         poll.codes,
                         AdcVoltages(poll.codes, reference_),
                         poll.registers,
                         {}};
        if (!Put(row)) return false;
        ++rows_;
        last_volts_ = row.volts[static_cast<std::size_t>(settings_.watch_channel)];
        status_.Update(rows_, last_volts_, missed_);
        return true;
    }

    // No row for a poll the board did not answer. The board may have been reset meanwhile,
    // so the reference goes again with the first poll it answers.
    bool Missed(const PollResult& poll) {
        ++missed_;
        ++missed_in_row_;
        reference_due_ = true;
        if (missed_in_row_ == 1) {
            status_.Message(request_.port + ": " + poll.problem + "; no row written, polling " +
                            "goes on");
        }
        if (settings_.give_up > 0 && missed_in_row_ >= settings_.give_up) {
            status_.Message(request_.port + ": gave up after " + std::to_string(missed_in_row_) +
                            " missed " + (missed_in_row_ == 1 ? "poll" : "polls") +
                            " in a row (--give-up)");
            return false;
        }
        status_.Update(rows_, last_volts_, missed_);
        return true;
    }

    // A row written whole, and on a file handed to the disk once a second.
    bool Put(const LogRow& row) {
        if (!writer_) {
            if (WriteLine(CsvRow(format_, row))) return true;
            WriteFailed(std::strerror(errno));
            return false;
        }
        FileError error = writer_->Write(row);
        if (!error) error = writer_->SyncIfDue(RowWriter::Clock::now());
        if (!error) return true;
        WriteFailed(error.system_text);
        return false;
    }

    int WriteFailed(const std::string& reason) {
        status_.Message("cannot write the log: " + reason);
        return kExitNoBoard;
    }

    const Request& request_;
    const LogSettings& settings_;
    CsvFormat format_;
    std::unique_ptr<RowWriter> writer_;
    float reference_;
    LogStatus status_;
    long rows_ = 0;
    long missed_ = 0;
    long missed_in_row_ = 0;
    float last_volts_ = 0;
    bool reference_due_ = false;
};

}  // namespace

int RunLog(const Request& request) {
    // The board must be there at the start, like for every other command; the reference goes
    // first, as the window sends it before it reads.
    const PollResult first =
        PollBoard(request.port, request.scale.reference, request.log.registers);
    if (!first.problem.empty()) {
        std::fprintf(stderr, "kelvo-cli: %s: %s\n", request.port.c_str(),
                     first.problem == "no answer" ? "no board answers" : first.problem.c_str());
        return kExitNoBoard;
    }
    const CsvFormat format{request.log.delimiter, request.log.decimal, request.log.registers};
    std::unique_ptr<RowWriter> writer;
    if (!request.log.output.empty()) {
        FileError error;
        writer = RowWriter::Create(request.log.output, format, error);
        if (!writer) {
            std::fprintf(stderr, "kelvo-cli: cannot write %s: %s\n", request.log.output.c_str(),
                         error.system_text.c_str());
            return kExitNoBoard;
        }
    }
    CatchStopSignals();
    return LogRun(request, format, std::move(writer)).Run(first);
}

}  // namespace kelvo::cli
