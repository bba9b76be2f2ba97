// A file field whose change handler reads the file it names (the Restore tab's first piece, the
// Re-split tab's divide log and missing list). A path put into the field by the program (browse,
// drop, a file handed to the program at start) is handled at once; a path the user types is
// handled only once typing pauses, so that the names it passes through on the way ("movie.avi"
// on the way to "movie.avi.000") are never opened and no message box takes the keys that follow.
#pragma once

#include <QObject>
#include <functional>

class QLineEdit;
class QTimer;

namespace vornadel {

// How long typing must pause before a typed path is handled.
inline constexpr int kTypingPauseMs = 600;

class TypingPause : public QObject {
  Q_OBJECT

 public:
  // handler runs for every change of edit's text: at once for a text the program set, after a
  // pause of pause_ms for typed text, and at once when the field loses the focus or Return is
  // pressed with a typed text still waiting.
  TypingPause(QLineEdit* edit, std::function<void()> handler, int pause_ms = kTypingPauseMs);

  // True while a typed text waits for the pause.
  bool Pending() const;
  // Runs the handler now for a typed text that waits (a start button calls this first, so that
  // it never works from what the field held before the last keys).
  void Flush();

 private:
  void TextChanged();

  QLineEdit* edit_;
  QTimer* timer_;
  std::function<void()> handler_;
};

}  // namespace vornadel
