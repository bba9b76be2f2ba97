// An output that the user names for a run (an error list, a rename history): never one of the
// files the run reads, and an existing file under its name replaced only when that was allowed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/sinks.h"

namespace vornadel {

// The refusal text when output is the same file (device and inode, whatever the names) as one
// of inputs; nullopt otherwise, and when nothing is under the output's name.
std::optional<std::string> OutputIsInputRefusal(const std::string& output,
                                                const std::vector<std::string>& inputs);

// Before anything of the run is written: refuses an output that is one of its inputs, and asks
// before a file under the output's name is replaced (kOverwriteQuestionText; the command line
// answers it on the terminal or with -y). False, after the refusal was shown or the question
// answered No, when the output may not be written.
bool MayWriteNamedOutput(const std::string& output, const std::vector<std::string>& inputs,
                         MessageSink& messages);

}  // namespace vornadel
