#include "settings/views/AppIconUnlockCelebration.h"

#include "settings/AppIconRewards.h"
#include "settings/views/StillDropShadowEffect.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace kd {
namespace {

constexpr int kPreviewSide = 76;
constexpr double kGlowRadius = 24;

QString sentence(AppIconStyle style) {
  switch (style) {
    case AppIconStyle::mixtape:
      return "You tried three different shaders.";
    case AppIconStyle::spotlight:
      return "You shared a creation to Vitrinelle.";
    case AppIconStyle::brushedMetal:
      return "You added your first custom icon.";
    case AppIconStyle::liquidGlass:
      return "You imported your own artwork.";
    case AppIconStyle::goldRush:
      return "You shared ten creations to Vitrinelle.";
    case AppIconStyle::brass:
      return "You added a badge effect.";
    case AppIconStyle::marble:
      return "You contributed an icon to the library.";
    case AppIconStyle::wood:
      return "You added a decoration.";
    case AppIconStyle::stone:
      return "You contributed five icons to the library.";
    case AppIconStyle::porcelain:
      return "You saved your first Look.";
    case AppIconStyle::nightShift:
      return "You added a Live Icon.";
    case AppIconStyle::water:
      return "You added a music Live Icon.";
    case AppIconStyle::lightLeather:
      return "You saved a Look with a shader and decoration.";
    case AppIconStyle::prism:
      return "Your Vitrinelle creations received 100 hearts.";
    default:
      return "A new app icon to make your own.";
  }
}

}  // namespace

CelebrationTexts celebrationTexts(const std::vector<AppIconStyle>& icons, bool introductory, bool demo) {
  const std::size_t n = icons.size();
  CelebrationTexts texts;
  if (introductory) {
    texts.title = "You’ve earned Kaleidrop app icons";
  } else if (n < 2) {
    texts.title = "You unlocked " + (n ? QString::fromUtf8(title(icons.front())) : QString());
  } else {
    texts.title = QString("You unlocked %1 app icons").arg(n);
  }
  QString explanation;
  if (demo) {
    explanation = "You tried three different shaders.";
  } else if (introductory) {
    explanation = "Your creations have earned you new app icons for Kaleidrop. Choose one for your Dock.";
  } else if (n == 1) {
    explanation = sentence(icons.front());
  } else {
    explanation = "New app icons for Kaleidrop. Choose a new look for it in your Dock.";
  }
  texts.text = (introductory || n != 1) ? explanation : "A new app icon for Kaleidrop. " + explanation;
  texts.viewButton = n < 2 ? "View app icon" : "View app icons";
  return texts;
}

AppIconUnlockCelebration::AppIconUnlockCelebration(AppIconRewards& rewards, AppIconPreviewServices previews,
                                                   std::function<void()> tryIcon, QWidget* editor)
    : QWidget(editor),
      editor_(editor),
      rewards_(rewards),
      motion_(previews.motion),
      pictures_(previews.pictures),
      previewHolder_(new QWidget(this)),
      preview_(new VelmoraIconPreview(previews, AppIconStyle::mixtape, kPreviewSide, true, previewHolder_)),
      title_(new QLabel(this)),
      text_(new QLabel(this)),
      view_(new QPushButton(this)),
      later_(new QPushButton("Later", this)) {
  setFixedWidth(kWidth);
  setAttribute(Qt::WA_TranslucentBackground);
  previewHolder_->setFixedSize(kPreviewSide, kPreviewSide);
  QFont headline = title_->font();
  headline.setBold(true);
  title_->setFont(headline);
  title_->setWordWrap(true);
  text_->setWordWrap(true);
  text_->setForegroundRole(QPalette::PlaceholderText);
  view_->setDefault(true);
  later_->setFlat(true);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 3, 0, 0);
  buttons->addWidget(view_);
  buttons->addWidget(later_);
  buttons->addStretch();
  auto* words = new QVBoxLayout;
  words->setSpacing(6);
  words->addWidget(title_);
  words->addWidget(text_);
  words->addLayout(buttons);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 20, 20, 20);
  row->setSpacing(16);
  row->addWidget(previewHolder_, 0, Qt::AlignVCenter);
  row->addLayout(words, 1);

  auto* shadow = new StillDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, 51));
  shadow->setBlurRadius(40);
  shadow->setOffset(QPointF(0, 6));
  setGraphicsEffect(shadow);

  revealing_.setStartValue(0.0);
  revealing_.setEndValue(1.0);
  revealing_.setDuration(kRevealMilliseconds);
  revealing_.setEasingCurve(QEasingCurve::OutQuad);
  connect(&revealing_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setReveal(value.toDouble()); });

  connect(view_, &QPushButton::clicked, this, [this, tryIcon = std::move(tryIcon)] {
    rewards_.revealInSettings();
    tryIcon();
  });
  connect(later_, &QPushButton::clicked, &rewards_, &AppIconRewards::dismissCelebration);
  connect(&rewards_, &AppIconRewards::changed, this, &AppIconUnlockCelebration::refresh);
  placing_.setSingleShot(true);
  placing_.setInterval(0);
  connect(&placing_, &QTimer::timeout, this, [this] {
    if (isVisible()) place();
  });
  watch(editor);
  hide();
  refresh();
}

