/*
 * Starts a program with posix_spawn and gathers its two output streams through pipes. A reader
 * thread runs Collect, which appends to output_ and errors_ under mutex_ and notifies changed_,
 * the condition the waiting methods sleep on. status_ has no lock: Wait fills it once when it
 * reaps the child, and Signal and the destructor rely on it, so these three belong on one thread.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace kelvo::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& command) {
    int out[2];
    int err[2];
    // Close-on-exec keeps the pipe ends themselves out of the new program; the dup2 copies on 1
    // and 2 lack the flag and survive.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The stop signals start at their default actions, whatever the test runner ignores (a
    // suite run under nohup): a test that wants one ignored says so (nohup in its command).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop_signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &stop_signals);
    // Without this flag posix_spawn ignores the signal set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const int error = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The reader sees end of file only when no write end is left open, so the parent gives up its
    // own.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    // posix_spawn returns its error instead of setting errno. The destructor does not run when a
    // constructor throws, so the read ends are closed here.
    if (error != 0) {
        close(out_);
        close(err_);
        throw std::system_error(error, std::generic_category(), "posix_spawn " + command.at(0));
    }
    reader_ = std::thread([this] { Collect(); });
}

ChildProcess::~ChildProcess() {
    if (!status_) {
        // An ended child keeps its pid until waitpid reaps it, so this cannot hit another process.
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    reader_.join();
    close(out_);
    close(err_);
}

std::string ChildProcess::Output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

std::string ChildProcess::Errors() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

bool ChildProcess::WaitForOutput(std::string_view text, int times,
                                 std::chrono::milliseconds limit) const {
    const auto enough = [&] {
        int found = 0;
        // Matches do not overlap: "aa" is found twice in "aaaa".
        for (auto at = output_.find(text); at != std::string::npos;
             at = output_.find(text, at + text.size())) {
            ++found;
        }
        return found >= times;
    };
    std::unique_lock lock(mutex_);
    // closed_ ends the wait early; the second enough() tells text that was found from output that
    // ended without it.
    return changed_.wait_for(lock, limit, [&] { return enough() || closed_; }) && enough();
}

void ChildProcess::Signal(int signal) const {
    // Once the child is reaped, its pid may belong to another process.
    if (!status_) kill(pid_, signal);
}

// The pipes' end is not the program's: one that sends its output elsewhere (a shell's exec
// into a log file) closes them at once and runs on, so the end itself is waited for on a pidfd.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
    if (status_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_until(lock, deadline, [this] { return closed_; })) return std::nullopt;
    }
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (ended < 0) throw std::system_error(errno, std::generic_category(), "pidfd_open");
    pollfd watch{ended, POLLIN, 0};
    int ready = 0;
    do {
        // A negative time-out would make poll wait for ever. At 0 it still looks once, so a child
        // that has already ended is noticed even at the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        ready = poll(&watch, 1,
                     static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    } while (ready < 0 && errno == EINTR);
    close(ended);
    if (ready <= 0) return std::nullopt;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    // Exit code 3 gives 3; an end by SIGTERM (15) gives 143.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

void ChildProcess::Collect() {
    std::array<pollfd, 2> watch = {pollfd{out_, POLLIN, 0}, pollfd{err_, POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (poll(watch.data(), watch.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < watch.size(); ++i) {
            // A closed pipe may report POLLHUP without POLLIN, so any event leads to the read,
            // which then returns 0.
            if (watch[i].fd < 0 || watch[i].revents == 0) continue;
            std::array<char, 4096> buffer{};
            const ssize_t got = read(watch[i].fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            if (got <= 0) {
                // poll skips negative descriptors, so the finished pipe stays quiet while the
                // other is read on.
                watch[i].fd = -1;
                --open;
            } else {
                (i == 0 ? output_ : errors_).append(buffer.data(), static_cast<std::size_t>(got));
            }
            changed_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

Finished RunToEnd(const std::vector<std::string>& command, std::chrono::milliseconds limit) {
    ChildProcess child(command);
    const std::optional<int> status = child.Wait(limit);
    // Copied while the child object still lives; after a time-out this is what had arrived by
    // then.
    return {status.value_or(-1), child.Output(), child.Errors()};
}

}  // namespace kelvo::testing
