#pragma once
// QR codes of the send page's addresses: the module matrix (libqrencode,
// error correction M), and that matrix as an SVG image, crisp at any size.
// A build without the encoder (the Windows cross build) encodes nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

struct QrMatrix {
    int size = 0;            // modules a side
    std::vector<bool> dark;  // row by row, size * size
};

// None when the text cannot be encoded (too long) or there is no encoder.
std::optional<QrMatrix> encodeQr(std::string_view text);

// Dark modules on white with the standard quiet zone of four modules.
std::string qrSvg(const QrMatrix& matrix);

}  // namespace pelnor
