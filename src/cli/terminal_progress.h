// The progress box on a terminal: a bar on standard error with the position, the rate and the
// time left, drawn only when standard error is a terminal. Progress returns false once Ctrl-C
// was pressed, so the engine stops as after the window's cancel button.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "common/sinks.h"

namespace vornadel::cli {

class TerminalProgress : public ProgressSink {
 public:
  // counts_bytes tells, from a run's title, whether its positions are KiB (split, restore) or
  // counts of pieces and files (check, re-split, CRC32 list, distribution).
  using CountsBytes = std::function<bool(const std::string& title)>;
  TerminalProgress(bool draw, CountsBytes counts_bytes);

  void SetTitle(const std::string& title) override;
  void SetMaximum(int64_t maximum) override;
  void Execute() override;
  bool Progress(int64_t position, const std::string& line1, const std::string& line2) override;
  void Finish() override;
  void Tick(int64_t position) override;

  // Clears the bar before another line is written to the terminal.
  void ClearLine();

  // The bar's text for a position (pure; exposed for the drawing only).
  std::string BarText(int64_t position, double seconds) const;

 private:
  void Draw(int64_t position, bool force);

  bool draw_;
  CountsBytes counts_bytes_;
  std::string title_;
  bool bytes_ = false;
  int64_t maximum_ = 0;
  bool running_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_{};
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace vornadel::cli
