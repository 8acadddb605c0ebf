// A posted text read as a URI reference: it may be refused, never crash, and
// the normal form is a fixed point (reading it again gives it back).

#include "messages/uri_reference.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace pelnor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string normal;
    try {
        normal = parseUriReference(text);
    } catch (const UriError&) {
        return 0;
    }
    if (parseUriReference(normal) != normal) std::abort();
    return 0;
}