void AppIconUnlockCelebration::refresh() {
  const std::vector<AppIconStyle> icons = rewards_.celebrationIcons();
  if (icons.empty()) {
    revealing_.stop();
    hide();
    return;
  }
  texts_ = celebrationTexts(icons, rewards_.introductory(), rewards_.demo());
  title_->setText(texts_.title);
  text_->setText(texts_.text);
  view_->setText(texts_.viewButton);
  if (icons.front() != preview_->style()) {
    preview_->setStyle(icons.front());
    makeGlow();  // another style may have another outline
  }
  setAccessibleName(texts_.title);
  fitHeight();
  if (isVisible()) {
    place();  // a further unlock only changes the texts, which may take another line
    return;
  }
  follow();
  place();
  // Sized before it shows, so that the preview's first frame is made at the side it shows.
  setReveal(motion_.reduceMotion() ? 1 : 0);
  show();
  raise();
  if (!motion_.reduceMotion()) revealing_.start();
}

void AppIconUnlockCelebration::fitHeight() {
  // A child widget's adjustSize takes its layout's size hint, which wraps the words at a
  // width of the labels' own guessing, not the card's, and can leave a line clipped.
  resize(kWidth, layout()->totalHeightForWidth(kWidth));
}

void AppIconUnlockCelebration::setReveal(double reveal) {
  reveal_ = reveal;
  const int side = qRound(kPreviewSide * (0.8 + 0.2 * reveal));
  preview_->setFixedSize(side, side);
  preview_->move((kPreviewSide - side) / 2, (kPreviewSide - side) / 2);
  QColor accent = palette().color(QPalette::Highlight);
  accent.setAlphaF(float(0.45 + (0.12 - 0.45) * reveal));
  glowColor_ = accent;
  makeGlow();
}

void AppIconUnlockCelebration::makeGlow() {
  const QSize side = preview_->size();
  const int reach = static_cast<int>(std::ceil(kGlowRadius));
  glow_ = castShadow(pictures_.image(preview_->style()), QRectF(QPointF(reach, reach), QSizeF(side)),
                     QRect(QPoint(0, 0), side + QSize(2 * reach, 2 * reach)), {}, glowColor_, kGlowRadius);
  update();
}

QPoint uncoveredSpot(QSize size, const QRect& area, const std::vector<QRect>& controls, int step) {
  const QPoint corner(area.right() + 1 - size.width(), area.bottom() + 1 - size.height());
  // Least covered first, then nearest the corner.
  const auto score = [&](QPoint at) {
    const QRect card(at, size);
    long long covered = 0;
    for (const QRect& control : controls) {
      const QRect both = control.intersected(card);
      if (!both.isEmpty()) covered += static_cast<long long>(both.width()) * both.height();
    }
    const long long dx = corner.x() - at.x();
    const long long dy = corner.y() - at.y();
    return std::pair(covered, dx * dx + dy * dy);
  };
  QPoint best = corner;
  auto bestScore = score(corner);
  for (int y = corner.y(); y >= area.top(); y -= step) {
    for (int x = corner.x(); x >= area.left(); x -= step) {
      const auto here = score(QPoint(x, y));
      if (here < bestScore) {
        best = QPoint(x, y);
        bestScore = here;
      }
    }
  }
  return best;
}

