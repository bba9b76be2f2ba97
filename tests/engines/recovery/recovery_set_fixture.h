// A set split with recovery files into set/ of a temporary folder, the sinks of the runs that
// find, restore and delete it, and the restore's folders: what the tests of such a set share.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engines/recovery/recovery_restore.h"
#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel::testing {

class RecoverySetTest : public ::testing::Test {
 protected:
  // The split of dir/<base>.bin into set/ under base: pieces of piece_size bytes, 30 % recovery,
  // its random draws from seed.
  SplitParams RecoverySplit(const std::string& base, int64_t piece_size, uint64_t seed) const {
    SplitParams p;
    p.source_path = dir.path(base + ".bin");
    p.target_folder = dir.path("set") + "/";
    p.base = base;
    p.size_bound_a = piece_size;
    p.size_bound_b = piece_size;
    p.recovery_percent = 30;
    p.random = MakeSeededRandom(seed);
    return p;
  }

  // Writes `size` bytes (PatternBytes of pattern) as the source of split and runs it.
  SplitResult SplitSource(const SplitParams& split, size_t size, uint32_t pattern) {
    dir.Write(std::filesystem::path(split.source_path).filename().string(),
              PatternBytes(size, pattern));
    return SplitFile(split, progress, messages);
  }

  // A restore from the recovery files of the set in set/ into out/, which is made.
  RecoveryRestoreParams RestoreIntoOut() const {
    std::filesystem::create_directories(dir.path("out"));
    RecoveryRestoreParams params;
    params.piece_folder = dir.path("set") + "/";
    params.target_folder = dir.path("out") + "/";
    return params;
  }

  TempDir dir;
  RecordingProgress progress;
  ScriptedMessages messages;
  ScriptedPrompt prompt;
};

}  // namespace vornadel::testing
