#include "live/messages/dock/DockMessagesTiles.h"

#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/OverlaySurfaces.h"
#include "platform/MainThread.h"
#include "platform/desktop/System.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace kd {
namespace {

// The panels draw at most this many frames a second.
constexpr double kFrameRate = 24;
// The hop: two bounces of falling height, up to 17 % of the icon.
constexpr double kHopHeight = 0.17;
constexpr double kHopStretch = 0.075;
// The dots' wave turns this many radians a second.
constexpr double kDotsSpeed = 5.4;

int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }

}  // namespace

// One panel with the picture it shows.
struct DockMessagesTiles::Tile final : dock::PanelArtwork {
  explicit Tile(const Renderers& renderers) : picture(renderers) { picture.overlaysNativeTile = true; }

  void paint(QPainter& painter, const QRectF& rect) override {
    picture.draw(painter, rect, rect, panel ? panel->artworkScreenFrame() : QRectF());
  }

  BubblePicture picture;
  std::unique_ptr<dock::DockArtworkPanel> panel;
};

DockMessagesTiles::DockMessagesTiles(const PresenterServices& services, MessagesTimings timings)
    : services_(services), timings_(timings) {
  KD_ASSERT_MAIN_THREAD();
  for (QTimer* timer : {&pollPause_, &previewEnd_, &arrivalEnd_}) timer->setSingleShot(true);
  pollPause_.setInterval(milliseconds(timings_.pollPause));
  previewEnd_.setInterval(milliseconds(timings_.typingPreview));
  arrivalEnd_.setInterval(milliseconds(timings_.arrival));
  connect(&pollPause_, &QTimer::timeout, this, &DockMessagesTiles::read);
  connect(&previewEnd_, &QTimer::timeout, this, [this] { setTypingPreview(false); });
  connect(&arrivalEnd_, &QTimer::timeout, this, &DockMessagesTiles::endArrival);
  // One read at a time, below the program's own work.
  readers_.setMaxThreadCount(1);
  readers_.setThreadPriority(QThread::LowPriority);
}

DockMessagesTiles::~DockMessagesTiles() {
  // Panels first: their drawing steps call back into this object.
  tiles_.clear();
  readers_.waitForDone();
}

void DockMessagesTiles::setFinishApp(const std::optional<LocalApp>& app) {
  KD_ASSERT_MAIN_THREAD();
  finishApp_ = app;
}

bool DockMessagesTiles::showsDots() const {
  return typingPreview_ || (options_ && options_->typing && activity_ == ConversationActivity::typing);
}

void DockMessagesTiles::configure(const std::optional<MessagesOptions>& options) {
  KD_ASSERT_MAIN_THREAD();
  if (options == options_) return;
  if (options && options_ && options->typing == options_->typing) {
    const bool sameArrivals = options->arrivals == options_->arrivals;
    options_ = options;
    frameIndex_ = -1;
    // Only the look changed: the next refresh of each panel draws it.
    if (sameArrivals) return;
  } else {
    options_ = options;
    frameIndex_ = -1;
  }
  stopPolling();
  if (!options || !options->arrivals) {
    badge_.previous.reset();
    arrivalEnd_.stop();
    setArrivalStart(std::nullopt);
  }
  if (!options || !options->typing) {
    setActivity(ConversationActivity::unavailable);
    previewEnd_.stop();
    setTypingPreview(false);
  }
  if (!options) {
    for (const auto& tile : tiles_) tile->panel->hide();
    tiles_.clear();
    frame_ = QImage();
    return;
  }
  if (tiles_.empty()) {
    const std::string path = MessagesSignal::url(services_.system.places).toLocalFile().toStdString();
    for (const dock::PanelSurface surface : {dock::PanelSurface::dock, dock::PanelSurface::switcher}) {
      auto tile = std::make_unique<Tile>(services_.renderers);
      const std::size_t index = tiles_.size();
      tile->panel = std::make_unique<dock::DockArtworkPanel>(services_.overlayClock, path, *tile, surface, 1, 0,
                                                             [this, index](bool) { refresh(index); });
      tiles_.push_back(std::move(tile));
    }
    for (const auto& tile : tiles_) tile->panel->track(kFrameRate);
  }
  if (options->typing || options->arrivals) startPolling();
}

void DockMessagesTiles::startPolling() {
  polling_ = true;
  ++pollGeneration_;
  read();
}

void DockMessagesTiles::stopPolling() {
  polling_ = false;
  ++pollGeneration_;
  pollPause_.stop();
}

