// Cancelling the long passes of the recovery files: making them at the end of a split, and
// rebuilding lost bytes in a restore or a repair. The progress box is asked between blocks
// whether to go on; a cancel unwinds the pass, every file it began is removed on the way out
// (their owners remove what was not completed), and the engine ends with its cancelled result.
// The exception never leaves the engine that started the pass.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "common/sinks.h"

namespace vornadel {

class RecoveryCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "recovery pass cancelled"; }
};

// Shows where the pass stands (done of total bytes, while working on `name`) and asks the
// progress box whether to go on: throws RecoveryCancelled once the user cancelled.
void GoOnOrCancel(ProgressSink& progress, const std::string& name, uint64_t done, uint64_t total);

}  // namespace vornadel
