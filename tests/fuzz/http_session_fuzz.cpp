// Raw bytes into an HTTP session, through the whole route table, with a
// frontend that answers at once. The Downloads directory is a temporary one;
// nothing may be written anywhere else.

#include "fuzz_service.hpp"

#include "http/routes.hpp"
#include "http/server.hpp"

#include <cstdint>
#include <cstring>

using namespace pelnor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzService fixture;
    static const auto router = std::make_shared<const Router>(buildRouteTable(fixture.service()));
    fixture.exchange(router, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
