#include "phone/json_within_budget.hpp"

#include "http/exchange.hpp"

namespace pelnor {

JsonDocument parseWithinBudget(const MemoryBudget& bodyBudget, std::string_view text, std::size_t depthLimit) {
    try {
        return JsonDocument::parse(text, depthLimit, bodyBudget.left());
    } catch (const JsonTooLarge&) {
        throw OverMemoryBudget();
    }
}

}  // namespace pelnor
