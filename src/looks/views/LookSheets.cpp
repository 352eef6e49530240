#include "looks/views/LookSheets.h"

namespace kd {

LookSheets::LookSheets(LooksModel& model, UserDefaults& defaults, platform::FilePanels& panels, QObject* parent)
    : QObject(parent), model_(model), defaults_(defaults), panels_(panels) {}

LookSheets::~LookSheets() { delete sheet_; }

void LookSheets::open(const LookSheetRoute& route, QWidget* window) {
  if (sheet_ && route_ == route.id()) return;
  if (sheet_) {
    sheet_->hide();
    sheet_->deleteLater();
  }
  route_ = route.id();
  sheet_ = new LookSheet(
      model_, defaults_, panels_, route, [this] { dismiss(); }, window);
  sheet_->open();
}

void LookSheets::reopen(QWidget* window) {
  const std::optional<LookBatch> last = model_.lastLookBatch();
  if (sheet_ || !last || defaults_.get(kOpenLookResultID) != lookResultID(last->id)) return;
  open({*last}, window);
}

void LookSheets::dismiss() {
  defaults_.set(kOpenLookResultID, std::string());
  // Hidden, not closed: closing asks the sheet to dismiss itself again.
  if (sheet_) {
    sheet_->hide();
    sheet_->deleteLater();
  }
  sheet_.clear();
  route_.clear();
}

}  // namespace kd
