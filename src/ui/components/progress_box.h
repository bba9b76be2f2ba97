// TProgressBoxR, the progress box, and its window TFormProgressR. The progress box is the
// engines' progress sink: Execute opens a new window (one at a time), Progress shows the two
// lines at once, lets pending window events run and tells whether the user has cancelled, Finish
// closes the window. The bar follows the stored position once per RefreshRate.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "common/sinks.h"

class QTimer;

namespace Ui {
class ProgressForm;
}

namespace vornadel {

class TFormProgressR : public QDialog {
  Q_OBJECT

 public:
  explicit TFormProgressR(QWidget* centre_on);
  ~TFormProgressR() override;

  bool running() const { return running_; }
  void SetPosition(int position) { position_ = position; }
  int position() const { return position_; }
  void SetLines(const QString& line1, const QString& line2);
  void SetRange(int minimum, int maximum);
  void SetCancelVisible(bool visible);
  QTimer* timer() const { return timer_; }

  // A timer tick: moves the bar to the stored position and repaints it at once.
  void TimerTick();
  // The cancel button (also Esc): clears the running flag; the window stays until Finish.
  void Btn_CancelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  std::unique_ptr<Ui::ProgressForm> ui_;
  QTimer* timer_;
  QPointer<QWidget> centre_on_;
  bool running_ = false;
  int position_ = 0;
};

class TProgressBoxR : public QObject, public ProgressSink {
  Q_OBJECT

 public:
  // centre_on: the window the progress window is centred on (the main window), may be null.
  explicit TProgressBoxR(QWidget* centre_on = nullptr, QObject* parent = nullptr);
  ~TProgressBoxR() override;

  // Published properties with their defaults.
  int RefreshRate = 1000;  // milliseconds between redraws of the bar
  QString Title;           // empty keeps "処理経過"
  int Min = 0;
  int Max = 100;
  bool CancelBtnVisible = false;

  // ProgressSink. Positions and the maximum are clamped to the 32-bit range of the bar.
  void SetTitle(const std::string& title) override;
  void SetMaximum(int64_t maximum) override;
  void Execute() override;
  bool Progress(int64_t position, const std::string& line1, const std::string& line2) override;
  void Finish() override;
  void Tick(int64_t position) override;

  // The open window, or null.
  TFormProgressR* Form() const { return form_; }
  // Cancels a running operation as the cancel button does (used when the main window closes).
  void Cancel();

 private:
  QPointer<QWidget> centre_on_;
  QPointer<TFormProgressR> form_;
};

}  // namespace vornadel
