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

// The same, allowed `memoryLimit` bytes: for a parse away from the loop,
// which cannot ask the budget as the document grows. Charge the allowance
// before (see readingAllowance), and the document's memory() after.
JsonDocument parseWithin(std::size_t memoryLimit, std::string_view text,
                         std::size_t depthLimit = JsonDocument::maxDepth);

// What a parse of a body of `size` bytes is allowed away from the loop:
// twice the body, or what the budget has left when that is less. A tape
// takes about the size of its text; reading also holds the places of the
// open objects' keys.
std::size_t readingAllowance(const MemoryBudget& bodyBudget, std::size_t size);

}  // namespace pelnor
