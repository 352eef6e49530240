/*
 * Shows a grid of tiles, one for each offered animation, and renders their sample strips one after
 * another in the background. setKey() starts a run through restart(); renderFrom() requests the
 * next missing strip, and its callback stores the result, updates the tiles and goes on to the
 * following one. Hover, focus, selection and reduced motion do not touch the rendering: they
 * change which tiles play, and refreshTiles() hands that state to the tiles. Two stop sources
 * guard a run, one for the request in progress and one that makes late results be ignored.
 */
#include "live/ai/views/ThinkingGallery.h"

#include "artwork/controls/FlexibleColumns.h"
#include "json/EnumCases.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kd {

namespace {

constexpr int kSampleHeight = 46;
// The cell a still tile shows.
constexpr int kStillCell = 8;

// The most recently rendered gallery, kept for the life of the program (main thread only).
std::optional<std::pair<GalleryKey, GalleryStrips>>& lastGallery() {
  // Holds one key with its strips, so opening a gallery again with the same key finds them ready,
  // while another key replaces them.
  static std::optional<std::pair<GalleryKey, GalleryStrips>> last;
  return last;
}

// Sets the tile a hover or focus is on; leaving clears it only when it is still this tile's.
void mark(std::optional<ThinkingAnimation>& marked, ThinkingAnimation animation, bool on) {
  // Enter and leave may arrive in either order. If B is marked before A reports leaving, A no
  // longer matches and B's mark stays.
  if (on) {
    marked = animation;
  } else if (marked == animation) {
    marked.reset();
  }
}

}  // namespace

const std::vector<ThinkingAnimation>& ThinkingGallery::effects() {
  // Built once, on first use. The order of the cases is the order of the tiles and also the order
  // of rendering.
  static const std::vector<ThinkingAnimation> shown = [] {
    std::vector<ThinkingAnimation> all;
    for (const auto& c : kThinkingAnimationCases) {
      if (c.value != ThinkingAnimation::legacyTracer) all.push_back(c.value);
    }
    return all;
  }();
  return shown;
}

QString ThinkingGallery::tileTitle(ThinkingAnimation animation) {
  return QString::fromUtf8(rawValue(animation).data()).replace(" glyph tracer", " tracer");
}

// The tiles start without pictures; setKey() must be called before anything is rendered.
ThinkingGallery::ThinkingGallery(GallerySources sources, std::function<void(ThinkingAnimation)> select, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)), select_(std::move(select)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  const FlexibleColumns columns{.count = 3, .minimum = 10, .spacing = 5};
  columns.apply(*grid);
  const auto& shown = effects();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto* tile = new ThinkingTile(*this, shown[i], sources_.clock);
    if (sources_.finish) tile->sample()->setFinish(sources_.finish());
    connect(tile, &QAbstractButton::clicked, this, [this, animation = shown[i]] { select_(animation); });
    // The gallery owns the tile as its parent widget; the map is just for finding it by animation.
    tiles_[shown[i]] = tile;
    grid->addWidget(tile, columns.row(static_cast<int>(i)), columns.column(static_cast<int>(i)));
  }
}

// The render callback captures this. Stopping running_ makes a callback that still arrives return
// before it touches the destroyed gallery.
ThinkingGallery::~ThinkingGallery() {
  inflight_.request_stop();
  running_.request_stop();
}

ThinkingAnimation ThinkingGallery::selected() const {
  // Without a key this falls back to sweep, so refreshTiles() also tests key_ before it checks a
  // tile.
  return key_ ? key_->style.animation(key_->product) : ThinkingAnimation::sweep;
}

bool ThinkingGallery::isPlaying(ThinkingAnimation animation) const {
  return !reduceMotion_ && (hovered_ == animation || focused_ == animation || selected() == animation);
}

ThinkingTile* ThinkingGallery::tile(ThinkingAnimation animation) const { return tiles_.at(animation); }

void ThinkingGallery::setKey(const GalleryKey& key) {
  if (key_ == key) return;
  // Another product means other samples, so an old hover or focus must not keep a tile playing. A
  // change of style or usage alone keeps both.
  if (key_ && key_->product != key.product) {
    hovered_.reset();
    focused_.reset();
  }
  key_ = key;
  restart();
}

void ThinkingGallery::setReduceMotion(bool on) {
  if (reduceMotion_ == on) return;
  reduceMotion_ = on;
  refreshTiles();
}

void ThinkingGallery::setHovered(ThinkingAnimation animation, bool on) {
  mark(hovered_, animation, on);
  refreshTiles();
}

void ThinkingGallery::setFocused(ThinkingAnimation animation, bool on) {
  mark(focused_, animation, on);
  refreshTiles();
}

void ThinkingGallery::restart() {
  inflight_.request_stop();
  running_.request_stop();
  // A stop source cannot be reset once stopped, so the new run needs a fresh one; callbacks of the
  // old run hold tokens of the old source.
  running_ = std::stop_source();
  const auto& last = lastGallery();
  // A cached entry may be incomplete when its run was cut short. renderFrom() skips the strips it
  // holds and requests the rest.
  strips_ = last && last->first == *key_ ? last->second : GalleryStrips{};
  base_ = sources_.base ? sources_.base(key_->style, key_->product) : QImage();
  refreshTiles();
  // Without a base image nothing is rendered, but strips from the cache have already been shown.
  if (!base_.isNull()) renderFrom(0);
}

