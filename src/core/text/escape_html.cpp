/*
 * Copies the text byte by byte, writing each of & < > " ' / as a character reference, so the
 * result is never shorter than the input.
 */
#include "text/escape_html.hpp"

namespace pelnor {

std::string escapeHtml(std::string_view text) {
    std::string escaped;
    // Only a lower bound: each escaped character adds three to five bytes more.
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        case '/': escaped += "&#47;"; break;
        default: escaped.push_back(c);
        }
    }
    return escaped;
}

}  // namespace pelnor
