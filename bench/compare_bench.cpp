// The poll tick beside the tools a user would pick instead: the same three openings (identity,
// ADC, registers) on the same simulated boards and ptys, done by our ComPort/Board, by Qt's
// QSerialPort and by a pyserial script, with the line timing off and on; then what a silent
// board costs our tick and our connection update against their read time-outs. Prints
// Markdown tables; judges nothing.
//
//   compare_bench [TICKS_LINE_OFF [TICKS_LINE_ON]]

#include <QCoreApplication>
#include <QSerialPort>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_board.h"
#include "board.h"
#include "com_port.h"

namespace kelvo::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Must differ from the two ports that SimulatedBoards takes.
constexpr int kSilentPort = 3;
// Identity with its NUL, eight ADC words, twelve registers.
constexpr int kTickReplyBytes = 25 + 16 + 12;

// CPU time of this process alone, over all its threads: waiting for a reply adds nothing, and the
// simulators' own work is not counted. Only the difference of two calls is of use.
double CpuMilliseconds() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
}

struct PerTick {
    double wall_ms = 0;
    double cpu_ms = 0;
};

// Averages wall and CPU time over the ticks. Three ticks run untimed first, which keeps the costs
// of first use out of the figures. The braced result is evaluated from left to right, so the wall
// clock stops before the CPU clock is read.
PerTick Measure(int ticks, const std::function<void()>& tick) {
    for (int i = 0; i < 3; ++i) tick();
    const double cpu = CpuMilliseconds();
    const auto start = Clock::now();
    for (int i = 0; i < ticks; ++i) tick();
    return {Milliseconds(Clock::now() - start).count() / ticks, (CpuMilliseconds() - cpu) / ticks};
}

// Ours, as the window does it: each opening by the port's COM name.
template <typename Action>
void WithPort(const std::string& name, Action&& action) {
    ComPort port;
    OpenComPort(port, name);
    action(port);
    CloseComPort(port);
}

// The replies are dropped, as only the time counts. Each request has an opening and a closing of
// its own, which QtTick repeats step for step so that the two can be compared.
void OurTick(const std::string& name) {
    AdcValues codes{};
    RegisterRun port_run{}, ddr_run{}, pin_run{};
    WithPort(name, [](ComPort& port) { BoardIsPresent(port); });
    WithPort(name, [&](ComPort& port) { BoardReadAdc(port, codes); });
    WithPort(name, [&](ComPort& port) { BoardReadPorts(port, port_run, ddr_run, pin_run); });
}

// QSerialPort, as its documentation shows a blocking client: waitForReadyRead with the same
// 101 ms for every byte that is not there yet.
class QtOpening {
  public:
    // The settings are made before open(), which applies them to the device. A failed open is only
    // remembered: ReadByte then returns false at once, and the tick goes on without data.
    explicit QtOpening(const QString& device) : port_(device) {
        port_.setBaudRate(QSerialPort::Baud19200);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        open_ = port_.open(QIODevice::ReadWrite);
    }

    void Send(const char* request) {
        port_.write(request);
        // No event loop runs here, so this wait is what pushes out the bytes that write() has
        // buffered.
        port_.waitForBytesWritten(100);
    }

    bool ReadByte(char& byte) {
        if (!open_) return false;
        // Bytes that have already arrived are taken without a wait, so the time-out limits the gap
        // before one byte, not the whole reply.
        if (port_.bytesAvailable() == 0 && !port_.waitForReadyRead(kReadTimeoutMs)) return false;
        return port_.getChar(&byte);
    }

    // Ends at the NUL, which is read but not counted, at a time-out or after 255 characters.
    // Reading the NUL too makes the identity's share the full 25 bytes of kTickReplyBytes.
    int ReadText() {
        int count = 0;
        char byte = 0;
        while (count < 255 && ReadByte(byte) && byte != 0) ++count;
        return count;
    }

    // Returns fewer than wanted when a byte does not come in time.
    int ReadBytes(int wanted) {
        int count = 0;
        char byte = 0;
        while (count < wanted && ReadByte(byte)) ++count;
        return count;
    }

  private:
    QSerialPort port_;
    bool open_ = false;
};

// Each block destroys its QtOpening at the end, which closes the device before the next one opens
// it. The 16 bytes are the eight ADC words, the 12 the registers.
void QtTick(const QString& device) {
    {
        QtOpening port(device);
        port.Send("?");
        port.ReadText();
    }
    {
        QtOpening port(device);
        port.Send("AR");
        port.ReadBytes(16);
    }
    {
        QtOpening port(device);
        port.Send("PR");
        port.ReadBytes(12);
    }
}

// The script does its own timing and prints wall time, CPU time and a byte count. Measure could
// not stand in for it: its wall clock would include the start of the interpreter, and its CPU
// clock leaves out child processes.
PerTick PyserialTicks(const std::string& device, int ticks) {
    const std::string command =
        "/usr/bin/python3 '" PYSERIAL_TICK_SCRIPT "' '" + device + "' " + std::to_string(ticks);
    // As the deleter, pclose waits for the script to end; unique_ptr does not call it for a null
    // pipe.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    // Figures that cannot be read stay at -1 and show up so in the table.
    PerTick result{-1, -1};
    int bytes = 0;
    if (!pipe ||
        std::fscanf(pipe.get(), "%lf %lf %d", &result.wall_ms, &result.cpu_ms, &bytes) != 3) {
        std::fprintf(stderr, "the pyserial script failed: %s\n", command.c_str());
    } else if (bytes != kTickReplyBytes) {
        // A wrong byte count is only reported on stderr; the figures still go into the table.
        std::fprintf(stderr, "the pyserial tick read %d bytes, not %d\n", bytes, kTickReplyBytes);
    }
    return result;
}

