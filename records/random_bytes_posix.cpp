/*
 * Fills a buffer from getrandom, which may hand out fewer bytes than asked and is therefore called
 * until the buffer is full.
 */
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "random_bytes.h"

namespace kelvo::records {

void RandomBytes(unsigned char* bytes, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        // A signal came before any byte did: ask again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error("the system gave no random bytes");
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace kelvo::records
