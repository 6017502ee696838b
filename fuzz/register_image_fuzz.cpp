// The register image of the port panel and kelvo-cli: each of the twelve rows and each index
// in the board's order names its own register, bit boxes and register bytes turn into each
// other, and the image goes onto the wire as the board expects it, so that the simulated board
// ends up with exactly the PORT and DDR set.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "board.h"
#include "firmware.h"
#include "fuzz_check.h"
#include "fuzzed_serial_platform.h"
#include "register_image.h"

namespace kelvo::fuzz {
namespace {

constexpr int kRows = 12;

// Row 3p + r is register r (PORT, DDR, PIN) of port p (B, C, D, E).
std::uint8_t& NamedRegister(RegisterImage& image, int row) {
    const auto port = static_cast<std::size_t>(row / 3);
    switch (row % 3) {
        case 0:
            return image.port[port];
        case 1:
            return image.ddr[port];
        default:
            return image.pin[port];
    }
}

// The boxes from left to right stand for bits 7 down to 0.
RowBits BitsOf(std::uint8_t boxes) {
    RowBits bits{};
    for (int column = 0; column < 8; ++column) bits[column] = ((boxes >> (7 - column)) & 1) != 0;
    return bits;
}

void CheckEdit(RegisterImage& image, int row, std::uint8_t boxes) {
    const RowBits bits = BitsOf(boxes);
    const std::uint8_t value = RegisterOfBits(bits);
    KELVO_FUZZ_CHECK(value == boxes && BitsOfRegister(value) == bits);
    RegisterImage expected = image;
    NamedRegister(expected, row) = value;
    SetRowRegister(image, row, value);
    KELVO_FUZZ_CHECK(image == expected);
    for (int other = 0; other < kRows; ++other) {
        KELVO_FUZZ_CHECK(RowRegister(image, other) == NamedRegister(expected, other));
    }
}

// Register i in the board's order is element i % 4 of run i / 4: PORTB..PORTE, DDRB..DDRE,
// PINB..PINE.
void CheckBoardOrder(RegisterImage& image) {
    for (int index = 0; index < kRows; ++index) {
        const int row = index % 4 * 3 + index / 4;
        KELVO_FUZZ_CHECK(&ImageRegister(image, index) == &NamedRegister(image, row));
    }
}

void CheckOnTheWire(const RegisterImage& image, FuzzedSerialPlatform& line) {
    line.Forget();
    ComPort port;
    const bool opened = OpenComPort(port, "COM1");
    if (opened) BoardWritePorts(port, image.port, image.ddr, image.pin);
    CloseComPort(port);
    KELVO_FUZZ_CHECK(!line.Held());
    if (!opened) return;
    sim::Firmware board("KV", "8 MHz", sim::TimePoint{});
    KELVO_FUZZ_CHECK(line.Written().size() == 14);
    KELVO_FUZZ_CHECK(board.Receive(line.Written(), sim::TimePoint{}).empty());
    KELVO_FUZZ_CHECK(board.State().port == image.port && board.State().ddr == image.ddr);
}

}  // namespace
}  // namespace kelvo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvo;
    using namespace kelvo::fuzz;
    FuzzedDataProvider input(data, size);
    FuzzedSerialPlatform line(input);
    InstallSerialPlatform(&line);
    RegisterImage image;
    for (int row = 0; row < kRows; ++row)
        NamedRegister(image, row) = input.ConsumeIntegral<std::uint8_t>();
    while (input.remaining_bytes() > 0) {
        const int row = input.ConsumeIntegralInRange(0, kRows - 1);
        CheckEdit(image, row, input.ConsumeIntegral<std::uint8_t>());
    }
    CheckBoardOrder(image);
    CheckOnTheWire(image, line);
    InstallSerialPlatform(nullptr);
    return 0;
}
