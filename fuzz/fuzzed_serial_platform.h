#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "serial_platform.h"

namespace kelvo::fuzz {

// A serial line whose board is the fuzz input: an opening fails (with or without a handle, as
// Windows may) or succeeds, and each read either stays silent or takes the next reply byte, as
// the input says. It never waits, but checks that no transfer was allowed more time than a
// real line gives it and that every handle it gave out is closed before the next opening.
class FuzzedSerialPlatform : public SerialPlatform {
  public:
    explicit FuzzedSerialPlatform(FuzzedDataProvider& input) : input_(input) {}

    OpenedDevice Open(std::string_view port_name) override;
    bool Close(NativeHandle handle) override;
    bool Write(NativeHandle handle, std::span<const std::uint8_t> bytes,
               std::chrono::milliseconds limit) override;
    bool ReadOne(NativeHandle handle, std::uint8_t& byte, std::chrono::milliseconds limit) override;
    // A fuzzed device never hangs up: its silences are time-outs.
    bool Gone(NativeHandle) override { return false; }

    // What the board was sent and what each read got (nothing: silence) since the last Forget.
    const std::vector<std::uint8_t>& Written() const { return written_; }
    const std::vector<std::optional<std::uint8_t>>& Served() const { return served_; }
    void Forget();
    // A handle is out that was not closed yet.
    bool Held() const { return held_; }

  private:
    static constexpr NativeHandle kHandle = 3;

    FuzzedDataProvider& input_;
    bool held_ = false;
    std::vector<std::uint8_t> written_;
    std::vector<std::optional<std::uint8_t>> served_;
};

}  // namespace kelvo::fuzz
