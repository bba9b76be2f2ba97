/*
 * Inspects a path that names a first piece and builds what the tab and the command line show about
 * it. An existing file is searched for a header only within kFirstPieceHeaderSearchBytes, and the
 * naming parts, details lines, status text and target folder come from that header. A missing path
 * with recovery files beside its name gives an inspection built from the name alone. Any other
 * missing path changes nothing and keeps the reference header. The naming parts come either from a
 * ".000" or ".aaa" extension or from the last three characters of the base.
 */
#include "engines/restore/first_piece.h"

#include <iterator>
#include <optional>

#include "common/cp932.h"
#include "common/file.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "engines/pieces/engine_texts.h"
#include "engines/pieces/piece_verdict.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/restore/error_list.h"
#include "format/camouflage.h"

namespace vornadel {

namespace {

// The search limit and the camouflage size limit cannot drift apart without this check breaking
// the build.
static_assert(kFirstPieceHeaderSearchBytes == static_cast<uint64_t>(kCamouflageSizeLimit));

// Byte position where the last n UTF-8 characters of text begin (0 when it has fewer).
size_t LastCharactersStart(const std::string& text, size_t n) {
  size_t start = text.size();
  // The loop steps back over continuation bytes (10xxxxxx), so a multibyte character counts once;
  // with "ab" and n = 3 it stops at 0.
  for (size_t k = 0; k < n && start > 0; ++k) {
    --start;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  }
  return start;
}

}  // namespace

FileNameParts NamingPartsFromPath(const std::string& path) {
  FileNameParts parts;
  parts.folder = WithTrailingSeparator(FolderOf(path));
  std::string name = NameOf(path);
  size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  // For example, "data.000" gives base "data", suffix "000" and no extension, while "data001.zip"
  // gives base "data", suffix "001" and extension ".zip".
  if (extension == ".000" || extension == ".aaa") {
    parts.base = base;
    parts.suffix = extension.substr(1);
    parts.extension.clear();
  } else {
    // A name without a dot has an empty extension, and its whole name is the base that the suffix
    // is cut from.
    size_t start = LastCharactersStart(base, 3);
    parts.suffix = base.substr(start);
    parts.base = base.substr(0, start);
    parts.extension = extension;
  }
  return parts;
}

std::string PlaceText(uint16_t flags) {
  bool first = (flags & kFlagFirst) != 0;
  bool last = (flags & kFlagLast) != 0;
  // The combined case is tested first, so a piece flagged both first and last is not reported as
  // only first.
  if (first && last) return "番目(最初＆最後)のファイル";
  if (first) return "番目(最初)のファイル";
  if (last) return "番目(最後)のファイル";
  return "番目のファイル";
}

std::vector<std::string> FirstPieceDetails(const std::string& piece_folder, const Header& header) {
  std::vector<std::string> lines;
  lines.push_back("参照フォルダ : " + piece_folder);
  lines.push_back("ファイル名　 : " + header.source_name.ToUtf8ForDisplay());
  lines.push_back("ファイル容量 : " + GroupDigits(header.source_size) + " Bytes");
  lines.push_back("全分割数　　 : " + GroupDigits(header.piece_count) + " 個");
  lines.push_back("ファイル番号 : " + GroupDigits(header.piece_number) + PlaceText(header.flags));
  // An empty question leaves five lines; a question adds the sixth.
  if (!header.question.empty()) {
    lines.push_back("問題    　　 : " + header.question.ToUtf8ForDisplay());
  }
  return lines;
}

std::string RestoreFileSizeText(std::optional<int64_t> size) {
  if (!size) return "RestoreFileSize : ??? Bytes";
  return "RestoreFileSize : " + GroupDigits(*size) + " Bytes";
}

std::string ProposeTargetFolder(const std::string& piece_path, bool use_default_folder,
                                const std::string& default_folder) {
  std::string folder = use_default_folder ? default_folder : FolderOf(piece_path);
  return WithTrailingSeparator(folder);
}

std::optional<FileNameParts> LostFirstPiece(const std::string& path) {
  // Any entry at the path, a folder included, means the first piece is not lost.
  if (EntryExists(path)) return std::nullopt;
  const FileNameParts parts = NamingPartsFromPath(path);
  // An empty base gives no set name that recovery files could match.
  if (parts.base.empty() || !AnyRecoveryFile(parts.folder, parts.base)) {
    return std::nullopt;
  }
  return parts;
}

namespace {

// A first piece that is lost while recovery files of its set are beside its name: nothing of the
// set is known before they are read.
PieceInspection LostFirstPieceInspection(const std::string& path, const FileNameParts& parts,
                                         bool use_default_folder,
                                         const std::string& default_folder) {
  PieceInspection result;
  result.changed = true;
  result.first_piece_lost = true;
  result.parts = parts;
  result.parts_set = true;
  result.status_text = RestoreFileSizeText(std::nullopt);
  result.target_folder = ProposeTargetFolder(path, use_default_folder, default_folder);
  result.details.assign(std::begin(kLostFirstPieceLines), std::end(kLostFirstPieceLines));
  return result;
}

}  // namespace

PieceInspection InspectFirstPiece(const std::string& path, const Header& reference,
                                  bool use_default_folder, const std::string& default_folder) {
  // A folder at the path fails FileExists and also fails LostFirstPiece, so it returns the
  // unchanged inspection.
  if (!FileExists(path)) {
    if (const std::optional<FileNameParts> lost = LostFirstPiece(path)) {
      return LostFirstPieceInspection(path, *lost, use_default_folder, default_folder);
    }
    PieceInspection unchanged;
    unchanged.header = reference;
    return unchanged;
  }
  PieceInspection result;
  result.header = reference;
  result.changed = true;

  HeaderRead read;
  {
    File file = File::OpenRead(path);
    read = FindHeader(file, result.header, result.header, kFirstPieceHeaderSearchBytes);
  }
  // A header counts as newer either by the read's status or by its own fields, and either case
  // gets the newer-format message instead of the not-a-piece one.
  bool newer = read.status == kHeaderNewerVersion || IsNewerFormatHeader(result.header, read);
  // After a refusal, details stay empty and parts_set stays false, but header keeps whatever the
  // read filled in.
  if (read.status == kHeaderNotFound || newer) {
    result.error = newer ? kNewerFormatText : kNotAPieceText;
    result.status_text = RestoreFileSizeText(std::nullopt);
    return result;
  }

  result.status_text = RestoreFileSizeText(result.header.source_size);
  result.parts = NamingPartsFromPath(path);
  result.parts_set = true;
  // A readable piece with any other number is still described; it only does not start a restore.
  result.first_piece = result.header.piece_number == 1;
  result.target_folder = ProposeTargetFolder(path, use_default_folder, default_folder);
  result.details = FirstPieceDetails(result.parts.folder, result.header);
  return result;
}

}  // namespace vornadel
