// The start of a re-split, shared by the Re-split tab's start button and vornadel-cli resplit: the
// checks before ReSplitFile runs, in their order, with the question about another source name,
// the target folder made and the free space judged; and the engine's inputs built from the log
// and the plan. The front ends gather their fields, show a refusal their own way and run.
#pragma once

#include <string>
#include <vector>

#include "common/sinks.h"
#include "engines/pieces/start_check.h"
#include "engines/resplit/resplit_engine.h"
#include "engines/resplit/resplit_plan.h"
#include "format/divide_log_reader.h"
#include "format/log_information.h"

namespace vornadel {

struct ResplitRequest {
  std::string log_path;           // the divide log the plan was chosen from
  std::string source_path;        // the source file to cut the pieces from again
  std::string target_folder;      // ends with the separator once CheckResplitStart has run
  std::string missing_list_path;  // the missing list that chose the plan; empty for none
  LogInfomation log;              // the log as loaded
  std::vector<LogRow> log_rows;   // its "[SplitFiles]" rows
  ResplitPlan plan;               // the pieces to make again
  bool check_free_space = false;
  FreeSpaceSource free_space;  // empty: FreeSpace
};

// The checks, in this order: log, source and target given (kMissingInputText); the source an
// existing file (kResplitNoSourceText); a plan that is not empty (kResplitNothingChosenText); the
// source's size that of the log (kResplitSizeDiffersText); its name (byte for byte in code page
// 932) that of the log, or else the "警告" question kResplitNameDiffersText through messages,
// whose No declines; the target folder with its separator appended, made with its missing
// parents (kFolderNotMadeText); when asked, the free space for the plan's payloads (headers and
// camouflage prefixes are not counted). Throws FsError when the source cannot be opened.
StartCheck CheckResplitStart(ResplitRequest& request, MessageSink& messages);

// The engine's inputs of a checked request: the header template from the log, the plan rows
// sorted, the CRC32 list named after the set's first piece and the camouflage images of
// camouflage_folder (ends with the separator) after the plan's first piece, and the log and the
// missing list as files no output may be. The overwrite question and the CRC32 list mode are the
// front end's.
ReSplitParams ResplitParamsFor(const ResplitRequest& request, const std::string& camouflage_folder);

}  // namespace vornadel
