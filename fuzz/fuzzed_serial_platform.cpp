/*
 * Plays a serial port whose behaviour is drawn from the fuzzer's input: how an opening ends, which
 * bytes arrive and when the line is silent. At most one handle is out at a time; opening takes it,
 * closing returns it, and transfers check that it is held. Written bytes and read attempts are
 * recorded until Forget clears them.
 */
#include "fuzzed_serial_platform.h"

#include "com_port.h"
#include "fuzz_check.h"

namespace kelvo::fuzz {

OpenedDevice FuzzedSerialPlatform::Open(std::string_view /*port_name*/) {
    KELVO_FUZZ_CHECK(!held_);
    // Decisions come from the end of the input, reply bytes from its front.
    switch (input_.ConsumeIntegral<std::uint8_t>()) {
        case 1:
            return {kInvalidHandle, false, {OpenFault::kMissing, ""}};
        case 2:
            // The opening fails but hands out a handle, which the caller must still close.
            held_ = true;
            return {kHandle, false, {OpenFault::kOther, "error 1"}};
        default:
            held_ = true;
            return {kHandle, true, {}};
    }
}

bool FuzzedSerialPlatform::Close(NativeHandle handle) {
    if (handle == kInvalidHandle) return false;
    KELVO_FUZZ_CHECK(handle == kHandle && held_);
    held_ = false;
    return true;
}

bool FuzzedSerialPlatform::Write(NativeHandle handle, std::span<const std::uint8_t> bytes,
                                 std::chrono::milliseconds limit) {
    if (handle == kInvalidHandle) return false;
    KELVO_FUZZ_CHECK(handle == kHandle && held_);
    // Two bytes may wait at most 120 ms.
    KELVO_FUZZ_CHECK(limit.count() <= 10 * static_cast<long long>(bytes.size()) + 100);
    written_.insert(written_.end(), bytes.begin(), bytes.end());
    return true;
}

bool FuzzedSerialPlatform::ReadOne(NativeHandle handle, std::uint8_t& byte,
                                   std::chrono::milliseconds limit) {
    if (handle == kInvalidHandle) return false;
    KELVO_FUZZ_CHECK(handle == kHandle && held_);
    KELVO_FUZZ_CHECK(limit.count() <= kReadTimeoutMs);
    // A control byte of 0 means silence, and so does an exhausted input, which leaves byte
    // untouched.
    const bool silent =
        input_.remaining_bytes() == 0 || input_.ConsumeIntegral<std::uint8_t>() == 0;
    if (silent || input_.remaining_bytes() == 0) {
        served_.push_back(std::nullopt);
        return false;
    }
    byte = input_.ConsumeBytes<std::uint8_t>(1).front();
    served_.push_back(byte);
    return true;
}

void FuzzedSerialPlatform::Forget() {
    written_.clear();
    served_.clear();
}

}  // namespace kelvo::fuzz
