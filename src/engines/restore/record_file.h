// The small files that a restore keeps beside its output to tell a later run what it did (the
// restore record of a restore while deleting, the record of a partial output under a hidden
// name): their layout, the file identities they hold, and the reading that tells a record of
// this program from anything else under its name.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/file.h"

namespace vornadel {

enum class RecordState {
  Missing,  // nothing under the record's name
  Foreign,  // something that is not a record of this program (never replaced or removed)
  Found,
};

// The layout: a first line naming the kind of record, then each section line followed by its
// value, every line code page 932 ended by CR LF.
std::string FormatRecordSections(const char* first_line, const std::vector<const char*>& sections,
                                 const std::vector<Cp932String>& values);
// The values of a text of that layout with exactly these sections, in order (code page 932);
// nullopt for anything else, a text cut short included.
std::optional<std::vector<std::string>> ParseRecordSections(
    const std::string& text, const char* first_line, const std::vector<const char*>& sections);

// A file's identity as a record holds it: device and inode in hexadecimal, one blank between;
// and its reading back (nullopt for anything else).
std::string FormatFileIdentity(const FileIdentity& identity);
std::optional<FileIdentity> ParseFileIdentity(const std::string& text);

// What is under a record's name: Missing; Foreign when it is no regular file or too large for a
// record (a symbolic link is never followed); otherwise Found, with the file's bytes in text (the
// caller parses them; what does not parse is Foreign). Throws FsError when it cannot be read.
RecordState ReadRecordFile(const std::string& path, std::string& text);

// ReadRecordFile with the parsing of one kind of record: a Read of its state and, when Found,
// the record that parse (text -> std::optional of the record) gives; what does not parse is
// Foreign. Throws FsError when the file cannot be read.
template <typename Read, typename Parse>
Read ReadRecordAs(const std::string& path, Parse parse) {
  Read read;
  std::string text;
  read.state = ReadRecordFile(path, text);
  if (read.state != RecordState::Found) return read;
  if (auto record = parse(text)) {
    read.record = std::move(*record);
  } else {
    read.state = RecordState::Foreign;
  }
  return read;
}

}  // namespace vornadel
