// The AI tile's artwork: a still image, or a thinking strip played in phase with the
// system's uptime, so that every view of a strip and every still taken from it show the
// same cell at the same moment. Playing paints one cell per tick at the strip's cell rate.
#pragma once

#include "live/ai/strip/AssistantArtworkFrames.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kd {

namespace platform {
class Clock;
}

class AssistantArtworkView : public QWidget {
 public:
  // `clock` gives the uptime (its monotonic reading); it must outlive the view.
  explicit AssistantArtworkView(const platform::Clock& clock, QWidget* parent = nullptr);

  // Plays `frames`, or stops with none; returns whether frames are playing afterwards.
  // The instance already playing keeps playing untouched; other frames start at once at
  // the uptime's phase and clear the still image. Stopping leaves the still image alone.
  bool play(std::shared_ptr<const AssistantArtworkFrames> frames);
  // Stops playing and shows the current cell of `frames` as the still image, for the
  // switcher's opening numbered `opening`.
  void showFirstFrame(const AssistantArtworkFrames& frames, std::uint64_t opening);

  const std::shared_ptr<const AssistantArtworkFrames>& playback() const { return playback_; }
  std::optional<std::uint64_t> openingShown() const { return openingShown_; }
  void setOpeningShown(std::optional<std::uint64_t> opening) { openingShown_ = opening; }

  const QImage& image() const { return image_; }
  void setImage(const QImage& image);
  // Lays a finish (the live finish the Dock tile shows) over every image and cell shown;
  // none shows them as they are.
  void setFinish(std::function<QImage(const QImage&)> finish);
  // What is painted now: the still image or the playing cell, finished.
  QImage shownImage() const;
  // The cell painted while playing; none while a still image shows.
  std::optional<int> shownCell() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const platform::Clock& clock_;
  QImage image_;
  std::shared_ptr<const AssistantArtworkFrames> playback_;
  std::optional<std::uint64_t> openingShown_;
  int paintedCell_ = -1;
  std::function<QImage(const QImage&)> finish_;
  // Ticks at the strip's cell rate; a tick repaints only when the cell changed.
  QTimer tick_;
};

}  // namespace kd
