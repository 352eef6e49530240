/*
 * Paint events drive the unfolding: the first animated paint records its time in shown_, later
 * ones measure the elapsed time from it, and each paint starts or stops the frame timer itself.
 * The timer merely asks for another paint. A still mark skips the clock and draws its petals in
 * place.
 */
#include "artwork/controls/StudioMark.h"

#include "artwork/compositor/EaseOut.h"
#include "artwork/controls/symbols/StudioMarkDrawing.h"

#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>

namespace kd {
namespace {

// The mark is ornament: assistive technologies pass over it.
class HiddenStudioMark : public QAccessibleWidget {
 public:
  explicit HiddenStudioMark(QWidget* mark) : QAccessibleWidget(mark, QAccessible::NoRole) {}
  QAccessible::State state() const override {
    QAccessible::State hidden = QAccessibleWidget::state();
    hidden.invisible = true;
    return hidden;
  }
};

QAccessibleInterface* hiddenStudioMark(const QString&, QObject* object) {
  auto* mark = qobject_cast<StudioMark*>(object);
  // Null for an object of another class leaves it to Qt's other accessibility factories.
  return mark ? new HiddenStudioMark(mark) : nullptr;
}

}  // namespace

StudioMark::StudioMark(bool animated, std::function<bool()> reduceMotion, std::function<double()> now, QWidget* parent)
    : QWidget(parent), animated_(animated), reduceMotion_(std::move(reduceMotion)), now_(std::move(now)) {
  // A local static is initialised once per process, so the first mark installs the factory and
  // later ones skip it.
  static const bool factory = [] {
    QAccessible::installFactory(hiddenStudioMark);
    return true;
  }();
  (void)factory;
  setAttribute(Qt::WA_TranslucentBackground);
  frames_.setInterval(1000 / 60);
  connect(&frames_, &QTimer::timeout, this, [this] { update(); });
}

double StudioMark::petalProgress(int i, double elapsed) { return easeOut((elapsed - kPetalDelay * i) / kPetalSeconds); }

// Without a clock there is nothing to animate by, so the mark is still. An empty reduceMotion_ is
// not called and counts as motion allowed.
bool StudioMark::still() const { return !animated_ || (reduceMotion_ && reduceMotion_()) || !now_; }

void StudioMark::paintEvent(QPaintEvent*) {
  const bool still = this->still();
  double elapsed = 0;
  if (!still) {
    const double now = now_();
    // Counting from the first animated paint, not from construction, keeps the unfolding from
    // running out unseen.
    if (!shown_) shown_ = now;
    elapsed = now - *shown_;
  }
  // The last petal ends the animation: with eight petals that is 0.05 × 7 + 0.26 = 0.61 seconds.
  const bool done = still || elapsed >= kPetalDelay * (kPetals - 1) + kPetalSeconds;
  if (done) {
    frames_.stop();
  } else if (!frames_.isActive()) {
    frames_.start();
  }
  QPainter painter(this);
  drawStudioMark(painter, std::min(width(), height()), palette().color(QPalette::WindowText),
                 [&](int i) { return done ? 1.0 : petalProgress(i, elapsed); });
}

}  // namespace kd
