// The first-piece inspection shared by the Restore tab and the command line: the header of the
// piece a path names, its naming parts and the lines the tab and the command show about it. What
// the tab enables after it is restore_tab_view's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/piece_header.h"
#include "format/piece_name.h"

namespace vornadel {

// Naming parts of a first piece from its path (UTF-8): ".000" and ".aaa" (case-sensitive) are
// plain pieces, anything else takes the last three characters of the base as the suffix.
FileNameParts NamingPartsFromPath(const std::string& path);

// "番目(最初＆最後)のファイル", "番目(最初)のファイル", "番目(最後)のファイル", "番目のファイル".
std::string PlaceText(uint16_t flags);

// The five or six details lines of a first piece (UTF-8).
std::vector<std::string> FirstPieceDetails(const std::string& piece_folder, const Header& header);

// "RestoreFileSize : 1,234 Bytes"; nullopt gives "RestoreFileSize : ??? Bytes".
std::string RestoreFileSizeText(std::optional<int64_t> size);

// The proposed target folder: the default restore folder when that setting is on, otherwise
// the folder of the piece path; a separator is added unless the text is empty.
std::string ProposeTargetFolder(const std::string& piece_path, bool use_default_folder,
                                const std::string& default_folder);

// The naming parts of a first piece that is not there while recovery files of its set are
// beside its name; nullopt otherwise (the path names something, or no recovery file).
std::optional<FileNameParts> LostFirstPiece(const std::string& path);

// The details lines of a first piece that is lost while recovery files of its set are beside it.
inline constexpr const char* kLostFirstPieceLines[] = {
    "先頭ファイルがありません",
    "同じセットのリカバリファイルがあります。チェックと復元はリカバリファイルから行います"};

// What a path that is not an ".err" list names.
struct PieceInspection {
  bool changed = false;  // false: no file at the path, nothing changes
  // The path names a first piece that is not there, with recovery files of its set beside its
  // name (LostFirstPiece): the set is known only to them (header stays empty, parts from the
  // name), and a check or a restore runs from them.
  bool first_piece_lost = false;
  std::optional<std::string> error;  // warning to show (caption "エラー"), or none
  Header header;                     // the tab's reference header after the read
  FileNameParts parts;               // set only for a readable piece
  bool parts_set = false;
  std::vector<std::string> details;          // the new details list (empty after a refusal)
  std::string status_text;                   // first status panel
  std::optional<std::string> target_folder;  // the proposed target folder, when one is set
  bool first_piece = false;                  // a readable piece numbered 1: a restore starts here
};

// Where a first piece's header can start: behind a camouflage image, which is below
// kCamouflageSizeLimit bytes. The inspection looks no further, so that a large file that is no
// piece costs a read of a few MB, never of the whole file.
inline constexpr uint64_t kFirstPieceHeaderSearchBytes = 5'120'000;

// Reads the piece at path: at most kFirstPieceHeaderSearchBytes and one header. reference is the
// tab's reference header (filled in place by the read). A lost first piece (LostFirstPiece) is
// inspected from its name alone. Throws FsError when an existing file cannot be read.
PieceInspection InspectFirstPiece(const std::string& path, const Header& reference,
                                  bool use_default_folder, const std::string& default_folder);

}  // namespace vornadel
