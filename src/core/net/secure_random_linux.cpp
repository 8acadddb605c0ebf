/*
 * Linux secureRandomBytes: calls getrandom until the whole span is filled.
 */
#include "net/secure_random.hpp"

#include <sys/random.h>
#include <cerrno>
#include <system_error>

namespace pelnor {

void secureRandomBytes(std::span<std::byte> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may return fewer bytes than asked, so the loop asks again for the rest; EINTR
        // is retried and any other error thrown.
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::system_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace pelnor
