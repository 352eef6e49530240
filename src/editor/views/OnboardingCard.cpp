/*
 * Draws a clickable card with a picture strip above a title and a wrapped description, in one of
 * two forms chosen at construction. The live form paints two frame sequences picked by elapsed
 * time, with a timer that merely asks for repaints. The other paints the program's icon and an
 * arrow, and leaves the decorated icon to child widgets laid over the second slot. Frames and the
 * gold scene are shared between cards through weak pointers, so they last while something still
 * holds them. Hovering lifts the card, repainted by a second timer until the movement ends.
 */
#include "editor/views/OnboardingCard.h"

#include "decorations/views/DressUpPreview.h"
#include "editor/CardMotion.h"
#include "editor/views/AddLiveIconTitle.h"
#include "platform/MediaTime.h"
#include "shaders/render/ShaderEngine.h"
#include "shaders/views/IconShaderPreview.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kd {

namespace {

// slot(), heightForWidth() and paintEvent() all build on this height, so a change moves the
// pictures, the text and the card's size together.
constexpr double kStripHeight = 128;
constexpr double kSlot = 78;
constexpr double kPadding = 16;
constexpr double kRadius = 14;

// The arrow's width between the two slots, with a gap of 8 on either side.
constexpr double kArrow = 20;

// Without the program's artwork: a plain tile with a drop, in the program's colours.
QImage paintedIcon() {
  // Twice the slot's 78 in each direction, so drawFitted() scales it down by half at a device
  // pixel ratio of 1.
  QImage image(156, 156, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF tile(10, 10, 136, 136);
  QPainterPath shape;
  shape.addRoundedRect(tile, 32, 32);
  QLinearGradient fill(tile.topLeft(), tile.bottomRight());
  fill.setColorAt(0, QColor(120, 170, 255));
  fill.setColorAt(1, QColor(90, 70, 220));
  p.fillPath(shape, fill);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 220));
  const QPointF c = tile.center();
  p.drawPolygon(QPolygonF{QPointF(c.x(), c.y() - 34), QPointF(c.x() + 22, c.y() + 8), QPointF(c.x(), c.y() + 30),
                          QPointF(c.x() - 22, c.y() + 8)});
  return image;
}

// The strand of lights over the card's icon: coloured bulbs that blink, draped over
// the right corner.
DressUp cardLights() {
  DressUp lights;
  lights.lights = true;
  lights.eyes = false;
  lights.palette = LightPalette::colored;
  lights.lightPattern = LightPattern::blink;
  lights.expression = EyeStyle::googly;
  lights.drape = LightDrape::corner;
  lights.hangingSide = HangingSide::right;
  lights.bulbSize = 0.78;
  lights.bulbSpacing = 0.72;
  lights.slack = 0.18;
  lights.hanging = 0;
  lights.motion = ShaderMotion::always;
  return lights;
}

