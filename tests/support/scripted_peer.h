#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wait_limit.h"

namespace kelvo::testing {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

Bytes ToBytes(std::string_view text);
// The text's bytes and the NUL that ends a text reply of the board.
Bytes TerminatedText(std::string_view text);

// The far end of a real pty, playing a board from a script: it expects requests, answers them
// (at once, late, slowly or not at all), and records every byte that arrived with its time.
class ScriptedPeer {
  public:
    using Clock = std::chrono::steady_clock;

    struct Arrival {
        std::uint8_t byte;
        Clock::time_point at;
    };

    ScriptedPeer();
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // The device to open: the pty's terminal side.
    const std::string& DevicePath() const { return device_path_; }

    // Next in the script: when these bytes arrive, send the reply, its first byte after
    // first_delay and each further byte gap after the previous one. An empty reply is silence.
    void Expect(Bytes request, Bytes reply = {}, milliseconds first_delay = milliseconds(0),
                milliseconds gap = milliseconds(0));

    // A part of a reply: its bytes, sent after a pause counted from the end of the part before
    // (or from the request).
    struct Chunk {
        milliseconds after;
        Bytes bytes;
    };
    // Next in the script: a reply in parts, for replies that stall in the middle.
    void ExpectChunks(Bytes request, std::vector<Chunk> chunks);

    // Answers this request whenever it arrives outside the script.
    void AnswerAlways(Bytes request, Bytes reply);

    // Takes this command and the argument bytes after it silently whenever it arrives outside
    // the script, whatever those bytes are: an argument that happens to read as a request
    // (the clock's seconds as "?") must draw no answer.
    void TakeAlways(Bytes command, std::size_t argument_bytes);

    // Sends bytes nobody asked for, now.
    void Send(Bytes bytes);

    // Closes the pty: the device vanishes for whoever has it open.
    void Vanish();

    // Stops (true) or resumes the output of the terminal side, as flow control holds a sender:
    // while it is stopped, whoever has the port open cannot write to it (writes time out).
    void HoldOutput(bool held);

    // Waits until at least count bytes have arrived; false when the wait ran out.
    bool WaitForBytes(std::size_t count, milliseconds limit = kWaitLimit) const;

    // Waits until every reply due so far has been sent.
    bool WaitUntilSent(milliseconds limit = kWaitLimit) const;

    std::vector<Arrival> Arrivals() const;
    Bytes Received() const;
    // Bytes that arrived but matched neither the script nor a standing answer.
    Bytes Unexpected() const;
    // Expectations of the script not yet met.
    std::size_t ExpectationsLeft() const;

  private:
    struct Rule {
        Bytes request;
        std::vector<Chunk> chunks;
        std::size_t argument_bytes = 0;  // any bytes that follow the request and belong to it
    };
    struct Outgoing {
        Clock::time_point due;
        std::uint8_t byte;
    };

    void Serve();
    void Wake();
    void MatchPending();  // with mutex_ held
    void Schedule(const Rule& rule);
    void Flush(Clock::time_point now);

    std::string device_path_;
    int master_ = -1;
    int terminal_ = -1;  // held open so the master never sees a hang-up between openings
    int wake_[2] = {-1, -1};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    bool vanish_ = false;
    std::deque<Rule> script_;
    std::vector<Rule> standing_;
    std::deque<Outgoing> outgoing_;
    Bytes pending_;
    std::vector<Arrival> arrivals_;
    Bytes unexpected_;
    std::thread thread_;
};

}  // namespace kelvo::testing
