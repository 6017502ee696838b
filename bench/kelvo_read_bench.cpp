// One ADC read through libkelvo from C++: the same call that the Python package's
// Board.read_adc() makes through ctypes, timed the same way, so that bench/python_bench.py can
// put the two side by side. Prints the microseconds of each read on one line.
//   kelvo_read_bench PORT READS
#include <kelvo.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelvo_read_bench PORT READS\n");
        return 2;
    }
    const int reads = std::stoi(argv[2]);
    kelvo_board* board = nullptr;
    if (kelvo_open(argv[1], &board) != KELVO_OK) {
        std::fprintf(stderr, "kelvo_read_bench: %s\n", kelvo_last_error());
        return 1;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(reads));
    std::uint16_t codes[KELVO_ADC_CHANNELS];
    double volts[KELVO_ADC_CHANNELS];
    // Not timed, as the Python side's first read is not.
    kelvo_read_adc(board, codes, volts);
    for (int i = 0; i < reads; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const kelvo_status status = kelvo_read_adc(board, codes, volts);
        const auto end = std::chrono::steady_clock::now();
        if (status != KELVO_OK) {
            std::fprintf(stderr, "kelvo_read_bench: %s\n", kelvo_last_error());
            kelvo_close(board);
            return 1;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    kelvo_close(board);
    for (const double read : micros) std::printf("%.1f ", read);
    std::printf("\n");
    return 0;
}
