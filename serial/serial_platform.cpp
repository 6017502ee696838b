/*
 * Keeps one process-wide pointer that selects the serial platform in use; null stands for the
 * system's own.
 */
#include "serial_platform.h"

namespace kelvo {
namespace {

SerialPlatform* installed = nullptr;

}  // namespace

SerialPlatform& CurrentSerialPlatform() {
    return installed != nullptr ? *installed : NativeSerialPlatform();
}

SerialPlatform* InstallSerialPlatform(SerialPlatform* platform) {
    SerialPlatform* previous = &CurrentSerialPlatform();
    installed = platform;
    return previous;
}

}  // namespace kelvo
