#include "engines/restore/recorded_hidden_output.h"

#include "common/birth_time.h"
#include "common/fs_error.h"
#include "common/hidden_names.h"
#include "common/path_text.h"

namespace vornadel {

namespace {

// Removes the record beside the output while it is still exactly that record: one that another
// run wrote since stays.
void RemoveRecordIfStill(const std::string& output_path, const PartialRecord& record) {
  try {
    const PartialRecordRead read = ReadPartialRecord(output_path);
    if (read.state == RecordState::Found && read.record == record) {
      DeleteFileQuietly(PartialRecordPath(output_path));
    }
  } catch (const FsError&) {
    // An unreadable record stays; it names nothing that a later run would remove unproven.
  }
}

// True when the name holds the recorded file: of its identity and, where the file system keeps
// birth times, made when it was (a file made since may have got the number of a removed one).
bool StillNames(const std::string& path, const PartialRecord& record) {
  const std::optional<FileStamp> entry = EntryStamp(path);
  return entry && entry->identity == record.identity &&
         (!record.created || EntryBirthTime(path) == record.created);
}

// The recorded file under hidden_path, removed while this run holds its lock. A run that writes
// it holds the lock until it names or removes it (File::OpenToContinue then throws as busy), and
// removes its record before it lets go of the lock to name it: a record still there once the
// lock is ours names a file that no run will name.
bool RemoveUnderLock(const std::string& output_path, const std::string& hidden_path,
                     const PartialRecord& record) {
  File file = File::OpenToContinue(hidden_path);  // a regular file; a link is never followed
  const PartialRecordRead again = ReadPartialRecord(output_path);
  if (file.Identity() != record.identity || BirthTimeOf(file) != record.created ||
      again.state != RecordState::Found || again.record != record ||
      !StillNames(hidden_path, record)) {
    return false;
  }
  const bool removed = DeleteFileQuietly(hidden_path);
  file = File();  // closed; nothing was written
  if (removed) RemoveRecordIfStill(output_path, record);
  return removed;
}

}  // namespace

bool RemoveLeftoverOutput(const std::string& output_path, const RestoredSet& set) {
  try {
    const PartialRecordRead read = ReadPartialRecord(output_path);
    if (read.state != RecordState::Found) return false;
    const PartialRecord& record = read.record;
    // A name of any other shape is never used: such a record names nothing of this output's.
    if (!IsHiddenNameBeside(record.hidden_name, NameOf(output_path), HiddenOutput::kEnding)) {
      RemoveRecordIfStill(output_path, record);
      return false;
    }
    const std::string hidden_path = FolderOf(output_path) + record.hidden_name;
    // The file is gone, or its name holds another file by now (a symbolic link has an identity
    // of its own): the record alone goes.
    if (!StillNames(hidden_path, record)) {
      RemoveRecordIfStill(output_path, record);
      return false;
    }
    // The partial output of another set under the same name: its own next restore removes it.
    if (record.set != set) return false;
    return RemoveUnderLock(output_path, hidden_path, record);
  } catch (const FsError&) {
    return false;  // unreadable, busy or not a regular file: it stays
  }
}

RecordedHiddenOutput::Record::Record(const std::string& output_path, const RestoredSet& set)
    : output_path_(output_path), set_(set) {
  RemoveLeftoverOutput(output_path_, set_);
}

void RecordedHiddenOutput::Record::Write(HiddenOutput& hidden) {
  const PartialRecord record{set_, NameOf(hidden.path()), hidden.file().Identity(),
                             BirthTimeOf(hidden.file())};
  const std::optional<std::string> text = FormatPartialRecord(record);
  if (!text) return;
  try {
    // A record there now names a file that was kept (of another set, or one that a run still
    // writes), and anything else under the name is someone else's: both stay.
    if (ReadPartialRecord(output_path_).state != RecordState::Missing) return;
    WriteWholeFile(PartialRecordPath(output_path_), *text, false);
    written_ = record;
  } catch (const FsError&) {
    // Without its record the output is written all the same.
  }
}

void RecordedHiddenOutput::Record::Remove() {
  if (!written_) return;
  RemoveRecordIfStill(output_path_, *written_);
  written_.reset();
}

RecordedHiddenOutput::RecordedHiddenOutput(const std::string& folder, const std::string& name,
                                           const RestoredSet& set)
    : record_(folder + name, set), hidden_(folder, name) {
  record_.Write(hidden_);
}

bool RecordedHiddenOutput::Name(const std::string& target, bool replace,
                                HiddenOutput::Durability durability) {
  if (durability == HiddenOutput::Durability::Synced) hidden_.file().Sync();
  record_.Remove();
  return hidden_.Name(target, replace, durability);
}

}  // namespace vornadel
