#include "window.hpp"

#include "headless.hpp"

namespace pelnor {

// Placeholder until the window lands: run the service alone.
int runWindow(int, char**) { return runHeadless(); }

}  // namespace pelnor
