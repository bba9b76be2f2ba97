/*
 * Draws the engines' progress as one bar line on standard error, rewritten in place with a
 * carriage return and an erase-line code. SetTitle and SetMaximum set up a run, and Execute starts
 * the clock and draws at once. Progress and Tick redraw at most every 100 ms. Finish or ClearLine
 * wipe the line, so other output starts at column zero, and shown_ records whether a bar is on
 * screen.
 */
#include "cli/terminal_progress.h"

#include <algorithm>
#include <cstdio>

#include "cli/interrupt.h"
#include "common/translate.h"

namespace vornadel::cli {
namespace {

constexpr int kBarWidth = 24;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string Fixed1(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// KiB as "12.3 MiB" and the like.
std::string KibText(double kib) {
  if (kib < 1024) return Fixed1(kib) + " KiB";
  if (kib < 1024.0 * 1024) return Fixed1(kib / 1024) + " MiB";
  return Fixed1(kib / (1024.0 * 1024)) + " GiB";
}

std::string Duration(double seconds) {
  // The time is rounded to the nearest second. 3725.4 s gives "1:02:05", and 125 s gives "2:05".
  const long total = static_cast<long>(seconds + 0.5);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

}  // namespace

TerminalProgress::TerminalProgress(bool draw, CountsBytes counts_bytes)
    : draw_(draw), counts_bytes_(std::move(counts_bytes)) {}

void TerminalProgress::SetTitle(const std::string& title) {
  // The title as the engine named it tells the unit; the bar shows it in the user's language.
  title_ = Translate(title);
  // Without a predicate, positions are shown as plain counts.
  bytes_ = counts_bytes_ ? counts_bytes_(title) : false;
}

void TerminalProgress::SetMaximum(int64_t maximum) {
  maximum_ = std::max<int64_t>(maximum, 0);
}

void TerminalProgress::Execute() {
  running_ = true;
  start_ = std::chrono::steady_clock::now();
  last_draw_ = {};
  Draw(0, true);
}

bool TerminalProgress::Progress(int64_t position, const std::string&, const std::string&) {
  // Once Ctrl-C was pressed, false is returned so the engine stops.
  if (Interrupted()) return false;
  Draw(position, false);
  return true;
}

void TerminalProgress::Tick(int64_t position) {
  Draw(position, false);
}

void TerminalProgress::Finish() {
  ClearLine();
  running_ = false;
}

void TerminalProgress::ClearLine() {
  if (shown_) {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
  }
}

std::string TerminalProgress::BarText(int64_t position, double seconds) const {
  // A negative position becomes 0. A position above the maximum is kept for the text, while the
  // fraction is capped at 1.
  position = std::clamp<int64_t>(position, 0, std::max<int64_t>(maximum_, position));
  const double fraction =
      maximum_ > 0 ? std::min(1.0, static_cast<double>(position) / static_cast<double>(maximum_))
                   : 0.0;
  // For example, position 500 of 2000 gives 0.25: 6 '#' and 18 '.', and "25%". A maximum of 0
  // gives an empty bar.
  const int filled = static_cast<int>(fraction * kBarWidth);
  std::string text = title_ + " [" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] ";
  text += std::to_string(static_cast<int>(fraction * 100)) + "%  ";
  if (bytes_) {
    text += KibText(static_cast<double>(position)) + " / " + KibText(static_cast<double>(maximum_));
    // In byte mode positions are KiB, so position over seconds is KiB per second. The rate appears
    // only after 0.2 s.
    if (seconds > 0.2) text += "  " + KibText(static_cast<double>(position) / seconds) + "/s";
  } else {
    text += std::to_string(position) + " / " + std::to_string(maximum_);
  }
  // Time left assumes a steady rate: at 10 s with 500 of 2000 it is 10 × 1500 / 500 = 30 s, shown
  // as "0:30 left". Otherwise the elapsed time is shown.
  if (seconds > 0.5 && position > 0 && position < maximum_) {
    const double left =
        seconds * static_cast<double>(maximum_ - position) / static_cast<double>(position);
    text += "  " + Duration(left) + " left";
  } else {
    text += "  " + Duration(seconds);
  }
  return text;
}

void TerminalProgress::Draw(int64_t position, bool force) {
  if (!draw_ || !running_) return;
  const auto now = std::chrono::steady_clock::now();
  // Execute forces a draw; every other call is skipped when the last draw was under 100 ms ago.
  if (!force && now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const std::string text = "\r\033[K" + BarText(position, seconds);
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  shown_ = true;
}

}  // namespace vornadel::cli
