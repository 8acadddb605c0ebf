/*
 * Builds the pairing link by appending the code to the send URL after "#pair=".
 */
#include "pairing/pairing.hpp"

namespace pelnor {

std::string pairingLinkFor(std::string_view sendUrl, std::string_view code) {
    return std::string(sendUrl) + "#pair=" + std::string(code);
}

}  // namespace pelnor
