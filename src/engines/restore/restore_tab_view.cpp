/*
 * Works out the Restore tab's buttons and details list from its file field. After a piece
 * inspection it sets only the start button. For a ".err" path that exists, it loads the list, lets
 * the list's head override the folder, source name, size and piece count, and enables save instead
 * of start. SetErrorListFolder then rewrites the first details line with the folder the tab
 * settled on.
 */
#include "engines/restore/restore_tab_view.h"

#include "common/file.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "engines/restore/error_list.h"
#include "engines/restore/first_piece.h"

namespace vornadel {

namespace {

constexpr const char* kNoErrorFilesText = N_("エラーファイルはありません");

}  // namespace

RestoreTabButtons ButtonsAfterPiece(const PieceInspection& inspection) {
  RestoreTabButtons buttons;
  // A lost first piece is restored from the recovery files beside its name.
  buttons.start = inspection.first_piece || inspection.first_piece_lost;
  return buttons;
}

ErrorListInspection InspectErrorList(const std::string& path,
                                     const std::vector<std::string>& details,
                                     const Header& reference, const FileNameParts& parts) {
  ErrorListInspection result;
  result.details = details;
  result.header = reference;
  result.parts = parts;
  if (FileExists(path)) {
    std::vector<std::string> lines = LoadErrorList(path);
    ErrorListHead head = ReadErrorListHead(lines);
    result.loaded = true;
    result.details = std::move(lines);
    // Start and save change only for a loaded list; without a file they keep their defaults.
    result.buttons.start = false;
    result.buttons.save = true;
    if (head.folder) {
      result.folder = head.folder;
      result.parts.folder = *head.folder;
    }
    if (head.source_name) result.header.source_name = *head.source_name;
    if (head.source_size) result.header.source_size = *head.source_size;
    if (head.piece_count) result.header.piece_count = *head.piece_count;
  }
  // Computed from whichever details survive, so a missing file lets the previous list decide.
  result.buttons.recheck = HasErrorListRows(result.details);
  if (!result.buttons.recheck) result.information = kNoErrorFilesText;
  return result;
}

void SetErrorListFolder(std::vector<std::string>& details, FileNameParts& parts,
                        const std::string& folder) {
  std::string with_separator = WithTrailingSeparator(folder);
  parts.folder = with_separator;
  std::string line = "参照フォルダ : " + with_separator;
  if (details.empty()) {
    details.push_back(line);
  } else {
    details[0] = line;
  }
}

bool IsErrorListPath(const std::string& path) {
  std::string name = NameOf(path);
  size_t dot = name.rfind('.');
  // Only the last dot counts: "a.b.err" matches, "a.err.txt" and "a.ERR" do not.
  return dot != std::string::npos && name.substr(dot) == ".err";
}

}  // namespace vornadel
