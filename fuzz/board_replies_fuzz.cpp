// Every Board read and the ComPort reads beneath them, against whatever a board may answer:
// each call reads a bounded number of bytes (so it cannot hang), stays within its buffers, and
// keeps exactly the text that the line carried, terminated and cut to its capacity.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board.h"
#include "cp1251.h"
#include "fuzz_check.h"
#include "fuzzed_serial_platform.h"

namespace kelvo::fuzz {
namespace {

using Served = std::vector<std::optional<std::uint8_t>>;

// This counts attempts to read, so the NUL or the silence that ends a text is included.
constexpr std::size_t kMaxTextBytes = 255;

// Compares all that was written since the last Forget, so an extra byte fails as surely as a
// missing one.
bool Written(const FuzzedSerialPlatform& line, std::string_view command) {
    return line.Written() == std::vector<std::uint8_t>(command.begin(), command.end());
}

// The text a read of the given capacity keeps from what the line served, after checking that
// the read stopped exactly at the text's end: a NUL, a silence or the 255th byte.
std::string ServedText(const Served& served, std::size_t capacity) {
    KELVO_FUZZ_CHECK(!served.empty() && served.size() <= kMaxTextBytes);
    // Everything before the last entry must be a real character; a read that carried on after a
    // NUL or a silence is caught here.
    for (std::size_t i = 0; i + 1 < served.size(); ++i) {
        KELVO_FUZZ_CHECK(served[i] && *served[i] != 0);
    }
    const bool ended = !served.back() || *served.back() == 0;
    KELVO_FUZZ_CHECK(ended || served.size() == kMaxTextBytes);
    // The ending entry is not text: K, V, NUL are three entries but two characters.
    const std::size_t text_bytes = ended ? served.size() - 1 : served.size();
    std::string text;
    // One place of the capacity is kept for the terminator: with a capacity of 4, the line's ABCDE
    // is expected as ABC.
    for (std::size_t i = 0; i < text_bytes && i + 1 < capacity; ++i) {
        text.push_back(static_cast<char>(*served[i]));
    }
    return text;
}

// A silence counts as 0, the value the checks expect in the place of a byte that never came.
std::uint8_t ServedByte(const Served& served, std::size_t index) {
    return served.at(index).value_or(0);
}

void CheckIdentity(ComPort& port, const FuzzedSerialPlatform& line, bool reachable) {
    const std::string id = BoardGetId(port);
    if (!reachable) {
        KELVO_FUZZ_CHECK(id.empty() && line.Served().empty());
        return;
    }
    KELVO_FUZZ_CHECK(Written(line, "?"));
    // The cut to 39 bytes comes before the conversion, so the UTF-8 text may be longer than that.
    KELVO_FUZZ_CHECK(id == Cp1251ToUtf8(ServedText(line.Served(), 40)));
}

void CheckPresence(ComPort& port, const FuzzedSerialPlatform& line, bool reachable) {
    const bool present = BoardIsPresent(port);
    if (!reachable) {
        KELVO_FUZZ_CHECK(!present && line.Served().empty());
        return;
    }
    KELVO_FUZZ_CHECK(Written(line, "?"));
    // Presence is judged on the raw bytes of the same "?" reply that gives the identity, so a
    // reply cut short after "KV" still counts as a board.
    KELVO_FUZZ_CHECK(present == ServedText(line.Served(), 40).starts_with("KV"));
}

void CheckCrystal(ComPort& port, const FuzzedSerialPlatform& line, bool reachable) {
    const std::string crystal = BoardGetXtal(port);
    if (!reachable) {
        KELVO_FUZZ_CHECK(crystal.empty() && line.Served().empty());
        return;
    }
    KELVO_FUZZ_CHECK(Written(line, "X"));
    // The crystal text has a smaller capacity than the identity, and at most 15 of its bytes are
    // kept.
    KELVO_FUZZ_CHECK(crystal == Cp1251ToUtf8(ServedText(line.Served(), 16)));
}

void CheckPorts(ComPort& port, const FuzzedSerialPlatform& line, bool reachable) {
    RegisterRun port_run{};
    RegisterRun ddr_run{};
    RegisterRun pin_run{};
    const bool read = BoardReadPorts(port, port_run, ddr_run, pin_run);
    const Served& served = line.Served();
    if (!reachable) {
        KELVO_FUZZ_CHECK(!read && served.empty());
        return;
    }
    KELVO_FUZZ_CHECK(Written(line, "PR"));
    // Three runs of four registers, one byte each.
    KELVO_FUZZ_CHECK(served.size() <= 12);
    // A PORT run that failed leaves DDR and PIN unread.
    if (!read) KELVO_FUZZ_CHECK(served.size() <= 4);
    // Only the PORT run is compared with the line, as far as it was asked for; a silent position
    // must read as 0.
    for (std::size_t i = 0; i < 4 && i < served.size(); ++i) {
        KELVO_FUZZ_CHECK(port_run[i] == ServedByte(served, i));
    }
}

void CheckAdc(ComPort& port, const FuzzedSerialPlatform& line, bool reachable) {
    AdcValues values{};
    const bool read = BoardReadAdc(port, values);
    const Served& served = line.Served();
    if (!reachable) {
        KELVO_FUZZ_CHECK(!read && served.empty());
        return;
    }
    KELVO_FUZZ_CHECK(Written(line, "AR"));
    // Eight channels of two bytes each.
    KELVO_FUZZ_CHECK(served.size() <= 16);
    // Looks at complete pairs, high byte first: 0x03 and 0xFF must give 3 * 256 + 255 = 1023.
    for (std::size_t i = 0; 2 * i + 1 < served.size(); ++i) {
        KELVO_FUZZ_CHECK(values[i] ==
                         ServedByte(served, 2 * i) * 256 + ServedByte(served, 2 * i + 1));
    }
}

// ReadString into a buffer of exactly its capacity, so that one byte too many is an overflow.
void CheckTextRead(ComPort& port, const FuzzedSerialPlatform& line, bool reachable, int capacity) {
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(capacity));
    const int stored = ReadString(port, buffer.get(), capacity);
    // The length leaves out the terminator, so it stays below the capacity. The range is tested
    // first, which keeps the index that follows inside the buffer.
    KELVO_FUZZ_CHECK(stored >= 0 && stored < capacity &&
                     buffer[static_cast<std::size_t>(stored)] == 0);
    const std::string text(buffer.get(), static_cast<std::size_t>(stored));
    if (!reachable) {
        KELVO_FUZZ_CHECK(text.empty() && line.Served().empty());
        return;
    }
    // A capacity of 1 leaves room for the terminator alone, while one above 256 is never filled,
    // since the text ends at 255 bytes.
    KELVO_FUZZ_CHECK(text == ServedText(line.Served(), static_cast<std::size_t>(capacity)));
}

void CheckByteRead(ComPort& port, const FuzzedSerialPlatform& line, bool reachable, int count) {
    const auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(count));
    const bool read = ReadBytes(port, buffer.get(), count);
    const Served& served = line.Served();
    if (!reachable) {
        // A count of zero needs nothing from the line, so its result is left open when there is no
        // handle.
        KELVO_FUZZ_CHECK(served.empty() && (count == 0 || !read));
        return;
    }
    KELVO_FUZZ_CHECK(served.size() <= static_cast<std::size_t>(count));
    // The result must agree with the last entry: a byte means success, a silence failure. An empty
    // list, as a count of zero gives, must count as success.
    KELVO_FUZZ_CHECK(read == (served.empty() || served.back().has_value()));
    for (std::size_t i = 0; i < served.size(); ++i)
        KELVO_FUZZ_CHECK(buffer[i] == ServedByte(served, i));
}