// Follows the port's link in the config home to the device path that the other tools open.
// read_symlink throws when there is no link, so the simulator must have made it before.
std::string DeviceOf(const testing::ConfigHome& home, int number) {
    return fs::read_symlink(home.PortsFolder() / ("COM" + std::to_string(number))).string();
}

struct Spread {
    double median_ms;
    double least_ms;
    double most_ms;
};

// Needs at least one run, as the median and both ends are taken from the sorted times. For an even
// number the upper of the two middle values is the median: index 10 of 20.
Spread Repeat(int times, const std::function<void()>& work) {
    std::vector<double> took;
    for (int i = 0; i < times; ++i) {
        const auto start = Clock::now();
        work();
        took.push_back(Milliseconds(Clock::now() - start).count());
    }
    std::sort(took.begin(), took.end());
    return {took[took.size() / 2], took.front(), took.back()};
}

// With a goal of 101 ms, a median of 101.5 prints as +0.50 %, and one up to 103.02 is met,
// provided that no single run took less than 101.
void PrintSilent(const char* what, const Spread& spread, double goal_ms) {
    const double over = (spread.median_ms / goal_ms - 1) * 100;
    // Never less, and typically within 2 %: a busy machine may delay a single wake-up further.
    const bool met = spread.least_ms >= goal_ms && spread.median_ms <= goal_ms * 1.02;
    std::printf("| %s | %.2f | %.2f … %.2f | %.0f | %+.2f %% | %s |\n", what, spread.median_ms,
                spread.least_ms, spread.most_ms, goal_ms, over, met ? "met" : "missed");
}

void Run(int ticks_line_off, int ticks_line_on) {
    // Made first because the simulators link their ports in it; destruction runs in reverse, so
    // they end before it goes.
    testing::ConfigHome home;
    SimulatedBoards boards;
    testing::SimulatorProcess silent(KELVO_SIM_PATH, kSilentPort, {"--quiet", "--silent"});

    std::printf(
        "| tool | line timing | ms per tick | CPU ms per tick | time / ours | CPU / ours |\n"
        "| --- | --- | --- | --- | --- | --- |\n");
    for (const bool line_speed : {false, true}) {
        const int ticks = line_speed ? ticks_line_on : ticks_line_off;
        const std::string name = PortName(line_speed);
        const std::string device = DeviceOf(home, line_speed ? kLineSpeedPort : kFastPort);
        // Our figures divide those of every tool below, so our own rows show 1.00.
        const PerTick ours = Measure(ticks, [&] { OurTick(name); });
        const PerTick qt = Measure(ticks, [&] { QtTick(QString::fromStdString(device)); });
        const PerTick python = PyserialTicks(device, ticks);
        const char* line = line_speed ? "on" : "off";
        for (const auto& [tool, figures] :
             {std::pair{"ComPort/Board (ours)", ours}, std::pair{"QSerialPort", qt},
              std::pair{"pyserial", python}}) {
            std::printf("| %s | %s | %.3f | %.3f | %.2f | %.2f |\n", tool, line, figures.wall_ms,
                        figures.cpu_ms, figures.wall_ms / ours.wall_ms,
                        figures.cpu_ms / ours.cpu_ms);
        }
    }
    // 53 bytes of ten bits at 19200 baud make 27.6 ms, to be held against the rows with line
    // timing on.
    std::printf("\nLine time of a tick's %d reply bytes at 19200 baud: %.1f ms\n\n",
                kTickReplyBytes, kTickReplyBytes * kByteSeconds * 1e3);

    const std::string silent_name = "COM" + std::to_string(kSilentPort);
    std::printf(
        "| silent board, ours | median ms | least … most | goal ms | median over | "
        "goal: never less, median within 2 %% |\n"
        "| --- | --- | --- | --- | --- | --- |\n");
    PrintSilent(
        "tick: presence check (1 read)",
        Repeat(20, [&] { WithPort(silent_name, [](ComPort& port) { BoardIsPresent(port); }); }),
        kReadTimeoutMs);
    // All four calls share one opening, unlike those of a tick. The goal is three time-outs, 3 *
    // 101 = 303 ms, one for each read that the label counts.
    PrintSilent("connection update: ?, ?, X, T (3 reads)",
                Repeat(10,
                       [&] {
                           WithPort(silent_name, [](ComPort& port) {
                               BoardIsPresent(port);
                               BoardGetId(port);
                               BoardGetXtal(port);
                               BoardSetTime(port);
                           });
                       }),
                3 * kReadTimeoutMs);
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char* argv[]) {
    // Never run with exec(): the Qt ports are driven by blocking calls alone.
    QCoreApplication application(argc, argv);
    const int ticks_line_off = argc > 1 ? std::atoi(argv[1]) : 1000;
    // Fewer ticks by default, since the reply bytes alone take 27.6 ms each time: 100 ticks are
    // about 2.8 s for each tool.
    const int ticks_line_on = argc > 2 ? std::atoi(argv[2]) : 100;
    kelvo::bench::Run(ticks_line_off, ticks_line_on);
    return 0;
}
