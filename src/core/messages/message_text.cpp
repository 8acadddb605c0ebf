/*
 * Returns a text payload unchanged; a binary payload's bytes, read unsigned, become "[1, 255]" for
 * the bytes 0x01 and 0xFF.
 */
#include "messages/message_text.hpp"

namespace pelnor {

std::string messageAsText(std::string_view payload, bool binary) {
    if (!binary) return std::string(payload);
    std::string text = "[";
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(static_cast<unsigned char>(payload[i]));
    }
    return text + "]";
}

}  // namespace pelnor
