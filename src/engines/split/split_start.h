// The start of a split, shared by the Split tab's start button and vornadel-cli split: the checks
// before SplitFile runs, in their order, with the target folder made and the free space judged;
// the password and size fields; and the disguise with its camouflage list. The front ends
// gather their fields, show a refusal their own way and run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/cp932.h"
#include "common/sinks.h"
#include "engines/pieces/start_check.h"
#include "engines/split/split_engine.h"

namespace vornadel {

struct SplitRequest {
  std::string source_path;
  std::string target_folder;  // ends with the separator once CheckSplitStart has run
  std::string base;
  bool check_free_space = false;
  FreeSpaceSource free_space;  // empty: FreeSpace
  // The recovery data asked for (0 none, else 1 … 100) and the disguise entry chosen (an
  // extension, "" or kNoCamouflageEntry for none): a split with recovery files refuses some.
  int recovery_percent = 0;
  std::string extension;
};

// The first checks, in this order: source, target and base given (kMissingInputText); the source
// an existing file (kFileNotFoundText); the source's name and the base storable in a set
// (RefuseUnstorableName throws SplitInputError or EncodingError, before any folder is made); the
// recovery percentage and the disguise it allows (ValidateRecoveryInputs throws SplitInputError,
// before any folder is made); the target folder with its separator appended, made with its missing
// parents when it does not exist (kFolderNotMadeText); when asked, the free space at the target
// against the source's size (kNotEnoughSpaceText, or the "確認" question kSpaceMayRunShortText
// through messages).
StartCheck CheckSplitStart(SplitRequest& request, MessageSink& messages);

// The question and answer of a protected set as typed (question UTF-8, lines broken by "\n" or
// "\r\n"; answer nullopt when code page 932 cannot hold it). Sets params.question and
// params.answer, or returns the refusal: kQuestionMissingText when either is empty,
// kAnswerNotStorableText, kQuestionTooLongText (QuestionRefusal). Throws EncodingError, naming
// the line, for a question line that code page 932 cannot hold.
std::optional<std::string> TakePassword(std::string_view question,
                                        const std::optional<Cp932String>& answer,
                                        SplitParams& params);

// The refusal of a size field left empty (kSplitSizeMissingText), given the fields' texts without
// their surrounding blanks.
std::optional<std::string> SplitSizesRefusal(std::string_view bound_a, std::string_view bound_b);

// The disguise chosen by an extension entry (the Split tab's list, or --ext): none for
// kNoCamouflageEntry; otherwise the extension, and the images of camouflage_folder (ends with
// the separator) that carry it (CamouflageList).
void ChooseDisguise(const std::string& entry, const std::string& camouflage_folder,
                    SplitParams& params);

}  // namespace vornadel
