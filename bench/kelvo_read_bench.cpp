// One ADC read through libkelvo from C++: the same call that the Python package's
// Board.read_adc() makes through ctypes, timed the same way, so that bench/python_bench.py can
// put the two side by side. Prints one line: reads=N median_us=M mean_us=A.
//   kelvo_read_bench PORT READS
#include <kelvo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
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
    const double mean = std::accumulate(micros.begin(), micros.end(), 0.0) / reads;
    std::sort(micros.begin(), micros.end());
    std::printf("reads=%d median_us=%.1f mean_us=%.1f\n", reads, micros[micros.size() / 2], mean);
    return 0;
}