void DockMessagesTiles::read() {
  if (!polling_ || !options_) return;
  const bool typing = options_->typing, arrivals = options_->arrivals;
  const std::uint64_t generation = pollGeneration_;
  const platform::DesktopServices desktop = services_.system.desktop;
  const platform::SystemPlaces places = services_.system.places;
  // Only the pair of results comes back; the reader shares nothing with this object.
  readers_.start([this, desktop, places, typing, arrivals, generation] {
    const MessagesSignal signal(desktop, places);
    const ConversationActivity activity = typing ? signal.read() : ConversationActivity::unavailable;
    const std::optional<long long> unread = arrivals ? signal.unreadBadge() : std::nullopt;
    QMetaObject::invokeMethod(
        this, [this, generation, activity, unread] { received(generation, activity, unread); }, Qt::QueuedConnection);
  });
}

void DockMessagesTiles::received(std::uint64_t generation, ConversationActivity activity,
                                 std::optional<long long> unread) {
  if (generation != pollGeneration_ || !polling_) return;
  setActivity(activity);
  if (badge_.increased(unread)) previewArrival();
  pollPause_.start();
}

void DockMessagesTiles::refresh(std::size_t panel) {
  if (!options_ || panel >= tiles_.size()) return;
  Tile& tile = *tiles_[panel];
  if (refresh(tile.picture, *options_, finishApp_)) tile.panel->redisplay();
}

bool DockMessagesTiles::refresh(BubblePicture& picture, const MessagesOptions& options,
                                const std::optional<LocalApp>& finishApp) {
  picture.finishApp = finishApp;
  bool redraw = finishApp.has_value() || picture.wasFinished();

  const BubbleStyle style = options.artwork();
  const double now = services_.system.clock.mediaTime();
  const bool reduceMotion = services_.system.desktop.motion.reduceMotion();
  const auto tick = static_cast<long long>(std::floor(kFrameRate * now));
  double lift = 0;
  QImage arrival;
  if (arrivalStart_ && !reduceMotion) {
    const double t = std::clamp((now - *arrivalStart_) / timings_.arrival, 0.0, 1.0);
    lift = std::abs(std::sin(2 * std::numbers::pi * t)) * (1 - t) * (1 - t) * kHopHeight;
    if (!style.native()) {
      // Every picture of one style shares one frame per tick.
      if ((tick != frameIndex_ || style != frameStyle_) && services_.renderers.live.messagesBubbles) {
        frameIndex_ = tick;
        frameStyle_ = style;
        frame_ = services_.renderers.live.messagesBubbles(style, lift,
                                                          (1 - t) * std::sin(4 * std::numbers::pi * t) * kHopStretch);
      }
      arrival = frame_;
    }
  }
  const bool dots = showsDots();
  const double phase = dots && !reduceMotion ? static_cast<double>(tick) * kDotsSpeed / kFrameRate : 0;
  const double hop = style.native() ? lift : 0;
  const bool sameFrame =
      arrival.isNull() ? picture.arrivalFrame.isNull() : picture.arrivalFrame.cacheKey() == arrival.cacheKey();
  if (picture.style != style || picture.typing != dots || picture.phase != phase || picture.nativeLift != hop ||
      !sameFrame) {
    picture.style = style;
    picture.typing = dots;
    picture.phase = phase;
    picture.nativeLift = hop;
    picture.arrivalFrame = arrival;
    redraw = true;
  }
  return redraw;
}

void DockMessagesTiles::previewArrival() {
  if (services_.system.desktop.motion.reduceMotion()) return;
  frameIndex_ = -1;
  setArrivalStart(services_.system.clock.mediaTime());
  arrivalEnd_.start();
}

void DockMessagesTiles::endArrival() {
  setArrivalStart(std::nullopt);
  frame_ = QImage();
}

void DockMessagesTiles::previewTyping() {
  setTypingPreview(true);
  previewEnd_.start();
}

void DockMessagesTiles::stopPreview() {
  previewEnd_.stop();
  arrivalEnd_.stop();
  setTypingPreview(false);
  setArrivalStart(std::nullopt);
  frame_ = QImage();
  frameIndex_ = -1;
}

std::vector<const dock::DockArtworkPanel*> DockMessagesTiles::panels() const {
  std::vector<const dock::DockArtworkPanel*> list;
  for (const auto& tile : tiles_) list.push_back(tile->panel.get());
  return list;
}

const BubblePicture* DockMessagesTiles::picture(std::size_t panel) const {
  return panel < tiles_.size() ? &tiles_[panel]->picture : nullptr;
}

void DockMessagesTiles::setActivity(ConversationActivity activity) {
  if (activity == activity_) return;
  activity_ = activity;
  emit activityChanged();
}

void DockMessagesTiles::setTypingPreview(bool running) {
  if (running == typingPreview_) return;
  typingPreview_ = running;
  emit typingPreviewChanged();
}

void DockMessagesTiles::setArrivalStart(std::optional<double> start) {
  if (start == arrivalStart_) return;
  arrivalStart_ = start;
  emit arrivalStartChanged();
}

}  // namespace kd
