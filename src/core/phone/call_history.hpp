#pragma once
// The sub-router that takes POST /call_history: a phone's call log saved as
// a JSON file in the Downloads directory.

#include "context.hpp"
#include "http/router.hpp"

#include <filesystem>

namespace pelnor {

Router call_history_handler(const Context& context, std::filesystem::path downloadDirectory);

}  // namespace pelnor
