// board_probe: a Windows program through which the Wine tests drive ComPort and Board.
//
//   board_probe PORT STEP...
//
// Opens PORT once, carries out the steps in order, closes it, and prints one line for the
// opening and one per step: what the step returned, then how many one-byte reads it made, how
// many of them timed out and how long it took. Texts go both ways as hexadecimal UTF-8, so that
// no code page stands between the test and the program.
//
//   open 1 ms=0
//   id 4b562d4d reads=5 timeouts=0 ms=3
//
// Steps: present, id, xtal, quit, time:SECONDS, led1:on|off, led2:on|off, ports,
// ports-write:HEX24, adc, ref:N, dac:MODE,MIN,MAX, lcd:HEX,HEX,... (one hexadecimal UTF-8 text
// per line; "lcd:" alone sends no line).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "board.h"
#include "hex_text.h"
#include "read_counter.h"

namespace {

using namespace kelvo;
using kelvo::testing::Hex;
using kelvo::testing::Unhex;
using Clock = std::chrono::steady_clock;

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string Flag(bool value) {
    return value ? "1" : "0";
}

std::string RegisterText(const RegisterRun& port_run, const RegisterRun& ddr_run,
                         const RegisterRun& pin_run) {
    std::string bytes;
    for (const RegisterRun* run : {&port_run, &ddr_run, &pin_run}) {
        bytes.append(run->begin(), run->end());
    }
    return Hex(bytes);
}

// What one step returned, as the word(s) after its name.
std::string Carry(ComPort& port, const std::string& name, const std::string& argument) {
    if (name == "present") return Flag(BoardIsPresent(port));
    if (name == "id") return Hex(BoardGetId(port));
    if (name == "xtal") return Hex(BoardGetXtal(port));
    if (name == "quit") return Flag(BoardQuit(port));
    if (name == "time") return Flag(BoardSetTimeOfDay(port, std::stoul(argument)));
    if (name == "led1") return Flag(BoardSetLed1(port, argument == "on"));
    if (name == "led2") return Flag(BoardSetLed2(port, argument == "on"));
    if (name == "ref") return Flag(BoardSetAdcRef(port, std::stoi(argument)));
    if (name == "ports") {
        RegisterRun port_run{}, ddr_run{}, pin_run{};
        const bool done = BoardReadPorts(port, port_run, ddr_run, pin_run);
        return Flag(done) + " " + RegisterText(port_run, ddr_run, pin_run);
    }
    if (name == "ports-write") {
        const std::string bytes = Unhex(argument);
        RegisterRun runs[3]{};
        for (std::size_t i = 0; i < 12 && i < bytes.size(); ++i) {
            runs[i / 4][i % 4] = static_cast<std::uint8_t>(bytes[i]);
        }
        return Flag(BoardWritePorts(port, runs[0], runs[1], runs[2]));
    }
    if (name == "adc") {
        AdcValues values{};
        const bool done = BoardReadAdc(port, values);
        std::string text = Flag(done) + " ";
        for (std::size_t i = 0; i < values.size(); ++i) {
            text += (i == 0 ? "" : ",") + std::to_string(values[i]);
        }
        return text;
    }
    if (name == "dac") {
        const std::vector<std::string> levels = Split(argument, ',');
        BoardSetDac(port, std::stoi(levels.at(0)),
                    static_cast<std::uint8_t>(std::stoi(levels.at(1))),
                    static_cast<std::uint8_t>(std::stoi(levels.at(2))));
        return "-";
    }
    if (name == "lcd") {
        std::vector<std::string> lines;
        if (!argument.empty()) {
            for (const std::string& line : Split(argument, ',')) lines.push_back(Unhex(line));
        }
        BoardWriteLcd(port, lines);
        return "-";
    }
    std::fprintf(stderr, "board_probe: unknown step \"%s\"\n", name.c_str());
    std::exit(2);
}

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: board_probe PORT STEP...\n", stderr);
        return 2;
    }
    testing::ReadCounter counter;
    ComPort port;
    auto start = Clock::now();
    const bool open = OpenComPort(port, argv[1]);
    std::printf("open %s ms=%lld\n", Flag(open).c_str(), MillisecondsSince(start));
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        const std::size_t colon = step.find(':');
        const std::string name = step.substr(0, colon);
        const std::string argument = colon == std::string::npos ? "" : step.substr(colon + 1);
        counter.reads = counter.timeouts = 0;
        start = Clock::now();
        const std::string result = Carry(port, name, argument);
        std::printf("%s %s reads=%d timeouts=%d ms=%lld\n", name.c_str(), result.c_str(),
                    counter.reads, counter.timeouts, MillisecondsSince(start));
    }
    CloseComPort(port);
    return 0;
}
