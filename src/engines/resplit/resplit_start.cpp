#include "engines/resplit/resplit_start.h"

#include <optional>

#include "common/file.h"
#include "common/input_refusals.h"
#include "common/path_text.h"
#include "engines/pieces/camouflage_list.h"
#include "engines/resplit/resplit_inputs.h"

namespace vornadel {

namespace {

// The source against the log: its size, from the opened file, then its name without its folder,
// byte for byte; another name is only a question.
StartCheck CheckSourceAgainstLog(const ResplitRequest& request, MessageSink& messages) {
  const int64_t size = static_cast<int64_t>(File::OpenRead(request.source_path).Size());
  if (size != request.log.FileSize) return StartCheck::Refuse(kResplitSizeDiffersText);
  const std::optional<Cp932String> name = Cp932String::FromUtf8(NameOf(request.source_path));
  if (name && *name == request.log.FileName) return StartCheck::Go();
  return AskWarning(messages, kResplitNameDiffersText) ? StartCheck::Go() : StartCheck::Declined();
}

}  // namespace

StartCheck CheckResplitStart(ResplitRequest& request, MessageSink& messages) {
  if (request.log_path.empty() || request.source_path.empty() || request.target_folder.empty()) {
    return StartCheck::Refuse(kMissingInputText);
  }
  if (!FileExists(request.source_path)) return StartCheck::Refuse(kResplitNoSourceText);
  if (request.plan.empty()) return StartCheck::Refuse(kResplitNothingChosenText);
  if (StartCheck source = CheckSourceAgainstLog(request, messages); !source.go) return source;
  if (!MakeTargetFolder(request.target_folder)) return StartCheck::Refuse(kFolderNotMadeText);
  if (!request.check_free_space) return StartCheck::Go();
  return JudgeFreeSpace(PlannedPayloadBytes(request.plan.PlanRows()), request.target_folder,
                        request.free_space, messages);
}

ReSplitParams ResplitParamsFor(const ResplitRequest& request,
                               const std::string& camouflage_folder) {
  ReSplitParams params;
  params.source_path = request.source_path;
  params.target_folder = request.target_folder;
  params.header_template = HeaderTemplate(request.log, request.log_rows.size());
  params.log = request.log;
  params.plan = SortedPlanRows(request.plan.PlanRows());
  // The list is named after the set's first piece, the images after the plan's first piece.
  params.crc32_list_name = Crc32ListNameOfSet(request.log_rows.front().piece_name);
  const std::string extension = PieceExtension(request.plan.rows().front().piece_name);
  if (!extension.empty()) params.images = CamouflageList(camouflage_folder, extension);
  // The log and the missing list are never written over by a piece of the plan.
  params.plan_files = {request.log_path};
  if (!request.missing_list_path.empty()) params.plan_files.push_back(request.missing_list_path);
  return params;
}

}  // namespace vornadel
