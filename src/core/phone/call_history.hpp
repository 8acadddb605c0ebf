#pragma once
// The sub-router that takes POST /call_history: a phone's call log saved as
// a JSON file in the Downloads directory.

#include "http/router.hpp"

#include <filesystem>

namespace pelnor {

Router call_history_handler(Service& service, std::filesystem::path downloadDirectory);

}  // namespace pelnor
