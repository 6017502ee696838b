#pragma once

#include <cstddef>

namespace kelvo::records {

// Fills the bytes from the system's cryptographic random source (getrandom on Linux,
// BCryptGenRandom on Windows), so that ids made at the same moment on many stations, or in
// processes started one after another, never repeat. Throws std::runtime_error when the
// system gives none.
void RandomBytes(unsigned char* bytes, std::size_t size);

}  // namespace kelvo::records
