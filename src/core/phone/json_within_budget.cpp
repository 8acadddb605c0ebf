/*
 * Parses a phone's JSON under a byte cap from the shared body budget, reporting the parser's
 * JsonTooLarge as OverMemoryBudget.
 */
#include "phone/json_within_budget.hpp"

#include "http/exchange.hpp"

#include <algorithm>

namespace pelnor {

JsonDocument parseWithinBudget(const MemoryBudget& bodyBudget, std::string_view text, std::size_t depthLimit) {
    return parseWithin(bodyBudget.left(), text, depthLimit);
}

JsonDocument parseWithin(std::size_t memoryLimit, std::string_view text, std::size_t depthLimit) {
    try {
        return JsonDocument::parse(text, depthLimit, memoryLimit);
    } catch (const JsonTooLarge&) {
        throw OverMemoryBudget();
    }
}

std::size_t readingAllowance(const MemoryBudget& bodyBudget, std::size_t size) {
    constexpr std::size_t slack = 64 * 1024;  // a small body's open levels
    // Example: a 10000-byte body, a larger limit and plenty left gives 2*10000 + 65536 = 85536
    // bytes.
    return std::min(bodyBudget.left(), 2 * std::min(size, bodyBudget.limit()) + slack);
}

}  // namespace pelnor
