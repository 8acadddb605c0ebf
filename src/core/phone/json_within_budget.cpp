#include "phone/json_within_budget.hpp"

#include "http/exchange.hpp"
#include "service.hpp"

namespace pelnor {

JsonDocument parseWithinBudget(Service& service, std::string_view text, std::size_t depthLimit) {
    try {
        return JsonDocument::parse(text, depthLimit, service.bodyBudget().left());
    } catch (const JsonTooLarge&) {
        throw OverMemoryBudget();
    }
}

}  // namespace pelnor
