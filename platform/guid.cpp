/*
 * Fills sixteen bytes from getrandom, asking again after a short read or an interrupted call, and
 * prints them as hex; any other error throws, so no GUID comes from weaker randomness.
 */
#include "platform/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace plat {

std::string newGuid() {
    unsigned char b[16];
    std::size_t got = 0;
    while (got < sizeof b) {
        const ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no cryptographic random source");
        }
        got += static_cast<std::size_t>(n);
    }
    // The masks replace only the fixed bits: 0xb7 becomes 0x47, its low half still random.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // variant 10xx
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 15];
    }
    return out;
}

}  // namespace plat
