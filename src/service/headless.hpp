#pragma once

namespace pelnor {

// Runs the service without a window until a stop request (see
// StopRequests); 1 when another Pelnor of this user runs already.
int runHeadless();

}  // namespace pelnor
