#pragma once
// A percentage as the transfer panel's pill shows it: one decimal, halves
// rounded up, then "%" (42.46 → "42.5%").

#include <cmath>
#include <cstdio>
#include <string>

namespace pelnor {

inline std::string percentText(double percent) {
    const double tenths = std::floor(percent * 10.0 + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", tenths / 10.0);
    return text;
}

}  // namespace pelnor
