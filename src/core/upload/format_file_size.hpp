#pragma once
// Sizes and speeds as the window shows them: "512 B", "1.3 KB", "1024.0 MB",
// "2.0 GB". One digit after the point, rounded to the nearest tenth of the
// exact quotient, halves up.

#include <cstdint>
#include <string>

namespace pelnor {

std::string formatFileSize(std::int64_t bytes);

}  // namespace pelnor