// `image` fitted into `slot` with its aspect kept.
void drawFitted(QPainter& p, const QRectF& slot, const QImage& image) {
  // A picture that failed to load leaves its slot empty.
  if (image.isNull()) return;
  // An image of 200 by 100 in a slot of 78 becomes 78 by 39, with 19.5 free above and below.
  const QSizeF fitted = QSizeF(image.size()).scaled(slot.size(), Qt::KeepAspectRatio);
  p.drawImage(QRectF(slot.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
}

// The frames `shown` still points to, else those at `path` decoded again.
std::shared_ptr<const std::vector<QImage>> sharedFrames(std::weak_ptr<const std::vector<QImage>>& shown,
                                                        const QString& path, bool everySecond) {
  // A file without readable frames still gives a vector, an empty one, so it isn't read again
  // while a card holds that vector.
  if (std::shared_ptr<const std::vector<QImage>> frames = shown.lock()) return frames;
  auto frames = std::make_shared<const std::vector<QImage>>(OnboardingCard::decodeFrames(path, everySecond));
  // Kept weakly: the caller's pointer is what keeps the frames in memory, and after the last one
  // goes they are decoded anew.
  shown = frames;
  return frames;
}

}  // namespace

OnboardingCard::OnboardingCard(const QString& detail, bool live, std::function<bool()> reduceMotion,
                               const OnboardingSamples& samples, QWidget* parent, std::function<double()> now)
    : QAbstractButton(parent),
      detail_(detail),
      live_(live),
      reduceMotion_(std::move(reduceMotion)),
      now_(now ? std::move(now) : [] { return platform::mediaTime(); }) {
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(live ? "Add a Live Icon" : "Change an app icon");
  setAccessibleDescription(detail);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setMouseTracking(true);
  // The zero point for both the strips' frames and the shine on the live title.
  started_.start();
  // Whole-number division gives 62 ms, a little shorter than the 67 ms a frame lasts in the faster
  // strip at 15 a second.
  frames_.setInterval(1000 / 16);
  connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  lifting_.setInterval(1000 / 60);
  connect(&lifting_, &QTimer::timeout, this, [this] {
    // The repaint follows even when the timer stops, so the last one shows the card at its final
    // scale.
    if (!lift_.moving(now_())) lifting_.stop();
    update();
  });
  if (live_) {
    recordFrames_ = recordFrames();
    usageFrames_ = usageFrames();
  } else {
    // goldScene() gives null without samples.shaders, so the dereference below has something to
    // point to.
    if (const std::shared_ptr<IconShaderScene> scene = goldScene(samples)) {
      // The view shows the scene's still while motion is reduced.
      gold_ = new IconShaderPreview(scene, *samples.shaders, this);
      // Clicks and hovering over the icon have to reach the card, which is the button.
      gold_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The lights' time callback keeps this pointer and not a copy of the clock, so the clock has
    // to outlive the lights. Without shaders they run on the platform's media time.
    const platform::Clock* clock = samples.shaders ? &samples.shaders->clock : nullptr;
    // Made after gold_, the lights are the later sibling and so stack above it.
    lights_ = new DressUpPreview(DressUpArtwork(cardLights(), samples.bundleIdentifier, ownIcon(), QImage(), true),
                                 {.pointer = [] { return QPointF(); },
                                  .now = [clock] { return clock ? clock->mediaTime() : platform::mediaTime(); },
                                  .reduceMotion = [this] { return this->reduceMotion(); },
                                  .lowPowerMode = [] { return false; },
                                  .onBattery = [] { return false; }},
                                 this);
    lights_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

// Gives an empty vector when the reader reports no images. A frame that can't be decoded ends the
// reading, and the ones before it are kept.
std::vector<QImage> OnboardingCard::decodeFrames(const QString& path, bool everySecond) {
  QImageReader reader(path);
  const int count = reader.imageCount();
  std::vector<QImage> all;
  // Read in order: not every reader jumps to a frame.
  for (int index = 0; index < count; ++index) {
    QImage frame = reader.read();
    if (frame.isNull()) break;
    all.push_back(std::move(frame));
  }
  if (!everySecond) return all;
  std::vector<QImage> kept;
  // Thinning comes after all frames are decoded, because they have to be read in order. Copying a
  // QImage shares its pixels, and those of the dropped frames are freed with `all`.
  for (const int index : evenFrames(static_cast<int>(all.size()))) kept.push_back(all[static_cast<std::size_t>(index)]);
  return kept;
}

// The static pointer belongs to this one strip; usageFrames() has its own, so the two sequences
// can't be mixed up.
std::shared_ptr<const std::vector<QImage>> OnboardingCard::recordFrames() {
  static std::weak_ptr<const std::vector<QImage>> shown;
  return sharedFrames(shown, ":/Onboarding/sunset-record-spin.webp", false);
}

std::shared_ptr<const std::vector<QImage>> OnboardingCard::usageFrames() {
  static std::weak_ptr<const std::vector<QImage>> shown;
  return sharedFrames(shown, ":/Onboarding/chatgpt-continuous.webp", true);
}

// Loaded at the first call and kept for the life of the process, with the painted tile standing in
// if the resource can't be read.
QImage OnboardingCard::ownIcon() {
  static const QImage icon = [] {
    QImage idle(":/app-icon/Velmora.png");
    return idle.isNull() ? paintedIcon() : idle;
  }();
  return icon;
}

std::shared_ptr<IconShaderScene> OnboardingCard::goldScene(const OnboardingSamples& samples) {
  // Leaves the card without a gold finish; paintStrip() then draws the plain icon in that slot.
  if (!samples.shaders) return nullptr;
  // Reached first, the engine outlives the scene kept on it.
  ShaderEngine& engine = ShaderEngine::shared();
  static std::weak_ptr<IconShaderScene> shown;
  static bool failed = false;
  // A living scene is handed out whatever `samples` holds, so its bundle identifier and start time
  // come from the call that made it.
  if (std::shared_ptr<IconShaderScene> scene = shown.lock()) return scene;
  if (failed) return nullptr;
  LocalApp own;
  own.id = QUuid::createUuid();
  own.url = QUrl::fromLocalFile(QCoreApplication::applicationDirPath());
  own.bundleID = samples.bundleIdentifier;
  const IconShader gold{.effect = ShaderEffect::gold, .strength = 1, .motion = ShaderMotion::always};
  std::shared_ptr<IconShaderScene> scene =
      IconShaderScene::make(engine, {own, ownIcon(), gold, {}}, samples.shaders->clock.mediaTime(), 192, 1024);
  // A failure is remembered for the rest of the process, so later cards don't repeat the attempt.
  // A scene that was made and then released is made again.
  failed = !scene;
  shown = scene;
  return scene;
}

// Asked anew at each use, so a changed setting counts from the next paint. An unset callback means
// that motion is allowed.
bool OnboardingCard::reduceMotion() const { return reduceMotion_ && reduceMotion_(); }

double OnboardingCard::liftScale() const { return lift_.scale(now_(), reduceMotion()); }

std::pair<QImage, QImage> OnboardingCard::liveSlots() const {
  // Time stands at 0 while motion is reduced, so repaints keep picking the same frame.
  const double elapsed = reduceMotion() ? 0 : static_cast<double>(started_.elapsed()) / 1000;
  const auto pick = [elapsed](const std::shared_ptr<const std::vector<QImage>>& frames, double fps, const char* still) {
    const int count = frames ? static_cast<int>(frames->size()) : 0;
    // Without a frame index, as when nothing was decoded, the strip's still picture is loaded
    // instead.
    if (const auto index = stripFrame(elapsed, fps, count)) return (*frames)[static_cast<std::size_t>(*index)];
    return QImage(QString(":/Onboarding/") + still);
  };
  return {pick(recordFrames_, 8, "record.png"), pick(usageFrames_, 15, "usage.png")};
}

// Places the square pictures in the strip, centred upwards and sideways. On a card 280 wide the
// middle is 140 and the top 26.
QRectF OnboardingCard::slot(int index) const {
  const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
  const double top = bounds.top() + (kStripHeight - kSlot) / 2;
  const double middle = bounds.center().x();
  // At a width of 280 the slots span 58 to 136 and 144 to 222, with a gap of 8 around the middle.
  if (live_) return {middle - kSlot - 4 + index * (kSlot + 8), top, kSlot, kSlot};
  // Half the arrow and its gap lie left of the middle: at a width of 280 the slots span 44 to 122
  // and 158 to 236, with the arrow's space from 130 to 150.
  const double left = middle - kSlot - 8 - kArrow / 2;
  return {index == 0 ? left : left + kSlot + 8 + kArrow + 8, top, kSlot, kSlot};
}

void OnboardingCard::resizeEvent(QResizeEvent* event) {
  // The child widgets have no layout and have to follow the second slot by hand.
  if (gold_) gold_->setGeometry(slot(1).toRect());
  if (lights_) lights_->setGeometry(slot(1).toRect());
  QAbstractButton::resizeEvent(event);
}

void OnboardingCard::showEvent(QShowEvent* event) {
  // The repaint timer is needed just for the live strips, and reduced motion leaves them on one
  // picture.
  if (live_ && !reduceMotion()) frames_.start();
  QAbstractButton::showEvent(event);
}

void OnboardingCard::hideEvent(QHideEvent* event) {
  // A hidden card needs no repaints; showEvent() starts the strips again, and the next hover the
  // lift.
  frames_.stop();
  lifting_.stop();
  QAbstractButton::hideEvent(event);
}

QFont OnboardingCard::detailFont() const { return font(); }

// Adds up what paintEvent() stacks: 128 for the strip, 16, the title, 6, the description and 16,
// so 166 plus the two texts. A gap changed in one place has to change in the other.
int OnboardingCard::heightForWidth(int width) const {
  const QFontMetrics fm(detailFont());
  const int textWidth = std::max(1, width - 2 * int(kPadding));
  // The height of 10000 is just room enough for the text to wrap; the rectangle that comes back
  // has the height it really takes.
  const QRect detail = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, detail_);
  return int(kStripHeight + kPadding + AddLiveIconTitle::titleSize(font(), false).height() + 6 + detail.height() +
             kPadding);
}

QSize OnboardingCard::sizeHint() const { return {280, heightForWidth(280)}; }

void OnboardingCard::enterEvent(QEnterEvent* event) {
  setHovered(true);
  QAbstractButton::enterEvent(event);
}

void OnboardingCard::leaveEvent(QEvent* event) {
  setHovered(false);
  QAbstractButton::leaveEvent(event);
}

void OnboardingCard::setHovered(bool hovered) {
  hovered_ = hovered;
  lift_.setHovered(hovered, now_(), reduceMotion());
  // With reduced motion the single repaint below is enough to show the new border.
  if (!reduceMotion()) lifting_.start();
  update();
}

void OnboardingCard::paintStrip(QPainter& p, const QRectF& strip) const {
  QLinearGradient gradient(strip.topLeft(), strip.bottomRight());
  if (live_) {
    gradient.setColorAt(0, QColor::fromRgbF(0.25f, 0.30f, 0.42f));
    gradient.setColorAt(1, QColor::fromRgbF(0.20f, 0.16f, 0.29f));
  } else {
    gradient.setColorAt(0, QColor::fromRgbF(0.38f, 0.24f, 0.22f));
    gradient.setColorAt(1, QColor::fromRgbF(0.26f, 0.19f, 0.22f));
  }
  p.fillRect(strip, gradient);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (live_) {
    const auto [record, usage] = liveSlots();
    drawFitted(p, slot(0), record);
    drawFitted(p, slot(1), usage);
    return;
  }
  drawFitted(p, slot(0), ownIcon());
  p.setPen(QPen(QColor(255, 255, 255, 204), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Starts in the gap after the first slot: on a card 280 wide, `ax` is 130, the shaft runs from
  // 132 to 148 and the head's strokes begin at 142.
  const double ax = slot(0).right() + 8;
  const double ay = strip.center().y();
  p.drawLine(QPointF(ax + 2, ay), QPointF(ax + kArrow - 2, ay));
  p.drawPolyline(
      QPolygonF{QPointF(ax + kArrow - 8, ay - 6), QPointF(ax + kArrow - 2, ay), QPointF(ax + kArrow - 8, ay + 6)});
  // Without the gold finish the icon stands plain under its lights.
  if (!gold_) drawFitted(p, slot(1), ownIcon());
}

void OnboardingCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (const double scale = liftScale(); scale != 1) {
    const QPointF middle = QRectF(rect()).center();
    // Moving the origin to the middle and back makes the card grow evenly on all sides, not away
    // from its top left corner.
    p.translate(middle);
    p.scale(scale, scale);
    p.translate(-middle);
  }
  const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath shape;
  shape.addRoundedRect(bounds, kRadius, kRadius);
  p.save();
  // Rounds the corners of the plate and the strip. The clip is lifted before the border is drawn,
  // as it would cut off the outer half of the line.
  p.setClipPath(shape);
  QColor plate = palette().color(QPalette::Base);
  p.fillRect(bounds, plate);
  paintStrip(p, QRectF(bounds.left(), bounds.top(), bounds.width(), kStripHeight));
  p.restore();

  const double textLeft = bounds.left() + kPadding;
  const double textWidth = bounds.width() - 2 * kPadding;
  double y = bounds.top() + kStripHeight + kPadding;
  double titleHeight = 0;
  if (live_) {
    titleHeight = AddLiveIconTitle::titleSize(font(), false).height();
    // Without a shine position, as under reduced motion, the title is painted with no shine passed
    // to it.
    AddLiveIconTitle::paintTitle(
        p, QPointF(textLeft, y), font(), palette().color(QPalette::WindowText), false,
        reduceMotion() ? std::nullopt : shinePosition(static_cast<double>(started_.elapsed()) / 1000));
  } else {
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 1.45);
    font.setBold(true);
    p.setFont(font);
    p.setPen(palette().color(QPalette::WindowText));
    // Measured as the live title is, so with equal fonts the descriptions of both kinds of card
    // start at the same height.
    titleHeight = AddLiveIconTitle::titleSize(this->font(), false).height();
    p.drawText(QRectF(textLeft, y, textWidth, titleHeight), Qt::AlignVCenter | Qt::AlignLeft, "Change an app icon");
  }
  QColor secondary = palette().color(QPalette::WindowText);
  secondary.setAlphaF(0.6f);
  p.setPen(secondary);
  QFont chevron = font();
  chevron.setBold(true);
  p.setFont(chevron);
  // Shares the title's rectangle but aligns right, which keeps the arrowhead on the title's line.
  p.drawText(QRectF(textLeft, y, textWidth, titleHeight), Qt::AlignVCenter | Qt::AlignRight,
             QString::fromUtf8("\u203A"));
  y += titleHeight + 6;
  p.setFont(detailFont());
  // Gets all the height left down to the card's edge; heightForWidth() is what asks for enough of
  // it.
  p.drawText(QRectF(textLeft, y, textWidth, bounds.bottom() - y), Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft,
             detail_);

  QColor border = palette().color(QPalette::WindowText);
  border.setAlphaF(0.14f);
  // The hover line is 2 wide and centred on the shape's edge, so it reaches 1 outwards and just
  // fills the margin that `bounds` leaves inside the widget.
  p.setPen(hovered_ ? QPen(palette().color(QPalette::Highlight), 2) : QPen(border, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
}

}  // namespace kd
