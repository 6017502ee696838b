/*
 * Turns the command line into SimOptions, or into one message about the first thing wrong.
 * ParseSimOptions looks each argument up in two tables, flags that set a bool and options whose
 * setter checks and stores the following value, with Count and Seconds reading the numbers.
 * Setters and flag pointers write straight into the local options, which are returned only if the
 * whole line was accepted.
 */
#include "sim_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "port_names.h"

namespace kelvo::sim {
namespace {

// The whole text has to be a number that fits an int: from_chars stops at the first other
// character, so "12x" leaves end short of the text's end, and empty or overflowing text sets
// error. A minus sign is parsed, hence the check for negative values; a leading plus or space is
// refused.
std::optional<int> Count(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<std::chrono::milliseconds> Seconds(const std::string& text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Written as !(seconds >= 0) so that "nan", which from_chars accepts, is refused too; a plain
    // seconds < 0 would let it through. The upper limit also refuses "inf" and keeps the rounding
    // below within range.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) ||
        seconds > 86400) {
        return std::nullopt;
    }
    // Rounded to the nearest millisecond: 0.0126 gives 13 ms, and 0.0004 gives 0.
    return std::chrono::milliseconds(std::lround(seconds * 1000));
}

}  // namespace

ParsedSimOptions ParseSimOptions(const std::vector<std::string>& arguments) {
    SimOptions options;
    // Each option with a value stores it and returns "" or says what is wrong with it.
    using Setter = std::function<std::string(const std::string&)>;
    const auto count = [](const char* what, std::function<void(int)> store) {
        return Setter([what, store](const std::string& value) -> std::string {
            const auto number = Count(value);
            if (!number) return std::string("expects ") + what + ", not \"" + value + "\"";
            store(*number);
            return "";
        });
    };
    const auto text = [](std::string& target) {
        // Refers to the options field itself, so the setter stays valid after this lambda returns.
        // Any text is accepted, an empty one included.
        return Setter([&target](const std::string& value) {
            target = value;
            return std::string();
        });
    };
    const std::map<std::string, Setter> with_value = {
        {"--link",
         [&](const std::string& value) -> std::string {
             const auto number = ComPortNumber(value);
             if (!number) return "expects a port name COM1, COM2, ..., not \"" + value + "\"";
             options.link = *number;
             return "";
         }},
        {"--identity", text(options.identity)},
        {"--crystal", text(options.crystal)},
        {"--late-first-byte",
         count("milliseconds",
               [&](int ms) { options.faults.late_first_byte = std::chrono::milliseconds(ms); })},
        {"--garbage-after",
         count("a number of bytes", [&](int bytes) { options.faults.garbage_after = bytes; })},
        {"--cut-reply",
         count("a number of bytes", [&](int bytes) { options.faults.cut_reply = bytes; })},
        {"--vanish-after",
         count("a number of commands", [&](int commands) { options.vanish_after = commands; })},
        {"--return-after",
         [&](const std::string& value) -> std::string {
             const auto delay = Seconds(value);
             if (!delay) return "expects seconds (e.g. 2 or 0.5), not \"" + value + "\"";
             options.return_after = *delay;
             return "";
         }},
    };
    const std::map<std::string, bool*> flags = {{"--quiet", &options.quiet},
                                                {"--line-speed", &options.line_speed},
                                                {"--silent", &options.faults.silent},
                                                {"--help", &options.help},
                                                {"-h", &options.help}};

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (const auto flag = flags.find(argument); flag != flags.end()) {
            *flag->second = true;
            continue;
        }
        const auto setter = with_value.find(argument);
        if (setter == with_value.end())
            return {std::nullopt, "unknown option \"" + argument + "\""};
        if (i + 1 == arguments.size()) return {std::nullopt, argument + " needs a value"};
        // The next argument is taken as the value whatever it looks like: "--identity --quiet"
        // makes the identity "--quiet" and sets no flag. ++i steps over it so that it is not read
        // as an option.
        const std::string problem = setter->second(arguments[++i]);
        if (!problem.empty()) return {std::nullopt, argument + " " + problem};
    }
    // With 0 the host's count of commands since opening would be reached at once, and the port
    // would vanish without a command. Checked after the loop, so it applies with --help as well.
    if (options.vanish_after && *options.vanish_after == 0) {
        return {std::nullopt, "--vanish-after needs at least 1 command"};
    }
    return {options, ""};
}

// The defaults and exit codes named here are literal text, not read from SimOptions or main, so a
// change there has to be repeated here.
std::string SimUsage() {
    return R"(Usage: kelvo-sim [options]

A simulated KelvoM board on a pseudo-terminal. It prints the terminal's path and serves the
board's commands until Ctrl+C or SIGTERM, however often a program opens and closes the port.

Options:
  --link COMn            also make the port name COMn lead to the board, through a link in
                         the ports folder ($XDG_CONFIG_HOME/_KV-Tools/KelvoM/ports); the
                         link is taken away again when the simulator ends
  --quiet                print only where the board is, not its state
  --line-speed           each byte the board sends takes its time at 19200 baud 8N1 (0.52 ms)
  --identity TEXT        the identity text ("?"), default "KV-M simulated board 1.0";
                         the PC keeps 39 characters and wants "KV" first
  --crystal TEXT         the crystal text ("X"), default "16.000 MHz"; the PC keeps 15
  -h, --help             this text

Faults, for trying out how a program copes:
  --silent               take every command but never answer
  --late-first-byte MS   send the first byte of every reply MS milliseconds late
  --garbage-after N      send N stray bytes (A5 5A ...) after every reply
  --cut-reply N          send only the first N bytes of every reply
  --vanish-after N       after N commands close the pseudo-terminal, so the port vanishes
                         (a program holding it open sees a hang-up) ...
  --return-after SECONDS ... and come back on a new one after SECONDS (default 2, decimals
                         allowed), with the --link moved to it; then vanish again after N
                         more commands

Exit status: 0 after Ctrl+C or SIGTERM, 1 when the board could not be set up, 2 for bad
options.
)";
}

}  // namespace kelvo::sim
