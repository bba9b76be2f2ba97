// The Restore tab's pure logic about its widgets: which buttons an inspection of its file field
// enables, and what the field does with a saved error list (".err").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "format/piece_header.h"
#include "format/piece_name.h"

namespace vornadel {

struct PieceInspection;

// The buttons that follow the file field.
struct RestoreTabButtons {
  bool start = false;    // Button6
  bool save = false;     // Button14
  bool recheck = false;  // Button24
};

// After the field named a piece (inspection.changed): only a first piece, or a lost one with its
// recovery files beside its name, can start a restore;
// saving and rechecking need an error list.
RestoreTabButtons ButtonsAfterPiece(const PieceInspection& inspection);

// What the tab does after its file field changed to a path ending in ".err".
struct ErrorListInspection {
  bool loaded = false;               // false: no file at the path; details unchanged
  std::vector<std::string> details;  // the new details list (the previous one when not loaded)
  // For a loaded list: the folder of line 1 (the tab confirms it, may choose another and then
  // calls SetErrorListFolder), and the reference header and naming parts with the values of
  // lines 1 to 4 (fields without a value keep theirs).
  std::optional<std::string> folder;
  Header header;
  FileNameParts parts;
  // Start and save follow a loaded list only (see loaded); recheck needs rows in the details.
  RestoreTabButtons buttons;
  std::optional<std::string> information;  // "エラーファイルはありません" when there are no rows
};

// path ends in ".err" (case-sensitive). details, reference and parts are the tab's current
// state. Throws FsError / EncodingError / ConversionError when the list cannot be read.
ErrorListInspection InspectErrorList(const std::string& path,
                                     const std::vector<std::string>& details,
                                     const Header& reference, const FileNameParts& parts);

// The folder the user confirmed or chose for a loaded list: the naming parts take it and line 1
// of the details list becomes "参照フォルダ : " + folder.
void SetErrorListFolder(std::vector<std::string>& details, FileNameParts& parts,
                        const std::string& folder);

// True when the path's extension is exactly ".err".
bool IsErrorListPath(const std::string& path);

}  // namespace vornadel
