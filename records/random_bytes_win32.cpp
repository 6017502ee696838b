/*
 * Fills a buffer with one call to BCryptGenRandom and throws on any status but zero.
 */
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <stdexcept>

#include "random_bytes.h"

namespace kelvo::records {

void RandomBytes(unsigned char* bytes, std::size_t size) {
    // The null algorithm handle is allowed only together with the system-preferred flag.
    if (BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(size),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
        throw std::runtime_error("the system gave no random bytes");
    }
}

}  // namespace kelvo::records
