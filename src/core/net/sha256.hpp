#pragma once
// SHA-256 (FIPS 180-4), for keeping a secret as its hash: a paired phone's
// key is stored and compared as the hash, never as itself.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pelnor {

std::array<std::byte, 32> sha256(std::string_view data);

// The hash as 64 lowercase hex digits.
std::string sha256Hex(std::string_view data);

}  // namespace pelnor
