// One collapsible row of the inspector column: a header with a chevron, the section's
// symbol, the title and a one-line summary of the setting; while open, the section's controls below it on a
// faint plate. The controls are made the first time the row opens and kept while the
// column lives, so reopening a row is cheap and keeps its widgets' own state. A row
// opened or closed by a tap unfolds on a short spring; otherwise it changes at once.
#pragma once

#include "artwork/controls/symbols/ControlSymbols.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace kd {

class SectionBody;

class InspectorRow : public QWidget {
  Q_OBJECT
 public:
  using BodyFactory = std::function<QWidget*(QWidget* parent)>;
  // Runs `run` once `seconds` have passed on the editor's clock.
  using Wait = std::function<void(double seconds, std::function<void()> run)>;

  InspectorRow(const QString& title, BodyFactory makeBody, QWidget* parent = nullptr);

  QString title() const { return title_; }
  bool isOpen() const { return open_; }
  // Shows the row open or closed at once; the first opening makes its controls. A row
  // already on its way to that state keeps moving.
  void setOpen(bool open);
  // Opens or closes the row on a critically damped spring of 0.2 s, a frame every
  // sixtieth of a second of `wait`.
  void animateOpen(bool open, const Wait& wait);
  // How much of the controls shows: 0 closed, 1 open.
  double shownFraction() const { return shown_; }
  void setSummary(const QString& summary);
  QString summary() const { return summary_; }
  // The symbol before the title, in the accent colour while open; none leaves its place
  // empty so that the titles stay aligned.
  void setSymbol(std::optional<ControlSymbol> symbol);
  std::optional<ControlSymbol> symbol() const;
  QAbstractButton* header() const { return header_; }
  // The controls; null until the row has been open once.
  QWidget* body() const { return body_; }
  // Forgets the controls; an open row makes them again at once.
  void dropBody();

 signals:
  // The user pressed the header.
  void headerPressed();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void makeBody();
  // Sets the open state and the header, and makes the controls for an opening.
  void switchTo(bool open);
  // Shows `fraction` of the controls; at 0 they hide.
  void showFraction(double fraction);
  // Waits for the next frame of spring `run`; a newer spring stops the older frames.
  void step(const Wait& wait, int run);

  QString title_;
  QString summary_;
  BodyFactory makeBody_;
  QAbstractButton* header_;
  QWidget* body_ = nullptr;
  // Holds the controls at their full height and shows the part that has unfolded.
  QWidget* fold_;
  bool open_ = false;
  double shown_ = 0;
  // The spring's speed, in fractions a second.
  double speed_ = 0;
  // Moves with every new spring, so that the frames of an older one stop.
  int springRun_ = 0;
};

}  // namespace kd
