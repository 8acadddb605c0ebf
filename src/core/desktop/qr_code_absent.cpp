/*
 * Builds without libqrencode link this encodeQr, which yields no matrix for any text.
 */
#include "desktop/qr_code.hpp"

namespace pelnor {

std::optional<QrMatrix> encodeQr(std::string_view) { return std::nullopt; }

}  // namespace pelnor
