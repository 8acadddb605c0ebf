#pragma once
// The process's descriptors as the listener sees them
// (descriptors_linux.cpp, descriptors_windows.cpp).

namespace pelnor {

// Takes as many descriptors as the system allows: on Linux the soft limit
// (often 1,024) is raised to the hard one. Windows sockets have no such
// limit: nothing to do.
void raiseDescriptorLimit();

// A descriptor kept in reserve, given up to accept (and close) a connection
// when the process has run out; -1 where none is needed (Windows).
int openSpareDescriptor();
void closeSpareDescriptor(int descriptor);

}  // namespace pelnor
