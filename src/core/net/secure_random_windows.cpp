/*
 * Windows secureRandomBytes, drawing from the system-preferred generator through BCryptGenRandom.
 */
#include "net/secure_random.hpp"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <system_error>

namespace pelnor {

void secureRandomBytes(std::span<std::byte> bytes) {
    // BCryptGenRandom takes a ULONG count: larger requests go in pieces.
    for (std::size_t filled = 0; filled < bytes.size();) {
        // At most 2^30 bytes per call: a 3 GiB request takes three calls of 1 GiB each.
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        const NTSTATUS status = ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data() + filled), piece,
                                                  BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        // A negative NTSTATUS is a failure and is thrown at once; nothing is retried.
        if (status < 0) throw std::system_error(static_cast<int>(status), std::system_category(), "BCryptGenRandom");
        filled += piece;
    }
}

}  // namespace pelnor
