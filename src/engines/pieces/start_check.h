// What the first checks of a start button (and of its command) decided, shared by the start
// sequences of the split, the re-split and the restore.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace vornadel {

// The free bytes of the volume holding a folder, -1 when unmeasurable (FreeSpace, or a test's).
using FreeSpaceSource = std::function<int64_t(const std::string& folder)>;

struct StartCheck {
  bool go = false;
  // The refusal to show ("エラー") when the run must not start; empty when the user answered No
  // to a question, which ends the start without a message.
  std::string refusal;

  static StartCheck Go() { return {true, {}}; }
  static StartCheck Refuse(std::string text) { return {false, std::move(text)}; }
  static StartCheck Declined() { return {false, {}}; }
};

class MessageSink;

// The free-space step of a start: needed bytes against the free bytes of folder's volume
// (free_space, or FreeSpace when it is empty). Refuses too little space (or an unmeasurable
// volume) with kNotEnoughSpaceText; asks kSpaceMayRunShortText ("確認") through messages when the
// margin is short, and a No declines.
StartCheck JudgeFreeSpace(int64_t needed, const std::string& folder,
                          const FreeSpaceSource& free_space, MessageSink& messages);

// The target folder with its separator appended, made with its missing parents when it does not
// exist; false when it cannot be made.
bool MakeTargetFolder(std::string& folder);

}  // namespace vornadel
