#pragma once
// A phone's JSON body parsed within the memory that request bodies share.

#include "memory_budget.hpp"
#include "phone/json_document.hpp"

#include <string_view>

namespace pelnor {

// JsonDocument::parse, allowed what the body budget has left; a
// document that needs more is refused with OverMemoryBudget (503, the
// connection closed), like a body that does. Call it with nothing awaited
// between the parse and the document's last use, or charge the document.
JsonDocument parseWithinBudget(const MemoryBudget& bodyBudget, std::string_view text,
                               std::size_t depthLimit = JsonDocument::maxDepth);

}  // namespace pelnor
