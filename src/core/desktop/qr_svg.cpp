/*
 * Draws a QrMatrix as one SVG: a white rectangle over the whole image, then a single black path
 * made of one rectangle per horizontal run of dark modules. The viewBox is measured in modules, so
 * the image scales without blur.
 */
#include "desktop/qr_code.hpp"

namespace pelnor {

std::string qrSvg(const QrMatrix& matrix) {
    constexpr int quiet = 4;
    // For a 21-module code, side is 21 + 8 = 29, so the viewBox is "0 0 29 29".
    const int side = matrix.size + 2 * quiet;
    const std::string extent = std::to_string(side);
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )" + extent + " " + extent +
                      R"(" shape-rendering="crispEdges"><rect width="100%" height="100%" fill="#fff"/><path d=")";
    // One run of dark modules a rectangle.
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size;) {
            if (!matrix.dark[static_cast<std::size_t>(y * matrix.size + x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < matrix.size && matrix.dark[static_cast<std::size_t>(y * matrix.size + end)]) ++end;
            // On row 0, a run of columns 3 to 5 gives end 6 and writes "M7 4h3v1h-3z": a 3-by-1
            // rectangle shifted by the quiet zone.
            svg += "M" + std::to_string(x + quiet) + " " + std::to_string(y + quiet) + "h" + std::to_string(end - x) +
                   "v1h-" + std::to_string(end - x) + "z";
            x = end;
        }
    }
    svg += R"(" fill="#000"/></svg>)";
    return svg;
}

}  // namespace pelnor
