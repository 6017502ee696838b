#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

#include "serial_platform.h"

namespace kelvo::testing {

// Stands in front of the system's serial layer for as long as it lives and counts the one-byte
// reads ComPort asks of it, and how many of them came back empty. Everything else passes
// straight through. Header-only, so that the Windows test programs have it too.
class ReadCounter final : public SerialPlatform {
  public:
    ReadCounter() : real_(NativeSerialPlatform()), previous_(InstallSerialPlatform(this)) {}
    ~ReadCounter() override { InstallSerialPlatform(previous_ == this ? nullptr : previous_); }

    OpenedDevice Open(std::string_view port_name) override { return real_.Open(port_name); }
    bool Close(NativeHandle handle) override { return real_.Close(handle); }
    bool Write(NativeHandle handle, std::span<const std::uint8_t> bytes,
               std::chrono::milliseconds limit) override {
        return real_.Write(handle, bytes, limit);
    }
    bool ReadOne(NativeHandle handle, std::uint8_t& byte,
                 std::chrono::milliseconds limit) override {
        ++reads;
        const bool arrived = real_.ReadOne(handle, byte, limit);
        if (!arrived) ++timeouts;
        return arrived;
    }
    bool Gone(NativeHandle handle) override { return real_.Gone(handle); }

    int reads = 0;
    int timeouts = 0;  // reads that came back with nothing

  private:
    SerialPlatform& real_;
    SerialPlatform* previous_;
};

}  // namespace kelvo::testing
