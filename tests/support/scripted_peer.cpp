/*
 * Plays a serial device on the master side of a pty, with one thread doing all its reading and
 * writing. Serve records arriving bytes and hands them to MatchPending, which compares them with
 * the script and the standing rules; Schedule queues the replies with their due times and Flush
 * writes those that are due. The public methods change this shared state under mutex_, and use the
 * wake pipe when the thread must act at once. Waiting methods sleep on changed_, which Serve
 * notifies.
 */
#include "scripted_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "board_priority.h"

namespace kelvo::testing {
namespace {

// Reads errno, so it must directly follow the call that failed.
[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

bool StartsWith(const Bytes& data, const Bytes& prefix) {
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

}  // namespace

Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes TerminatedText(std::string_view text) {
    Bytes bytes = ToBytes(text);
    bytes.push_back(0);
    return bytes;
}

ScriptedPeer::ScriptedPeer() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("posix_openpt");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) Fail("ptsname_r");
    device_path_ = name;
    terminal_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0) Fail("open pty");
    termios line{};
    tcgetattr(terminal_, &line);
    // Without raw mode the line would echo the peer's bytes back to it and translate line ends.
    cfmakeraw(&line);
    tcsetattr(terminal_, TCSANOW, &line);
    // Flush writes with mutex_ held, so a full pty must give EAGAIN instead of blocking.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Non-blocking at both ends: Serve drains the pipe until it is empty, and Wake never stalls on
    // a full one.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe2");
    // Started last, since Serve uses the descriptors set up above.
    thread_ = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    Wake();
    // The descriptors may be closed only after the thread has stopped polling them.
    thread_.join();
    for (int fd : {master_, terminal_, wake_[0], wake_[1]}) {
        if (fd >= 0) close(fd);
    }
}

void ScriptedPeer::Expect(Bytes request, Bytes reply, milliseconds first_delay, milliseconds gap) {
    std::vector<Chunk> chunks;
    for (const std::uint8_t byte : reply) {
        // One chunk for each byte: with first_delay 100 and gap 20, three bytes are due 100, 120
        // and 140 ms after the request.
        chunks.push_back({chunks.empty() ? first_delay : gap, {byte}});
    }
    ExpectChunks(std::move(request), std::move(chunks));
}

void ScriptedPeer::ExpectChunks(Bytes request, std::vector<Chunk> chunks) {
    std::lock_guard lock(mutex_);
    // Matching runs only when bytes arrive, so an expectation must be in place before its request
    // is sent.
    script_.push_back({std::move(request), std::move(chunks)});
}

void ScriptedPeer::AnswerAlways(Bytes request, Bytes reply) {
    std::lock_guard lock(mutex_);
    standing_.push_back({std::move(request), {{milliseconds(0), std::move(reply)}}});
}

void ScriptedPeer::TakeAlways(Bytes command, std::size_t argument_bytes) {
    std::lock_guard lock(mutex_);
    // No chunks, so Schedule queues nothing and the command stays unanswered.
    standing_.push_back({std::move(command), {}, argument_bytes});
}

void ScriptedPeer::Send(Bytes bytes) {
    {
        std::lock_guard lock(mutex_);
        Schedule({{}, {{milliseconds(0), std::move(bytes)}}});
    }
    Wake();
}

void ScriptedPeer::Vanish() {
    {
        std::lock_guard lock(mutex_);
        vanish_ = true;
    }
    // Serve does the closing itself, because it may be polling the descriptor at this moment.
    Wake();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return master_ < 0; });
}

void ScriptedPeer::HoldOutput(bool held) {
    std::lock_guard lock(mutex_);
    // After Vanish terminal_ is -1, so this throws.
    if (tcflow(terminal_, held ? TCOOFF : TCOON) != 0) Fail("tcflow");
}

bool ScriptedPeer::WaitForBytes(std::size_t count, milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return arrivals_.size() >= count; });
}

bool ScriptedPeer::WaitUntilSent(milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Flush empties the queue and writes under one lock, so an empty queue is not seen before the
    // write is over. Replies are queued under the same lock as their request's arrival, so after
    // WaitForBytes this covers them too.
    return changed_.wait_for(lock, limit, [&] { return outgoing_.empty(); });
}

std::vector<ScriptedPeer::Arrival> ScriptedPeer::Arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

Bytes ScriptedPeer::Received() const {
    std::lock_guard lock(mutex_);
    Bytes bytes;
    for (const Arrival& arrival : arrivals_) bytes.push_back(arrival.byte);
    return bytes;
}

Bytes ScriptedPeer::Unexpected() const {
    std::lock_guard lock(mutex_);
    return unexpected_;
}

std::size_t ScriptedPeer::ExpectationsLeft() const {
    std::lock_guard lock(mutex_);
    return script_.size();
}

