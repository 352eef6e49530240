// The small glyph inside a choice tile, in the text colour: a symbol with an optional meter bar below
// it, or, for a countdown form, a picture of that form (a dial, the time "2d", or both).
#pragma once

#include "artwork/controls/symbols/ControlSymbols.h"
#include "artwork/records/UsageDisplay.h"

#include <QWidget>

#include <optional>

namespace kd {

class StudioGlyph : public QWidget {
 public:
  // `meter`: a short bar under the symbol, for the choices that show a level.
  StudioGlyph(ControlSymbol symbol, bool meter, QWidget* parent = nullptr);
  // The picture of a countdown form; `off` draws the plain dial.
  explicit StudioGlyph(CountdownMode countdown, QWidget* parent = nullptr);

  ControlSymbol symbol() const { return symbol_; }
  bool hasMeter() const { return meter_; }
  std::optional<CountdownMode> countdown() const { return countdown_; }

  QSize sizeHint() const override { return {24, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ControlSymbol symbol_;
  bool meter_ = false;
  std::optional<CountdownMode> countdown_;
};

}  // namespace kd
