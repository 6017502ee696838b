#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "serial_platform.h"

namespace kelvo::testing {

// Stands in front of the system's serial layer for the length of a test and notes every
// opening with what went through it, in the order the program did it. The bytes still travel
// over the real device; this only tells which opening they belonged to.
class SerialJournal final : public SerialPlatform {
  public:
    struct Opening {
        std::string name;
        bool opened = false;
        bool closed = false;
        std::vector<std::uint8_t> written;
        std::vector<std::uint8_t> read;
        int reads = 0;     // one-byte reads asked for
        int timeouts = 0;  // of which nothing arrived
        std::chrono::steady_clock::time_point opened_at;
        std::chrono::steady_clock::time_point closed_at;
    };

    SerialJournal();
    ~SerialJournal() override;

    std::vector<Opening> Openings() const { return openings_; }
    void Clear() { openings_.clear(); }

    OpenedDevice Open(std::string_view port_name) override;
    bool Close(NativeHandle handle) override;
    bool Write(NativeHandle handle, std::span<const std::uint8_t> bytes,
               std::chrono::milliseconds limit) override;
    bool ReadOne(NativeHandle handle, std::uint8_t& byte, std::chrono::milliseconds limit) override;
    bool Gone(NativeHandle handle) override { return real_.Gone(handle); }

  private:
    Opening* Current();

    SerialPlatform& real_;
    SerialPlatform* previous_;
    std::vector<Opening> openings_;
};

}  // namespace kelvo::testing
