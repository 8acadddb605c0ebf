// JSON read then written: reading may refuse, never crash; it accepts
// exactly what a strict JSON reader accepts; a layout that was written reads
// back to the same layout, and so does the compact form.

#include "phone/json_document.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace pelnor;

namespace {

// The strict reader takes a NUL byte for the end of the text; ours refuses
// it. Nesting past our depth limit is refused on purpose.
void expectSameVerdict(std::string_view text, bool accepted) {
    if (text.find('\0') != std::string_view::npos) return;
    if (nlohmann::json::accept(text) != accepted) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string layout, compact;
    try {
        const JsonDocument document = JsonDocument::parse(text);
        layout = document.root().layout(1 << 20);
        compact = document.root().compact();
    } catch (const JsonTooDeep&) {
        return 0;
    } catch (const JsonLayoutTooLarge&) {
        expectSameVerdict(text, true);
        return 0;
    } catch (const JsonError&) {
        expectSameVerdict(text, false);
        return 0;
    }
    expectSameVerdict(text, true);
    const JsonDocument again = JsonDocument::parse(layout);
    if (again.root().layout() != layout) std::abort();
    if (again.root().compact() != compact) std::abort();
    const JsonDocument fromCompact = JsonDocument::parse(compact);
    if (fromCompact.root().layout() != layout) std::abort();
    return 0;
}
