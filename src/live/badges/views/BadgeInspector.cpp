#include "live/badges/views/BadgeInspector.h"

#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/SecondaryCaption.h"
#include "dock/overlay/DockBadge.h"
#include "json/EnumCases.h"
#include "live/badges/views/BadgeSwatch.h"
#include "live/badges/views/Stepper.h"
#include "platform/MotionPreferences.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace kd {

// A cell of the effect grid: the swatch above the effect's name on a faint rounded
// plate, ringed in the accent colour while its effect is the chosen one.
class BadgeInspector::Cell : public QAbstractButton {
 public:
  Cell(BadgeEffect effect, BadgeSwatch* swatch, std::function<void(bool)> hovered, QWidget* parent)
      : QAbstractButton(parent), hovered_(std::move(hovered)) {
    const QString name = QString::fromUtf8(rawValue(effect).data(), static_cast<qsizetype>(rawValue(effect).size()));
    setCheckable(true);
    setAccessibleName(name);
    setText(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(1);
    swatch->setParent(this);
    layout->addWidget(swatch);
    auto* label = new QLabel(name, this);
    label->setFont(captionFont(label->font()));
    label->setAlignment(Qt::AlignHCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
  }

  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor plate = palette().color(QPalette::WindowText);
    plate.setAlphaF(0.045f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, plate);
    if (isChecked()) {
      // Stroked inside the border.
      painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
      painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }
  }
  void enterEvent(QEnterEvent* event) override {
    hovered_(true);
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    hovered_(false);
    QAbstractButton::leaveEvent(event);
  }

 private:
  std::function<void(bool)> hovered_;
};

BadgeInspector::BadgeInspector(Binding<BadgeOptions> options, std::optional<std::int64_t> sampleCount,
                               std::function<void()> preview, dock::DockBadgeAlignment& alignment,
                               platform::MotionPreferences& motion, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      preview_(std::move(preview)),
      alignment_(alignment),
      motion_(motion),
      now_([] { return QDateTime::currentDateTimeUtc(); }),
      controls_(new QWidget(this)),
      thresholdField_(new QLineEdit(controls_)),
      thresholdStepper_(
          new Stepper(QStringLiteral("Unread threshold"), 1, std::numeric_limits<std::int64_t>::max(), controls_)),
      trigger_(new QComboBox(controls_)),
      previewButton_(new QPushButton(controls_)),
      alignmentLabel_(new QLabel(controls_)),
      alignmentStepper_(new Stepper(QString(), -12, 12, controls_)),
      grows_(new QCheckBox(QStringLiteral("Stronger effect as the count rises"), controls_)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  int index = 0;
  for (const auto& effectCase : kBadgeEffectCases) {
    const BadgeEffect effect = effectCase.value;
    auto* swatch = new BadgeSwatch(effect);
    auto* cell = new Cell(
        effect, swatch,
        [this, effect](bool inside) {
          if (inside) {
            setHover(effect);
          } else {
            leave(effect);
          }
        },
        this);
    connect(cell, &QAbstractButton::clicked, this, [this, effect] {
      BadgeOptions next = options_.get();
      next.effect = effect;
      write(next);
    });
    cells_[effect] = cell;
    swatches_[effect] = swatch;
    grid->addWidget(cell, index / 3, index % 3);
    ++index;
  }
  for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
  column->addLayout(grid);

  if (sampleCount) {
    example_ =
        secondaryCaption(QStringLiteral("Example badge: ") + QLocale().toString(static_cast<qlonglong>(*sampleCount)) +
                             QStringLiteral(" unread"),
                         this);
    column->addWidget(example_);
  }

  auto* controls = new QVBoxLayout(controls_);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(10);

  auto* threshold = new QHBoxLayout;
  threshold->addWidget(new QLabel(QStringLiteral("Start at"), controls_));
  thresholdField_->setPlaceholderText(QStringLiteral("Unread threshold"));
  thresholdField_->setAccessibleName(QStringLiteral("Unread threshold"));
  thresholdField_->setFixedWidth(66);
  threshold->addWidget(thresholdField_);
  threshold->addWidget(thresholdStepper_);
  threshold->addWidget(secondaryCaption(QStringLiteral("unread"), controls_));
  threshold->addStretch();
  controls->addLayout(threshold);
  connect(thresholdField_, &QLineEdit::editingFinished, this, [this] {
    bool ok = false;
    const qlonglong typed = QLocale().toLongLong(thresholdField_->text(), &ok);
    BadgeOptions next = options_.get();
    if (!ok || typed == next.threshold) {
      // Text that is no whole number puts the stored threshold back in the field.
      refresh();
      return;
    }
    next.threshold = typed;
    write(next);
  });
  connect(thresholdStepper_, &Stepper::stepped, this, [this](std::int64_t value) {
    BadgeOptions next = options_.get();
    next.threshold = value;
    write(next);
  });

  auto* triggerRow = new QHBoxLayout;
  auto* triggerTitle = new QLabel(QStringLiteral("Trigger"), controls_);
  triggerTitle->setBuddy(trigger_);
  trigger_->setAccessibleName(QStringLiteral("Trigger"));
  for (const auto& triggerCase : kBadgeTriggerCases) {
    trigger_->addItem(QString::fromUtf8(triggerCase.raw.data(), static_cast<qsizetype>(triggerCase.raw.size())),
                      static_cast<int>(triggerCase.value));
  }
  triggerRow->addWidget(triggerTitle);
  triggerRow->addWidget(trigger_);
  triggerRow->addStretch();
  controls->addLayout(triggerRow);
  connect(trigger_, &QComboBox::activated, this, [this](int row) {
    BadgeOptions next = options_.get();
    // Stored even when it is the effect's own default.
    next.trigger = static_cast<BadgeTrigger>(trigger_->itemData(row).toInt());
    write(next);
  });

  controls->addWidget(previewButton_, 0, Qt::AlignLeft);
  connect(previewButton_, &QPushButton::clicked, this, [this] {
    if (preview_) preview_();
  });

  auto* alignmentRow = new QHBoxLayout;
  alignmentRow->addWidget(alignmentLabel_);
  alignmentRow->addWidget(alignmentStepper_);
  alignmentRow->addStretch();
  const QString tip = QStringLiteral("Move badge effects up or down for all apps on this computer.");
  alignmentLabel_->setToolTip(tip);
  alignmentStepper_->setToolTip(tip);
  controls->addLayout(alignmentRow);
  connect(alignmentStepper_, &Stepper::stepped, this,
          [this](std::int64_t value) { alignment_.setPoints(static_cast<int>(value)); });
  connect(&alignment_, &dock::DockBadgeAlignment::pointsChanged, this, &BadgeInspector::showAlignment);

  controls->addWidget(grows_);
  connect(grows_, &QCheckBox::clicked, this, [this](bool on) {
    BadgeOptions next = options_.get();
    next.growsWithCount = on;
    write(next);
  });
  column->addWidget(controls_);
  column->addStretch();

  timer_.setInterval(50);
  connect(&timer_, &QTimer::timeout, this, &BadgeInspector::tick);
  motionChanged_ = motion_.onChange([this] { refresh(); });
  showAlignment(alignment_.points());
  refresh();
}

BadgeInspector::~BadgeInspector() {
  // The field loses its focus as it goes, which must not write into a half-destroyed panel.
  thresholdField_->disconnect(this);
}

void BadgeInspector::refresh() {
  const BadgeOptions options = options_.get();
  for (const auto& [effect, cell] : cells_) cell->setChecked(effect == options.effect);
  controls_->setVisible(options.effect != BadgeEffect::off);
  if (!thresholdField_->hasFocus()) {
    thresholdField_->setText(QLocale().toString(static_cast<qlonglong>(options.threshold)));
  }
  thresholdStepper_->setValue(options.threshold);
  const BadgeTrigger active = options.activeTrigger();
  trigger_->setCurrentIndex(trigger_->findData(static_cast<int>(active)));
  previewButton_->setText(active == BadgeTrigger::increase ? QStringLiteral("Preview badge increase")
                                                           : QStringLiteral("Preview badge effect"));
  grows_->setChecked(options.growsWithCount.value_or(true));
  updateTimer();
  tick();
}

void BadgeInspector::setNow(std::function<QDateTime()> now) {
  now_ = std::move(now);
  tick();
}

bool BadgeInspector::animates(BadgeEffect effect) const {
  return swatchAnimates(effect, options_.get().effect == effect, hover_ == effect, motion_.reduceMotion());
}

void BadgeInspector::tick() {
  const bool reduce = motion_.reduceMotion();
  const double time = swatchTime(now_(), reduce);
  // A paused swatch keeps the frame it stopped on, but Reduce Motion stills them all.
  for (const auto& [effect, swatch] : swatches_) {
    if (reduce || animates(effect)) swatch->setTime(time);
  }
}

void BadgeInspector::write(const BadgeOptions& options) {
  options_.set(options);
  refresh();
}

void BadgeInspector::setHover(std::optional<BadgeEffect> hover) {
  hover_ = hover;
  updateTimer();
  tick();
}

void BadgeInspector::leave(BadgeEffect effect) {
  // The next cell's enter may have come first.
  if (hover_ == effect) setHover(std::nullopt);
}

void BadgeInspector::showAlignment(int points) {
  alignmentLabel_->setText(alignmentText(points));
  alignmentStepper_->setAccessibleName(alignmentText(points));
  alignmentStepper_->setValue(points);
}

void BadgeInspector::updateTimer() {
  bool any = false;
  for (const auto& entry : swatches_) any = any || animates(entry.first);
  if (any) {
    if (!timer_.isActive()) timer_.start();
  } else {
    timer_.stop();
  }
}

QString BadgeInspector::alignmentText(int points) {
  const QString prefix = QStringLiteral("Dock alignment: ");
  if (points == 0) return prefix + QStringLiteral("Default");
  return prefix + QString::number(std::abs(points)) + QStringLiteral(" pt ") +
         (points < 0 ? QStringLiteral("up") : QStringLiteral("down"));
}

}  // namespace kd
