/*
 * Writes a new output and, when writing or closing throws, deletes the partial file only if the
 * name still holds that same file, then reports an FsError saying whether it was removed.
 */
#include "common/partial_output.h"

#include "common/translate.h"
#include "common/visible_text.h"

namespace vornadel {

void ThrowWriteFailure(const std::string& path, const FsError& cause,
                       const std::string& aftermath) {
  throw FsError(FormatText(N_("ファイル %s の書き込み中: %s。%s"),
                           {QuotedPath(path), cause.what(), Translate(aftermath)}),
                cause.error_number());
}

bool RemovePartialOutput(const std::string& path, const FileIdentity& identity) {
  if (IsSymbolicLink(path) || IdentityOf(path) != identity) return false;
  return DeleteFileQuietly(path);
}

void WriteAndCloseOutput(File& file, const std::function<void(File&)>& write) {
  const FileIdentity identity = file.Identity();
  const std::string path = file.path();
  // Close sits inside the try, so a failing close counts as a failed write and gets the same
  // cleanup.
  try {
    write(file);
    file.Close();
  } catch (const FsError& error) {
    const bool removed = RemovePartialOutput(path, identity);
    ThrowWriteFailure(path, error, removed ? kPartialFileRemoved : kPartialFileLeft);
  } catch (...) {
    // Removal is still tried, but its result is dropped and the original exception is rethrown
    // unchanged.
    RemovePartialOutput(path, identity);
    throw;
  }
}

}  // namespace vornadel
