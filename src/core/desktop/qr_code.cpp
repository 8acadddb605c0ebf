/*
 * Encodes text as 8-bit data at error correction M with libqrencode (version 0 lets the library
 * pick the smallest version) and copies the modules into a QrMatrix.
 */
#include "desktop/qr_code.hpp"

#include <qrencode.h>

namespace pelnor {

std::optional<QrMatrix> encodeQr(std::string_view text) {
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                                     0, QR_ECLEVEL_M);
    if (!code) return std::nullopt;
    QrMatrix matrix{.size = code->width,
                    .dark = std::vector<bool>(static_cast<std::size_t>(code->width * code->width))};
    // libqrencode sets the lowest bit of each module byte when the module is dark.
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = code->data[i] & 1;
    // Freed only after the copy, because `matrix` keeps nothing of `code`.
    QRcode_free(code);
    return matrix;
}

}  // namespace pelnor
