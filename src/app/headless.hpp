#pragma once

namespace pelnor {

// Runs the service without a window until SIGINT or SIGTERM.
int runHeadless();

}  // namespace pelnor