void ScriptedPeer::Wake() {
    const char signal = 1;
    // A failed write on a full pipe does no harm: the pipe is readable already and wakes the
    // thread.
    [[maybe_unused]] const ssize_t ignored = write(wake_[1], &signal, 1);
}

void ScriptedPeer::Schedule(const Rule& rule) {
    Clock::time_point due = Clock::now();
    for (const Chunk& chunk : rule.chunks) {
        // Pauses add up: chunks after 0 and 500 ms are due at once and at 500 ms. The queue is not
        // sorted, so bytes sent during a delayed reply leave after it.
        due += chunk.after;
        for (const std::uint8_t byte : chunk.bytes) outgoing_.push_back({due, byte});
    }
}

void ScriptedPeer::MatchPending() {
    const auto whole = [&](const Rule& rule) {
        // With a one-byte command and four argument bytes, the rule is whole at five bytes.
        return StartsWith(pending_, rule.request) &&
               pending_.size() >= rule.request.size() + rule.argument_bytes;
    };
    // A request that has only partly arrived, or its arguments, waits for the rest.
    const auto awaits = [&](const Rule& rule) {
        return StartsWith(rule.request, pending_) ||
               (StartsWith(pending_, rule.request) && !whole(rule));
    };
    const auto take = [&](const Rule& rule) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(rule.request.size() +
                                                                              rule.argument_bytes));
        Schedule(rule);
    };
    while (!pending_.empty()) {
        // Only the front of the script is tried, which keeps its order, and it goes before the
        // standing rules.
        if (!script_.empty() && whole(script_.front())) {
            // Schedule still reads the rule, so it is popped only afterwards.
            take(script_.front());
            script_.pop_front();
            continue;
        }
        const auto standing = std::find_if(standing_.begin(), standing_.end(), whole);
        if (standing != standing_.end()) {
            take(*standing);
            continue;
        }
        if ((!script_.empty() && awaits(script_.front())) ||
            std::any_of(standing_.begin(), standing_.end(), awaits)) {
            return;
        }
        // Gives up one byte only, so a request that starts right after a stray byte is still
        // found.
        unexpected_.push_back(pending_.front());
        pending_.erase(pending_.begin());
    }
}

void ScriptedPeer::Flush(Clock::time_point now) {
    Bytes due;
    while (!outgoing_.empty() && outgoing_.front().due <= now) {
        due.push_back(outgoing_.front().byte);
        outgoing_.pop_front();
    }
    std::size_t offset = 0;
    while (offset < due.size()) {
        const ssize_t written = write(master_, due.data() + offset, due.size() - offset);
        if (written > 0) {
            offset += static_cast<std::size_t>(written);
        } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
            break;
        } else {
            pollfd writable{master_, POLLOUT, 0};
            // The pty is full: wait up to 10 ms for room, then try again.
            poll(&writable, 1, 10);
        }
    }
}

void ScriptedPeer::Serve() {
    RunLikeABoard();
    for (;;) {
        int wait_ms = -1;
        {
            std::unique_lock lock(mutex_);
            if (stopping_) return;
            if (vanish_ && master_ >= 0) {
                close(master_);
                close(terminal_);
                master_ = terminal_ = -1;
                // Flush no longer runs without a master, so bytes left here would turn the wait
                // into a busy loop once due, and WaitUntilSent would not see an empty queue.
                outgoing_.clear();
                changed_.notify_all();
            }
            if (master_ >= 0) {
                Flush(Clock::now());
                if (outgoing_.empty()) changed_.notify_all();
            }
            if (!outgoing_.empty()) {
                const auto left = outgoing_.front().due - Clock::now();
                // Rounded up: 0.4 ms left becomes 1, where rounding down to 0 would spin until the
                // byte is due.
                wait_ms = static_cast<int>(
                    std::max<long long>(0, std::chrono::ceil<milliseconds>(left).count()));
            }
        }
        // master_ is read without the lock because, once the thread runs, only this thread changes
        // it.
        pollfd watch[2] = {{wake_[0], POLLIN, 0}, {master_, POLLIN, 0}};
        const int count = master_ >= 0 ? 2 : 1;
        if (poll(watch, static_cast<nfds_t>(count), wait_ms) < 0 && errno != EINTR) return;
        if (watch[0].revents & POLLIN) {
            char drain[64];
            while (read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (count == 2 && (watch[1].revents & POLLIN)) {
            std::uint8_t buffer[512];
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got > 0) {
                std::lock_guard lock(mutex_);
                const auto now = Clock::now();
                for (ssize_t i = 0; i < got; ++i) {
                    // All bytes of one read share one time stamp.
                    arrivals_.push_back({buffer[i], now});
                    pending_.push_back(buffer[i]);
                }
                MatchPending();
                changed_.notify_all();
            }
        }
    }
}

}  // namespace kelvo::testing
