// The simulated board's command decoder and firmware, fed whatever bytes a PC might send, in
// bursts with pauses between them: the board never crashes, its buffers stay bounded, each
// reply is one the protocol knows, and after the PC pauses for 50 ms a well-formed "?" gets
// the identity.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "firmware.h"
#include "fuzz_check.h"
#include "state_view.h"

namespace kelvo::sim {
namespace {

using std::chrono::milliseconds;

const std::string kIdentity = "KV-M fuzzed board";
const std::string kCrystal = "8 MHz";

// The board's journal keeps the latest few entries; an LCD row, its text, is cut at the
// longest line the decoder keeps.
constexpr std::size_t kJournalLength = 10;
constexpr std::size_t kLongestLcdRow = 64;
// Expiring replays fewer bytes than it ends, so a few rounds settle any backlog.
constexpr int kMostExpiryRounds = 100;

Bytes Text(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

bool KnownReply(const Bytes& reply) {
    return reply == Text(kIdentity) || reply == Text(kCrystal) || reply.size() == 12 ||
           reply.size() == 16;
}

void Take(const std::vector<Bytes>& replies) {
    for (const Bytes& reply : replies) KELVO_FUZZ_CHECK(KnownReply(reply));
}

// What the host does when it wakes: commands whose deadline has come are ended.
void SettleDeadlines(Firmware& firmware, TimePoint now) {
    for (int round = 0; firmware.Deadline() && *firmware.Deadline() <= now; ++round) {
        KELVO_FUZZ_CHECK(round < kMostExpiryRounds);
        Take(firmware.Expire(*firmware.Deadline()));
    }
}

void CheckBounded(const Firmware& firmware, std::uint64_t bytes_fed) {
    const BoardState& state = firmware.State();
    KELVO_FUZZ_CHECK(firmware.Journal().size() <= kJournalLength);
    KELVO_FUZZ_CHECK(state.lcd[0].size() <= kLongestLcdRow &&
                     state.lcd[1].size() <= kLongestLcdRow);
    KELVO_FUZZ_CHECK(firmware.Commands() <= bytes_fed);
    KELVO_FUZZ_CHECK(firmware.IgnoredBytes() <= bytes_fed);
}

}  // namespace
}  // namespace kelvo::sim

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvo::sim;
    FuzzedDataProvider input(data, size);
    const TimePoint power_on{};
    TimePoint now = power_on;
    Firmware firmware(kIdentity, kCrystal, power_on);
    std::uint64_t bytes_fed = 0;
    while (input.remaining_bytes() > 0) {
        // A burst of bytes after a pause of up to 120 ms, a little longer than a command's gap.
        now += milliseconds(input.ConsumeIntegralInRange(0, 120));
        const Bytes burst = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(1, 80));
        SettleDeadlines(firmware, now);
        Take(firmware.Receive(burst, now));
        bytes_fed += burst.size();
        CheckBounded(firmware, bytes_fed);
    }

    for (const JournalEntry& entry : firmware.Journal()) JournalLine(entry, power_on);
    RenderBoard(firmware, LineStatus{"/dev/pts/fuzz", "COM1", ""}, now);

    // The PC falls silent for 50 ms and asks who is there.
    now += kCommandGap;
    SettleDeadlines(firmware, now);
    KELVO_FUZZ_CHECK(!firmware.Deadline());
    const Bytes question{'?'};
    KELVO_FUZZ_CHECK(firmware.Receive(question, now) == std::vector<Bytes>{Text(kIdentity)});
    return 0;
}
