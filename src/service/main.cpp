// pelnor-service: the service without a window, for machines without a
// desktop (and Windows). "--headless" is accepted and changes nothing, so
// scripts call it as they call `pelnor --headless`. "--print-login-link" and
// "--open" ask the running instance for the desktop page (headless.hpp).

#include "headless.hpp"

int main(int argc, char** argv) { return pelnor::runHeadless(pelnor::pageRequestIn(argc, argv)); }
