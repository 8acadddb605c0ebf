#include "phone/call_history.hpp"

namespace pelnor {

Router call_history_handler(Service&, std::filesystem::path) { return Router{}; }

}  // namespace pelnor
