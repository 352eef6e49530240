// The inspector's gallery of thinking animations: a tile per animation, each showing a
// small strip of it rendered in the background from the edited style. Strips render one
// at a time in gallery order and are kept for the key they were made for, process-wide,
// so a gallery shown again with the same key shows them all at once. Only the hovered,
// focused or selected tile plays, and none under Reduce Motion.
#pragma once

#include "live/ai/strip/ThinkingStripRender.h"
#include "live/ai/views/AssistantArtworkView.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace kd {

namespace platform {
class Clock;
}

// What the gallery's strips are made from; equal keys give equal strips.
struct GalleryKey {
  Style style;
  Product product = Product::claude;
  std::optional<double> used;
  std::optional<WeeklyCountdown> countdown;

  bool operator==(const GalleryKey&) const = default;
};

using GalleryStrips = std::map<ThinkingAnimation, std::shared_ptr<const AssistantArtworkFrames>>;

struct GallerySources {
  // Starts rendering a strip and hands it back on the main thread; the returned source
  // stops it (it is then not handed back).
  std::function<std::stop_source(const StripRequest&, std::function<void(std::optional<ThinkingStrip>)>)> start;
  // The style's base artwork for the product; null when there is none.
  std::function<QImage(const Style&, Product)> base;
  // The product's own icon; null when there is none.
  std::function<QImage(Product)> productIcon;
  // Makes the live finish (shader, decorations) the Dock lays over the profile's frames,
  // one for each tile, as a finish keeps the frame it last made; unset, or a null result,
  // shows a frame as it is.
  std::function<std::function<QImage(const QImage&)>()> finish;
  // The uptime the playing tiles follow; must outlive the gallery.
  const platform::Clock& clock;
};

class ThinkingTile;

class ThinkingGallery : public QWidget {
  Q_OBJECT
 public:
  ThinkingGallery(GallerySources sources, std::function<void(ThinkingAnimation)> select, QWidget* parent = nullptr);
  ~ThinkingGallery() override;

  // The animations shown, in order: every case but the legacy tracer.
  static const std::vector<ThinkingAnimation>& effects();
  // The tile's title: the raw value with " glyph tracer" shortened to " tracer".
  static QString tileTitle(ThinkingAnimation animation);

  // Shows the gallery for a key: strips render again when it changed; another product
  // also drops hover and focus.
  void setKey(const GalleryKey& key);
  void setReduceMotion(bool on);

  const GalleryStrips& strips() const { return strips_; }
  std::optional<ThinkingAnimation> hovered() const { return hovered_; }
  std::optional<ThinkingAnimation> focused() const { return focused_; }
  ThinkingAnimation selected() const;
  bool isPlaying(ThinkingAnimation animation) const;
  ThinkingTile* tile(ThinkingAnimation animation) const;

  // Called by the tiles.
  void setHovered(ThinkingAnimation animation, bool on);
  void setFocused(ThinkingAnimation animation, bool on);

 private:
  void restart();
  // Renders the first animation from `index` on that has no strip, then the next.
  void renderFrom(std::size_t index);
  void refreshTiles();

  GallerySources sources_;
  std::function<void(ThinkingAnimation)> select_;
  std::optional<GalleryKey> key_;
  bool reduceMotion_ = false;
  GalleryStrips strips_;
  std::optional<ThinkingAnimation> hovered_;
  std::optional<ThinkingAnimation> focused_;
  QImage base_;
  std::stop_source running_;   // the gallery's rendering for its key
  std::stop_source inflight_;  // the strip rendering now
  std::map<ThinkingAnimation, ThinkingTile*> tiles_;
};

// One tile: the animation's sample above its title, selected with the accent border.
class ThinkingTile : public QAbstractButton {
  Q_OBJECT
 public:
  ThinkingTile(ThinkingGallery& gallery, ThinkingAnimation animation, const platform::Clock& clock);

  // The sample: the product's icon without a strip, else the strip playing or its cell 8.
  void show(const QImage& icon, const std::shared_ptr<const AssistantArtworkFrames>& frames, bool playing);
  AssistantArtworkView* sample() const { return sample_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void nextCheckState() override {}

 private:
  ThinkingGallery& gallery_;
  ThinkingAnimation animation_;
  AssistantArtworkView* sample_;
};

}  // namespace kd
