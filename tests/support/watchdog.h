// Ends the test program when a test hangs, instead of letting it wait for ever: a FIFO opened
// for reading waits for a writer that never comes. The alarm's default action kills the
// process, so the hanging test fails (and only that test, since ctest runs each on its own).
#pragma once

#include <unistd.h>

namespace vornadel::testing {

class Watchdog {
 public:
  explicit Watchdog(unsigned seconds = 20) { ::alarm(seconds); }
  ~Watchdog() { ::alarm(0); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

}  // namespace vornadel::testing
