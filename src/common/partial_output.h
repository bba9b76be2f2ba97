// What becomes of an output whose writing failed part-way: the report names the file and says
// whether a partial file was left behind.
#pragma once

#include <functional>
#include <string>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/translate.h"

namespace vornadel {

inline constexpr const char* kPartialFileRemoved = N_("書きかけのファイルは削除しました");
inline constexpr const char* kPartialFileLeft = N_("書きかけのファイルが残っています");
// After a whole-file write that failed before its new contents took the name.
inline constexpr const char* kPreviousFileKept = N_("元のファイルはそのままです");
inline constexpr const char* kNothingCreated = N_("ファイルは作成していません");

// Throws an FsError with the error number of cause and the text
// "ファイル <path> の書き込み中: <cause>。<aftermath>" (aftermath translated here).
[[noreturn]] void ThrowWriteFailure(const std::string& path, const FsError& cause,
                                    const std::string& aftermath);

// Removes the file at path when the name still holds the file of that identity (never a file
// that another run put there since, nor a symbolic link). True when it was removed.
bool RemovePartialOutput(const std::string& path, const FileIdentity& identity);

// Fills an output just created with write and closes it. When that fails, the partial file is
// removed (RemovePartialOutput) and an FsError is reported through ThrowWriteFailure, saying
// whether the partial file is gone; other exceptions pass unchanged after the removal.
void WriteAndCloseOutput(File& file, const std::function<void(File&)>& write);

}  // namespace vornadel
