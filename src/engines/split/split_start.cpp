/*
 * Runs the checks that a front end makes before starting a split, and fills SplitParams from the
 * password, size and disguise fields. CheckSplitStart makes the target folder only after every
 * name check that can throw, so a refused name leaves nothing on disk.
 */
#include "engines/split/split_start.h"

#include "common/file.h"
#include "common/input_refusals.h"
#include "common/path_text.h"
#include "engines/pieces/camouflage_list.h"
#include "engines/split/split_checks.h"
#include "format/camouflage.h"

namespace vornadel {

StartCheck CheckSplitStart(SplitRequest& request, MessageSink& messages) {
  if (request.source_path.empty() || request.target_folder.empty() || request.base.empty()) {
    return StartCheck::Refuse(kMissingInputText);
  }
  // A folder under the source path is refused the same way as a missing file.
  if (!FileExists(request.source_path) || FolderExists(request.source_path)) {
    return StartCheck::Refuse(kFileNotFoundText);
  }
  // Names that a header or the log cannot hold are refused before the folder is made.
  RefuseUnstorableName(NameOf(request.source_path));
  RefuseUnstorableName(request.base);
  ValidateRecoveryInputs(request.recovery_percent, request.extension);
  if (!MakeTargetFolder(request.target_folder)) return StartCheck::Refuse(kFolderNotMadeText);
  // Without the free-space check, a made folder is enough to go.
  if (!request.check_free_space) return StartCheck::Go();
  return JudgeFreeSpace(FileSizeOrMinusOne(request.source_path), request.target_folder,
                        request.free_space, messages);
}

std::optional<std::string> TakePassword(std::string_view question,
                                        const std::optional<Cp932String>& answer,
                                        SplitParams& params) {
  // An empty question, or an answer given but empty, is refused before the lines are joined. A
  // missing answer is refused only after joining, so a question line that code page 932 cannot
  // hold throws first.
  if (question.empty() || (answer && answer->empty())) return kQuestionMissingText;
  const QuestionText joined = JoinQuestionLines(question);
  if (!answer) return kAnswerNotStorableText;
  if (const char* refusal = QuestionRefusal(joined, *answer)) return refusal;
  params.question = joined.cp932;
  params.answer = *answer;
  return std::nullopt;
}

std::optional<std::string> SplitSizesRefusal(std::string_view bound_a, std::string_view bound_b) {
  if (bound_a.empty() || bound_b.empty()) return kSplitSizeMissingText;
  return std::nullopt;
}

void ChooseDisguise(const std::string& entry, const std::string& camouflage_folder,
                    SplitParams& params) {
  // Choosing no disguise leaves the extension and the image list as they were.
  if (entry == kNoCamouflageEntry) return;
  params.extension = entry;
  params.camouflage_images = CamouflageList(camouflage_folder, entry);
}

}  // namespace vornadel
