// One collapsible row of the inspector column: a header with a chevron, the section's
// symbol, the title and a one-line summary of the setting; while open, the section's controls below it on a
// faint plate. The controls are made the first time the row opens and kept while the
// column lives, so reopening a row is cheap and keeps its widgets' own state.
#pragma once

#include "artwork/controls/ControlSymbols.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace kd {

class SectionBody;

class InspectorRow : public QWidget {
  Q_OBJECT
 public:
  using BodyFactory = std::function<QWidget*(QWidget* parent)>;

  InspectorRow(const QString& title, BodyFactory makeBody, QWidget* parent = nullptr);

  QString title() const { return title_; }
  bool isOpen() const { return open_; }
  // Shows the row open or closed; the first opening makes its controls.
  void setOpen(bool open);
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
  QString title_;
  QString summary_;
  BodyFactory makeBody_;
  QAbstractButton* header_;
  QWidget* body_ = nullptr;
  QVBoxLayout* layout_;
  bool open_ = false;
};

}  // namespace kd
