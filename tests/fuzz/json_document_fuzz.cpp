// JSON read then written: reading may refuse, never crash; a layout that was
// written reads back to the same layout, and so does the compact form.

#include "phone/json_document.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace pelnor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string layout, compact;
    try {
        const JsonDocument document = JsonDocument::parse(text);
        layout = document.root().layout(1 << 20);
        compact = document.root().compact();
    } catch (const JsonError&) {
        return 0;
    }
    const JsonDocument again = JsonDocument::parse(layout);
    if (again.root().layout() != layout) std::abort();
    if (again.root().compact() != compact) std::abort();
    const JsonDocument fromCompact = JsonDocument::parse(compact);
    if (fromCompact.root().layout() != layout) std::abort();
    return 0;
}
