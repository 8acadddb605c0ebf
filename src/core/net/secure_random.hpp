#pragma once
// Secrets from the operating system's random source (getrandom on Linux,
// BCryptGenRandom on Windows): login codes, session tokens. Any thread.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace pelnor {

// Fills `bytes` with random bytes; throws std::system_error when the system
// cannot give them (never a weaker source).
void secureRandomBytes(std::span<std::byte> bytes);

// `bytes` random bytes as 2 * bytes lowercase hex digits.
std::string randomHex(std::size_t bytes);

// Whether two secrets are equal, in a time that depends on their lengths
// only, never on where they first differ.
bool equalInConstantTime(std::string_view a, std::string_view b);

}  // namespace pelnor
