// The registers, the LEDs, the LCD and the DAC.

#include "board.h"
#include "board_handle.h"
#include "entry_guard.h"
#include "lcd_text.h"

using namespace kelvo;
using namespace kelvo::lib;

namespace {

// The name goes into the message as it stands: LevelOutOfRange("minimum", 300) notes "the DAC
// minimum 300 is not 0 .. 255".
kelvo_status LevelOutOfRange(const char* name, int level) {
    return Fail(KELVO_ERR_BAD_ARGUMENT,
                std::string("the DAC ") + name + " " + std::to_string(level) + " is not 0 .. 255");
}

}  // namespace

extern "C" {

kelvo_status kelvo_read_registers(kelvo_board* board, kelvo_registers* registers) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (!registers) return NullArgument("registers");
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        // The runs are read into locals and copied out only after the whole read succeeded, so a
        // failure leaves the caller's structure as it was.
        RegisterRun port{}, ddr{}, pin{};
        if (!BoardReadPorts(board->port, port, ddr, pin)) {
            return StoppedAnswering(*board, "registers");
        }
        for (std::size_t i = 0; i < port.size(); ++i) {
            registers->port[i] = port[i];
            registers->ddr[i] = ddr[i];
            registers->pin[i] = pin[i];
        }
        return KELVO_OK;
    });
}

kelvo_status kelvo_write_registers(kelvo_board* board, const kelvo_registers* registers) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (!registers) return NullArgument("registers");
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        RegisterRun port{}, ddr{}, pin{};
        // All three runs are filled by one loop, which relies on them having the same length as
        // port.
        for (std::size_t i = 0; i < port.size(); ++i) {
            port[i] = registers->port[i];
            ddr[i] = registers->ddr[i];
            pin[i] = registers->pin[i];
        }
        // The pin run is sent along with port and ddr. On failure the port is released, and
        // nothing here tells how much of the write reached the board.
        if (!BoardWritePorts(board->port, port, ddr, pin)) {
            return StoppedAnswering(*board, "registers");
        }
        return KELVO_OK;
    });
}

kelvo_status kelvo_set_led(kelvo_board* board, int led, int on) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        // Arguments are checked before ReadyPort, so a bad one neither opens a port nor disturbs
        // an open one.
        if (led != 1 && led != 2) {
            return Fail(KELVO_ERR_BAD_ARGUMENT, "led " + std::to_string(led) + " is not 1 or 2");
        }
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        // Both functions must keep the same signature for this choice to compile. Any nonzero
        // value of on, negative ones included, switches the LED on.
        if (!(led == 1 ? BoardSetLed1 : BoardSetLed2)(board->port, on != 0)) {
            return StoppedAnswering(*board, "LED");
        }
        return KELVO_OK;
    });
}

kelvo_status kelvo_write_lcd(kelvo_board* board, const char* text) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (!text) return NullArgument("text");
        // No value and 0 are different results: an empty text has length 0 and passes the next
        // test, which looks at the optional and not at the number.
        const std::optional<int> length = LcdTextLength(text);
        if (!length) return Fail(KELVO_ERR_BAD_ARGUMENT, "the LCD text is not UTF-8");
        // The limit itself is allowed; a text of kLcdTextLimit + 1 is the first to be refused.
        if (*length > kLcdTextLimit) {
            return Fail(KELVO_ERR_BAD_ARGUMENT,
                        "the LCD text has " + std::to_string(*length) + " characters, more than " +
                            std::to_string(kLcdTextLimit) + " (a line break counts as two)");
        }
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        // The lines carry no "\n", as LcdLines takes it out; an empty text sends an empty list.
        if (!BoardWriteLcd(board->port, LcdLines(text))) return StoppedAnswering(*board, "LCD");
        return KELVO_OK;
    });
}

kelvo_status kelvo_set_dac(kelvo_board* board, int mode, int minimum, int maximum) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        // Testing only the two ends needs the mode values to be consecutive from KELVO_DAC_OFF to
        // KELVO_DAC_SQUARE.
        if (mode < KELVO_DAC_OFF || mode > KELVO_DAC_SQUARE) {
            return Fail(KELVO_ERR_BAD_ARGUMENT,
                        "DAC mode " + std::to_string(mode) + " is not 0 .. 4");
        }
        // Both levels are tested as int, before the casts below: 256 would turn into 0 there, and
        // -1 into 255.
        if (minimum < 0 || minimum > 255) return LevelOutOfRange("minimum", minimum);
        if (maximum < 0 || maximum > 255) return LevelOutOfRange("maximum", maximum);
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        if (!BoardSetDac(board->port, mode, static_cast<std::uint8_t>(minimum),
                         static_cast<std::uint8_t>(maximum))) {
            return StoppedAnswering(*board, "DAC");
        }
        return KELVO_OK;
    });
}

}  // extern "C"
