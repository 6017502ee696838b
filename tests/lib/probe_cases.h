/*
 * Holds the expectations of the probe tests as two tables: calls that reach the board, with the
 * journal lines and results they must give, and calls refused earlier, with the status and error
 * text they must report. Each table is built at the first call of its function and then handed out
 * by reference, so all users share the same rows. A step is plain text, a call's name and its
 * arguments separated by colons, with LCD texts passed through Hex.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "probe_run.h"

// The cases that kelvo_probe runs against kelvo-sim, on Linux with libkelvo.so and under Wine
// with kelvo.dll: each call, the journal lines the board shows for it, and what it gave.
namespace kelvo::testing {

struct WireCase {
    const char* name;
    std::vector<std::string> steps;    // after open:PORT
    // The count need not match that of the steps: get-ref adds no line of its own, while each dac
    // row expects two lines from one step.
    std::vector<std::string> journal;  // after the opening's identity request
    std::vector<std::string> results;  // each step's result; "*" takes any
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of WireCase. A failing row is then shown by its name.
inline void PrintTo(const WireCase& c, std::ostream* out) {
    *out << c.name;
}

inline const std::vector<WireCase>& WireCases() {
    // Clock second 45296 is 12 * 3600 + 34 * 60 + 56, hence 12:34:56. The 24 hex digits of
    // registers-write are twelve bytes, read in groups of four as PORT, DDR and PIN. Every dac
    // call first switches the DAC off, so mode 0 shows the same line twice. Reference 2 answers
    // 2.56 and not the 7 it was given; 2.5600000000000001 is that double with 17 significant
    // digits. The longest LCD text counts 16 + 2 + 16 + 2 = 36.
    static const std::vector<WireCase> cases = {
        {"Identity", {"id"}, {"?  identity"}, {Hex("KV-M simulated board 1.0")}},
        {"Present", {"present"}, {"?  identity"}, {"-"}},
        {"Crystal", {"xtal"}, {"X  crystal"}, {Hex("16.000 MHz")}},
        {"ClockAtAGivenSecond", {"clock:45296"}, {"T  clock set to 12:34:56"}, {"-"}},
        {"Quit", {"quit"}, {"Q  the PC said goodbye"}, {"-"}},
        {"Led1On", {"led:1:1"}, {"L0  LED1 on"}, {"-"}},
        {"Led2Off", {"led:2:0"}, {"L3  LED2 off"}, {"-"}},
        {"RegistersRead", {"registers"}, {"PR  registers read"}, {"*"}},
        {"RegistersWritten",
         {"registers-write:400f0002c0000002000f0003"},
         {"PW  PORT 40 0F 00 02  DDR C0 00 00 02  PIN 00 0F 00 03 (ignored)"},
         {"-"}},
        {"ReferenceAvcc", {"ref:1:4.5", "get-ref"}, {"AF 01  reference AVCC"}, {"-", "1 4.5"}},
        {"ReferenceInternalIgnoresTheVolts",
         {"ref:2:7", "get-ref"},
         {"AF 02  reference IntRef"},
         {"-", "2 2.5600000000000001"}},
        {"AdcRead", {"adc"}, {"AR  ADC read"}, {"*"}},
        {"DacOff", {"dac:0:12:34"}, {"V 00  DAC off", "V 00  DAC off"}, {"-"}},
        {"DacLevel", {"dac:1:128:255"}, {"V 00  DAC off", "V 01  DAC level 128"}, {"-"}},
        {"DacTriangle", {"dac:3:16:240"}, {"V 00  DAC off", "V 03  DAC triangle 16..240"}, {"-"}},
        {"DacSawtoothDownwards",
         {"dac:2:200:10"},
         {"V 00  DAC off", "V 02  DAC sawtooth 200..10"},
         {"-"}},
        {"LcdTwoLinesInWindows1251",
         {"lcd:" + Hex("Привет\nмир")},
         {"D  LCD \"Привет\" / \"мир\""},
         {"-"}},
        {"LcdOneLinePadded", {"lcd:" + Hex("Hi")}, {"D  LCD \"Hi\" / \" \""}, {"-"}},
        {"LcdOf36Characters",
         {"lcd:" + Hex("0123456789ABCDEF\n0123456789ABCDEF\n")},
         {"D  LCD \"0123456789ABCDEF\" / \"0123456789ABCDEF\""},
         {"-"}},
    };
    return cases;
}

// The calls of kelvo_probe's step "nulls", each given NULL for one of its pointers.
inline constexpr int kNullPointerCalls = 27;

// Calls refused before anything goes to the board.
struct RefusalCase {
    const char* name;
    std::string step;
    std::string status;
    // Compared texts quote the refused value, so a change of wording or number format in the
    // library shows up here.
    std::string error;
};

inline void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

inline const std::vector<RefusalCase>& RefusalCases() {
    // The values sit just outside the accepted ranges: a day ends at second 86399, and 16 + 2 + 17
    // + 2 makes 37 LCD characters. 1e39 is finite as a double but beyond the largest float, about
    // 3.4e38. A lone byte ff can occur nowhere in UTF-8.
    static const std::vector<RefusalCase> cases = {
        {"Led3", "led:3:1", "bad argument", "led 3 is not 1 or 2"},
        {"Led0", "led:0:0", "bad argument", "led 0 is not 1 or 2"},
        {"DacMode5", "dac:5:0:0", "bad argument", "DAC mode 5 is not 0 .. 4"},
        {"DacModeNegative", "dac:-1:0:0", "bad argument", "DAC mode -1 is not 0 .. 4"},
        {"DacMinimumAbove255", "dac:1:256:0", "bad argument",
         "the DAC minimum 256 is not 0 .. 255"},
        {"DacMaximumBelow0", "dac:2:0:-1", "bad argument", "the DAC maximum -1 is not 0 .. 255"},
        {"ReferenceVoltsZero", "ref:0:0", "bad argument",
         "the reference voltage must be above 0 and finite, not 0"},
        {"ReferenceVoltsNegative", "ref:1:-1", "bad argument",
         "the reference voltage must be above 0 and finite, not -1"},
        {"ReferenceVoltsNan", "ref:0:nan", "bad argument",
         "the reference voltage must be above 0 and finite, not nan"},
        {"ReferenceVoltsBeyondSinglePrecision", "ref:0:1e39", "bad argument",
         "the reference voltage must be above 0 and finite, not 1e+39"},
        {"Reference3", "ref:3:5", "bad argument",
         "reference 3 is none of AREF (0), AVCC (1), IntRef (2)"},
        {"ReferenceNegative", "ref:-1:5", "bad argument",
         "reference -1 is none of AREF (0), AVCC (1), IntRef (2)"},
        {"ClockBeyondTheDay", "clock:86400", "bad argument",
         "seconds_of_day 86400 is not 0 .. 86399"},
        {"LcdOf37Characters", "lcd:" + Hex("0123456789ABCDEF\n0123456789ABCDEFG\n"), "bad argument",
         "the LCD text has 37 characters, more than 36 (a line break counts as two)"},
        {"LcdNotUtf8", "lcd:" + Hex("\xff"), "bad argument", "the LCD text is not UTF-8"},
    };
    return cases;
}

}  // namespace kelvo::testing