void AppIconUnlockCelebration::place() {
  const QWidget* host = parentWidget();
  // What the user works with stays uncovered where it can: buttons, fields, sliders and
  // the surfaces that take drops (the editor's stage). Scroll bars line the edges, and one
  // partly covered is still reached around the card.
  std::vector<QRect> controls;
  for (const QWidget* child : host->findChildren<QWidget*>()) {
    // Menus and sheets are windows of their own, not on the host's surface.
    if (child == this || isAncestorOf(child) || !child->isVisible() || child->window() != host) continue;
    const bool slider =
        qobject_cast<const QAbstractSlider*>(child) != nullptr && qobject_cast<const QScrollBar*>(child) == nullptr;
    if (qobject_cast<const QAbstractButton*>(child) == nullptr && qobject_cast<const QLineEdit*>(child) == nullptr &&
        qobject_cast<const QComboBox*>(child) == nullptr && qobject_cast<const QAbstractSpinBox*>(child) == nullptr &&
        !slider && !child->acceptDrops()) {
      continue;
    }
    // Only the part its parents show: a control scrolled out of its view is not where it maps to.
    QRect shown(child->mapTo(host, QPoint()), child->size());
    for (const QWidget* around = child->parentWidget(); around != host; around = around->parentWidget()) {
      shown &= QRect(around->mapTo(host, QPoint()), around->size());
    }
    if (!shown.isEmpty()) controls.push_back(shown);
  }
  move(uncoveredSpot(size(), host->rect().marginsRemoved(QMargins(kMargin, kMargin, kMargin, kMargin)), controls));
  raise();
}

void AppIconUnlockCelebration::follow(const QWidget* closing) {
  QWidget* host = editor_;
  for (QWidget* window : editor_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (window != closing && window->isWindow() && window->isVisible() && window->windowModality() != Qt::NonModal) {
      host = window;
    }
  }
  if (host == parentWidget()) return;
  const bool shown = isVisible();
  setParent(host);  // hides the card
  fitHeight();
  place();
  if (shown) {
    show();
    raise();
  }
}

void AppIconUnlockCelebration::watch(QWidget* widget) {
  QList<QWidget*> watched = widget->findChildren<QWidget*>();
  watched << widget;
  for (QWidget* each : watched) {
    if (each != this && !isAncestorOf(each)) each->installEventFilter(this);
  }
}

bool AppIconUnlockCelebration::eventFilter(QObject* watched, QEvent* event) {
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::ChildAdded) {
    // Sheets and the editor's parts are made as the user opens them.
    auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
    if (child != nullptr && child != this) watch(child);
  }
  const bool shownOrHidden = event->type() == QEvent::Show || event->type() == QEvent::Hide;
  if (widget != nullptr && widget != editor_ && widget->isWindow() && shownOrHidden) {
    follow(event->type() == QEvent::Hide ? widget : nullptr);
  }
  // The host's controls are laid out once it shows, and move when it is resized; controls
  // come and go inside it as the user works (a selection's column, a sheet's new content).
  const QWidget* host = parentWidget();
  const bool inHost = widget != nullptr && host != nullptr && widget->window() == host->window() &&
                      (widget == host || host->isAncestorOf(widget));
  if (watched == host && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
  if (inHost && (shownOrHidden || event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
    placing_.start();  // once the change is laid out
  }
  return QWidget::eventFilter(watched, event);
}

void AppIconUnlockCelebration::paintCard(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
  QColor material = palette().color(QPalette::Window);
  material.setAlphaF(0.96f);
  painter.fillPath(card, material);
  painter.setPen(QPen(QColor(255, 255, 255, 41), 1));
  painter.drawPath(card);
}

void AppIconUnlockCelebration::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintCard(painter);
  // The preview's glow, painted here rather than as an effect of the preview: the card's
  // shadow draws the card straight through, and an effect inside it could not paint.
  const int reach = static_cast<int>(std::ceil(kGlowRadius));
  painter.drawImage(previewHolder_->mapTo(this, preview_->pos()) - QPoint(reach, reach), glow_);
}

void AppIconUnlockCelebration::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The card's plate casts its shadow; what it holds does not change its outline.
  QImage outline(size(), QImage::Format_ARGB32_Premultiplied);
  outline.fill(Qt::transparent);
  QPainter painter(&outline);
  paintCard(painter);
  painter.end();
  if (auto* shadow = static_cast<StillDropShadowEffect*>(graphicsEffect())) shadow->setOutline(outline);
}

}  // namespace kd
