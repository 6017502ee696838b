/*
 * Forwards serial calls to the native platform and keeps a record for each opening. Construction
 * installs the journal as the platform and destruction puts the earlier one back. In between,
 * traffic is added to the newest opening as long as it is not marked closed.
 */
#include "serial_journal.h"

#include <utility>

namespace kelvo::testing {

SerialJournal::SerialJournal()
    : real_(NativeSerialPlatform()), previous_(InstallSerialPlatform(this)) {}

SerialJournal::~SerialJournal() {
    // This object is about to go, so it must not be installed again as its own predecessor.
    InstallSerialPlatform(previous_ == this ? nullptr : previous_);
}

SerialJournal::Opening* SerialJournal::Current() {
    // Handles are not compared, so traffic always counts for the newest entry. The pointer is good
    // only until openings_ next grows or is cleared.
    return openings_.empty() || openings_.back().closed ? nullptr : &openings_.back();
}

OpenedDevice SerialJournal::Open(std::string_view port_name) {
    const OpenedDevice device = real_.Open(port_name);
    Opening opening;
    opening.name = port_name;
    opening.opened_at = std::chrono::steady_clock::now();
    opening.opened = device.open;
    openings_.push_back(std::move(opening));
    return device;
}

bool SerialJournal::Close(NativeHandle handle) {
    if (Opening* opening = Current()) {
        opening->closed = true;
        opening->closed_at = std::chrono::steady_clock::now();
    }
    return real_.Close(handle);
}

bool SerialJournal::Write(NativeHandle handle, std::span<const std::uint8_t> bytes,
                          std::chrono::milliseconds limit) {
    if (Opening* opening = Current()) {
        opening->written.insert(opening->written.end(), bytes.begin(), bytes.end());
    }
    return real_.Write(handle, bytes, limit);
}

bool SerialJournal::ReadOne(NativeHandle handle, std::uint8_t& byte,
                            std::chrono::milliseconds limit) {
    const bool arrived = real_.ReadOne(handle, byte, limit);
    if (Opening* opening = Current()) {
        ++opening->reads;
        if (arrived) {
            opening->read.push_back(byte);
        } else {
            ++opening->timeouts;
        }
    }
    return arrived;
}

}  // namespace kelvo::testing
