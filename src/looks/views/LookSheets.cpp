#include "looks/views/LookSheets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace kd {

LookSheets::LookSheets(LooksModel& model, UserDefaults& defaults, platform::FilePanels& panels, QObject* parent)
    : QObject(parent), model_(model), defaults_(defaults), panels_(panels) {
  // Quitting closes every window, the sheet among them, before the event loop ends.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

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

bool LookSheets::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
    quitting_ = true;
    // A window that refuses to close stops the quit; the program then runs on.
    QTimer::singleShot(0, this, [this] { quitting_ = false; });
  }
  return QObject::eventFilter(watched, event);
}

void LookSheets::dismiss() {
  // Results closed by quitting were on show as the program stopped: they come back.
  if (!quitting_) defaults_.set(kOpenLookResultID, std::string());
  // Hidden, not closed: closing asks the sheet to dismiss itself again.
  if (sheet_) {
    sheet_->hide();
    sheet_->deleteLater();
  }
  sheet_.clear();
  route_.clear();
}

}  // namespace kd
