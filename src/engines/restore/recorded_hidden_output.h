// An output written under a hidden name beside its own (HiddenOutput) with a record beside it
// (partial_record.h), so that the partial output that a killed run leaves is known for this
// program's own by the next restore of the same set into the same folder, and removed; nothing
// else ever is. The window and the command line both go through this.
#pragma once

#include <optional>
#include <string>

#include "common/hidden_output.h"
#include "engines/restore/partial_record.h"

namespace vornadel {

// Removes the partial output that a killed restore of `set` into output_path left under a hidden
// name, with its record. Only a file that is provably that output goes: the record beside the
// output is exactly a record of this program and names this set, the name it gives is one that
// HiddenOutput gives for the output's name (so it is in the output's folder), and the file under
// that name is not a symbolic link, is the file of the recorded identity (and birth time, where
// the file system keeps one) and no run holds its lock (a run that still writes it keeps it). A
// record whose file is gone or is another file by now goes alone; a record of another set, and
// anything under the record's name that is not a record, stay. Never throws: what cannot be proven
// or removed stays. True when the partial output was removed.
bool RemoveLeftoverOutput(const std::string& output_path, const RestoredSet& set);

class RecordedHiddenOutput {
 public:
  // Removes the leftover of an earlier run of the set (RemoveLeftoverOutput), creates the file
  // under a hidden name beside name in folder (which ends with the separator; throws FsError),
  // and writes its record when nothing is under the record's name. Without a record (the name
  // is taken, or the record cannot be written) the output is written all the same; only a kill
  // would then leave it behind for good.
  RecordedHiddenOutput(const std::string& folder, const std::string& name, const RestoredSet& set);
  // The hidden file is removed unless it took its name, then its record.
  ~RecordedHiddenOutput() = default;
  RecordedHiddenOutput(const RecordedHiddenOutput&) = delete;
  RecordedHiddenOutput& operator=(const RecordedHiddenOutput&) = delete;

  File& file() { return hidden_.file(); }
  const std::string& path() const { return hidden_.path(); }

  // HiddenOutput::Name. The record goes first, while the file is still open and locked, so that
  // a run that finds the file unlocked finds no record naming it; a synced output is synced
  // before that, so that a kill during the long wait still leaves it recorded.
  bool Name(const std::string& target, bool replace,
            HiddenOutput::Durability durability = HiddenOutput::Durability::Synced);

 private:
  // The record beside the output, removed when this run wrote it and it is still that record.
  class Record {
   public:
    Record(const std::string& output_path, const RestoredSet& set);
    ~Record() { Remove(); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    void Write(HiddenOutput& hidden);
    void Remove();

   private:
    std::string output_path_;
    RestoredSet set_;
    std::optional<PartialRecord> written_;
  };

  // Declared first, destroyed last: the record outlives the hidden file's removal.
  Record record_;
  HiddenOutput hidden_;
};

}  // namespace vornadel
