// The looks sheet the editor window shows: one at a time, made afresh for each route,
// closed by the sheet's own "Cancel" or "Close"; and the results of the last batch
// brought back when they were on screen as the program stopped.
#pragma once

#include "looks/views/LookSheet.h"

#include <QObject>
#include <QPointer>

namespace kd {

class LookSheets : public QObject {
  Q_OBJECT
 public:
  // Everything handed in must outlive the object.
  LookSheets(LooksModel& model, UserDefaults& defaults, platform::FilePanels& panels, QObject* parent = nullptr);
  // Takes the sheet on show away with it.
  ~LookSheets() override;

  // Shows the sheet of `route` over `window`, in place of one of another route.
  void open(const LookSheetRoute& route, QWidget* window);
  // With no sheet on show: opens the last batch's results when they were open.
  void reopen(QWidget* window);
  // The sheet on show; null when none is.
  LookSheet* shown() const { return sheet_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void dismiss();

  LooksModel& model_;
  UserDefaults& defaults_;
  platform::FilePanels& panels_;
  QPointer<LookSheet> sheet_;
  std::string route_;
  // While the program quits: the windows it closes were not closed by the user.
  bool quitting_ = false;
};

}  // namespace kd