void CheckWordRead(ComPort& port, const FuzzedSerialPlatform& line, bool reachable, int count) {
    const auto buffer = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(count));
    const bool read = ReadWords(port, buffer.get(), count);
    const Served& served = line.Served();
    if (!reachable) {
        KELVO_FUZZ_CHECK(served.empty() && (count == 0 || !read));
        return;
    }
    // The number of entries must be even: a silence in the first half of a word must not keep the
    // second half from being asked for.
    KELVO_FUZZ_CHECK(served.size() == 2 * (served.size() / 2));
    KELVO_FUZZ_CHECK(served.size() <= 2 * static_cast<std::size_t>(count));
    // With whole pairs, the last entry is the second byte of the last word, and it alone decides
    // the expected result.
    KELVO_FUZZ_CHECK(read == (served.empty() || served.back().has_value()));
}

}  // namespace
}  // namespace kelvo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvo;
    using namespace kelvo::fuzz;
    FuzzedDataProvider input(data, size);
    // The line draws on the same input as the loop below, so replies and actions use up one supply
    // of bytes and the loop comes to an end.
    FuzzedSerialPlatform line(input);
    InstallSerialPlatform(&line);
    while (input.remaining_bytes() > 0) {
        // One user action: open, one call, close; each opening starts with no stale input.
        const int action = input.ConsumeIntegralInRange(0, 7);
        // The range passes 255 on purpose of the text read, whose limit then comes from the line
        // and not from the buffer. It is drawn for every action, used or not.
        const int count = input.ConsumeIntegralInRange(1, 300);
        // The checks compare whole records, so what the previous action wrote and was served must
        // go first.
        line.Forget();
        ComPort port;
        OpenComPort(port, "COM1");
        // A failed opening may still leave a handle (as on Windows); transfers go through it.
        const bool reachable = port.handle != kInvalidHandle;
        switch (action) {
            case 0:
                CheckPresence(port, line, reachable);
                break;
            case 1:
                CheckIdentity(port, line, reachable);
                break;
            case 2:
                CheckCrystal(port, line, reachable);
                break;
            case 3:
                CheckPorts(port, line, reachable);
                break;
            case 4:
                CheckAdc(port, line, reachable);
                break;
            case 5:
                CheckTextRead(port, line, reachable, count);
                break;
            case 6:
                // The remainder brings in zero, which the range above leaves out, and keeps the
                // count to at most 19 bytes.
                CheckByteRead(port, line, reachable, count % 20);
                break;
            default:
                CheckWordRead(port, line, reachable, count % 10);
                break;
        }
        CloseComPort(port);
        // This holds after a failed opening too: a handle that came with an error must also be
        // given back.
        KELVO_FUZZ_CHECK(!line.Held());
    }
    // The platform is a local object, so it is taken out of use before it goes.
    InstallSerialPlatform(nullptr);
    return 0;
}