// Requests one strip at a time: the next request is made from the callback of the one before. It
// ends when no effect from index on lacks a strip.
void ThinkingGallery::renderFrom(std::size_t index) {
  const auto& all = effects();
  while (index < all.size() && strips_.contains(all[index])) ++index;
  if (index >= all.size() || !sources_.start) return;
  const ThinkingAnimation animation = all[index];
  Style style = key_->style;
  // The sample uses the key's style with the animation alone exchanged, so a tile looks as the
  // choice would.
  style.thinkingAnimation = animation;
  inflight_ = sources_.start({.base = base_,
                              .style = style,
                              .used = key_->used,
                              .thinking = true,
                              .product = key_->product,
                              .waterTilt = 0,
                              .countdown = key_->countdown,
                              .surface = ThinkingStrip::Surface::gallery},
                             [this, task = running_.get_token(), animation, index](std::optional<ThinkingStrip> made) {
                               // Also protects the cache below: restart() stops the old token
                               // whenever the key changes, so past this point *key_ is still the
                               // key these strips were made for.
                               if (task.stop_requested()) return;
                               // A strip that failed leaves its tile on the product's icon.
                               if (made) {
                                 strips_[animation] = std::make_shared<const AssistantArtworkFrames>(std::move(*made));
                               } else {
                                 strips_.erase(animation);
                               }
                               // Stored after each strip and not at the end, so a gallery closed
                               // halfway can continue from there. A failed strip is not in the map
                               // and is tried again by a later run with the same key.
                               lastGallery() = {*key_, strips_};
                               refreshTiles();
                               renderFrom(index + 1);
                             });
}

void ThinkingGallery::refreshTiles() {
  const QImage icon = key_ && sources_.productIcon ? sources_.productIcon(key_->product) : QImage();
  for (const auto& [animation, tile] : tiles_) {
    const auto found = strips_.find(animation);
    // A click toggles a checkable button by itself, so the state is set here from the selection at
    // each refresh.
    tile->setChecked(key_ && selected() == animation);
    tile->show(icon, found == strips_.end() ? nullptr : found->second, isPlaying(animation));
  }
}

ThinkingTile::ThinkingTile(ThinkingGallery& gallery, ThinkingAnimation animation, const platform::Clock& clock)
    : QAbstractButton(&gallery), gallery_(gallery), animation_(animation) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setText(ThinkingGallery::tileTitle(animation));
  setAccessibleName(text());
  setAttribute(Qt::WA_Hover);
  sample_ = new AssistantArtworkView(clock, this);
  // Lets clicks on the picture reach the tile beneath it.
  sample_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ThinkingTile::show(const QImage& icon, const std::shared_ptr<const AssistantArtworkFrames>& frames, bool playing) {
  if (!frames) {
    sample_->play(nullptr);
    sample_->setImage(icon);
  } else if (playing) {
    // play() ignores the instance it already plays, so repeated refreshes do not disturb a running
    // sample.
    sample_->play(frames);
  } else {
    sample_->play(nullptr);
    // A strip with fewer cells shows its last one: with 5 cells, min(8, 4) gives cell 4.
    sample_->setImage(frames->strip().nativeFrame(std::min(kStillCell, frames->strip().frameCount - 1)));
  }
  // The sample is square, scaled to fit the tile's picture area.
  const int side = kSampleHeight;
  sample_->setGeometry((width() - side) / 2, 6, side, side);
}

QSize ThinkingTile::sizeHint() const {
  const QFontMetrics metrics(font());
  return {std::max(64, metrics.horizontalAdvance(text()) + 12), kSampleHeight + 12 + metrics.height()};
}

void ThinkingTile::paintEvent(QPaintEvent*) {
  // show() placed the sample for the width the tile had then. The grid may have resized it since,
  // so it is centred again here: at a width of 100 it moves to (100 - 46) / 2 = 27.
  sample_->move((width() - sample_->width()) / 2, 6);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF plate = QRectF(rect()).adjusted(1, 1, -1, -1);
  QColor fill = palette().color(QPalette::Highlight);
  fill.setAlphaF(isChecked() ? 0.18f : 0.0f);
  painter.setBrush(fill);
  QPen border(isChecked() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid), isChecked() ? 2 : 1);
  // Focus takes precedence over the checked state, so the keyboard position is visible on an
  // unchecked tile too.
  painter.setPen(hasFocus() ? QPen(palette().color(QPalette::Highlight), 2) : border);
  painter.drawRoundedRect(plate, 7, 7);
  painter.setPen(palette().color(QPalette::WindowText));
  QFont caption = font();
  caption.setPointSizeF(caption.pointSizeF() * 0.85);
  painter.setFont(caption);
  // The sample ends at 6 + 46 = 52 and the text starts at 54, which leaves a gap of 2.
  painter.drawText(QRectF(2, kSampleHeight + 8, width() - 4, height() - kSampleHeight - 8),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
}

void ThinkingTile::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  gallery_.setHovered(animation_, true);
}

void ThinkingTile::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  gallery_.setHovered(animation_, false);
}

// Focus plays the sample as hovering does, so the previews can be reached from the keyboard.
void ThinkingTile::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  gallery_.setFocused(animation_, true);
}

void ThinkingTile::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  gallery_.setFocused(animation_, false);
}

}  // namespace kd
