#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "com_port.h"
#include "read_counter.h"

namespace kelvo {

// Every transfer on a port that did not open fails. Its reads have no device to wait on, so
// what such a port costs is the number of reads: exactly those the stopping rules of ComPort
// make when nothing arrives, never one more. Counted through the serial layer, not timed.
inline void ExpectEveryTransferFails(ComPort& port) {
    struct Transfer {
        const char* name;
        int reads;
        bool (*failed)(ComPort&);
    };
    static constexpr Transfer kTransfers[] = {
        {"write_byte", 0, [](ComPort& p) { return !WriteByte(p, '?'); }},
        {"write_block", 0,
         [](ComPort& p) {
             const std::uint8_t block[] = {1, 2, 3};
             return !WriteBlock(p, block, 3);
         }},
        {"read_byte", 1,
         [](ComPort& p) {
             bool timed_out = false;
             return ReadByte(p, timed_out) == 0 && timed_out;
         }},
        {"read_bytes_stop_at_the_second", 2,
         [](ComPort& p) {
             std::uint8_t bytes[4];
             return !ReadBytes(p, bytes, 4);
         }},
        {"read_words_stop_at_the_second", 4,
         [](ComPort& p) {
             std::uint16_t words[8];
             return !ReadWords(p, words, 8);
         }},
        {"read_string_stops_at_the_first", 1,
         [](ComPort& p) {
             char text[40] = "junk";
             return ReadString(p, text, 40) == 0 && std::strcmp(text, "") == 0;
         }},
    };
    for (const Transfer& transfer : kTransfers) {
        SCOPED_TRACE(transfer.name);
        testing::ReadCounter counter;
        EXPECT_TRUE(transfer.failed(port));
        EXPECT_EQ(counter.reads, transfer.reads);
        EXPECT_EQ(counter.timeouts, counter.reads);
    }
}

}  // namespace kelvo
