#include "wiring.h"

#include <cmath>

namespace kelvo::sim {
namespace {

constexpr std::uint8_t kButtonBits = 0x0F;         // PC0..PC3
constexpr std::uint8_t kSquareInputBit = 1u << 7;  // PD7
constexpr std::uint8_t kRxdBit = 1u << 0;          // PE0
constexpr std::uint8_t kTxdBit = 1u << 1;          // PE1

// Pins driven from outside and the levels they are driven to.
struct ExternalDrive {
    std::uint8_t driven = 0;
    std::uint8_t level = 0;
};

// Someone presses the button on PC0 for half a second every three seconds.
bool ButtonPressed(double seconds) {
    return std::fmod(seconds, 3.0) >= 2.5;
}

ExternalDrive Drive(int port, double seconds) {
    switch (port) {
        case kPortC:
            // A pressed button pulls its pin to ground; a released one leaves it floating.
            return ButtonPressed(seconds) ? ExternalDrive{0x01, 0x00} : ExternalDrive{};
        case kPortD:
            return {kSquareInputBit,
                    std::fmod(seconds, 2.0) < 1.0 ? kSquareInputBit : std::uint8_t{0}};
        case kPortE:
            return {kRxdBit, kRxdBit};
        default:
            return {};
    }
}

bool Lit(const BoardState& state, std::uint8_t bit) {
    return (state.ddr[kPortB] & bit) != 0 && (state.port[kPortB] & bit) != 0;
}

}  // namespace

PortRun PowerOnPort() {
    return {0x00, kButtonBits, 0x00, kTxdBit};
}

PortRun PowerOnDdr() {
    return {kLed1Bit | kLed2Bit, 0x00, 0x00, kTxdBit};
}

PortRun PinLevels(const BoardState& state, TimePoint now) {
    const double seconds = SecondsSincePowerOn(state, now);
    PortRun pins{};
    for (int port = 0; port < 4; ++port) {
        const ExternalDrive outside = Drive(port, seconds);
        const unsigned outputs = state.ddr[port];
        const unsigned pulled_up = state.port[port] & ~outputs & ~outside.driven;
        pins[port] = static_cast<std::uint8_t>(
            (state.port[port] & outputs) | (outside.level & outside.driven & ~outputs) | pulled_up);
    }
    return pins;
}

bool Led1Lit(const BoardState& state) {
    return Lit(state, kLed1Bit);
}

bool Led2Lit(const BoardState& state) {
    return Lit(state, kLed2Bit);
}

}  // namespace kelvo::sim
