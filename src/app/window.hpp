#pragma once

namespace pelnor {

// Runs the window and the service behind it until the window closes.
int runWindow(int argc, char** argv);

}  // namespace pelnor
