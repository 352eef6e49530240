// The live icon of one AI profile in the Dock. A pass every 0.35 s (counted from the end
// of the previous one) follows the profile's application, asks the detector away from
// the main thread whether it answers, fetches the usage on its schedule, reports a status
// line once per change and rebuilds the frames when their inputs change: the still with
// the usage fill and labels, a 0.9 s transition when the percentage moves, the thinking
// strip while the application answers. The frames go to two overlay panels (the Dock
// tile and the switcher button) or, where allowed, to the application's native tile.
// Main thread only.
#pragma once

#include "dock/native/NativeTileApp.h"
#include "dock/native/PresenterServices.h"
#include "live/ai/dock/AssistantRenderState.h"
#include "live/ai/dock/AssistantTileParts.h"
#include "live/ai/live/AssistantTile.h"
#include "live/ai/records/LiveProfile.h"
#include "live/ai/strip/ThinkingStrip.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace kd {

class AssistantPanelArtwork;
class AssistantTileStore;
class LiveFinish;
class NativeTileRoute;
class UsageLabelOverlay;
class UsageTransition;
namespace dock {
class DockArtworkPanel;
}  // namespace dock

Q_DECLARE_LOGGING_CATEGORY(assistantTileLog)

// The side of the live thinking strips, and so the largest the native tile needs.
inline constexpr int kLiveStripSide = static_cast<int>(ThinkingStrip::Surface::live);

class DockAssistantTile final : public AssistantTile {
 public:
  // Starts the first pass at once. `services`, `parts` and `store` must outlive the tile.
  DockAssistantTile(const PresenterServices& services, const AssistantTileParts& parts, AssistantTileStore& store,
                    const LiveProfile& profile);
  ~DockAssistantTile() override;
  DockAssistantTile(const DockAssistantTile&) = delete;
  DockAssistantTile& operator=(const DockAssistantTile&) = delete;

  void refreshUsage() override;
  void disable() override;
  QImage previewFrame(const Style& style) const override;
  void setPreviewUntil(double mediaTime) override { previewUntil_ = mediaTime; }

  // One pass now, unless one runs; the loop calls it.
  void poll();

  const QUuid& id() const { return id_; }
  const QUrl& appURL() const { return appURL_; }
  // The application's bundle name without ".app".
  const std::string& name() const { return name_; }
  const std::string& status() const { return status_; }
  std::optional<pid_t> observedPid() const { return observedPid_; }
  bool passRunning() const { return passRunning_; }
  // The pause before the next pass is running.
  bool loopArmed() const { return loop_.isActive(); }
  int loopInterval() const { return loop_.interval(); }
  bool fetching() const { return fetch_ != nullptr; }
  double lastRefresh() const { return lastRefresh_; }
  bool sensor() const { return sensor_; }
  const std::optional<AssistantRenderState>& rendered() const { return rendered_; }
  const QImage& still() const { return still_; }
  const std::optional<ThinkingStrip>& frames() const { return frames_; }
  bool transitionRunning() const;
  // The current frame without label overlays.
  QImage rawFrame() const;
  // The panels over the Dock tile and the switcher button, in that order.
  const dock::DockArtworkPanel& panel(int index) const;
  const AssistantPanelArtwork& view(int index) const;
  const NativeTileRoute& route() const;
  // Puts the current frame into the view of panel `index`, as its drawing step does.
  void draw(int index);

 private:
  struct Fetch {
    bool cancelled = false;
  };
  struct Surface;

  std::optional<NativeTileApp> running() const;
  void endPass();
  void notRunningPass();
  void afterDetection(pid_t pid, const ActivityAnswer& answer);
  bool pulse() const;
  void refreshDecision(bool responding);
  void storeAnswer(const UsageAnswer& answer);
  void usageChanged(const Reading& reading);
  void report(const std::string& text);
  void hide();
  void startTracking();
  std::optional<QImage> nativeFrame();
  void setSensor(bool on);

  // ---- frames
  QImage baseFor(const Style& style) const;
  void idleFrame(const LiveProfile& profile);
  void updateFrames(const LiveProfile& profile, bool responding, pid_t pid);
  // The pass that asked for `state` may still store it: the tile runs, follows `pid` and
  // the profile keeps `style`.
  bool stillCurrent(pid_t pid, const Style& style) const;
  void showStrip(std::optional<ThinkingStrip> strip, const AssistantRenderState& state);
  bool labelsConditional() const;
  // Fresh label overlays for both surfaces, which forget the layers they kept.
  void resetLabels();
  int stripSide() const;
  QImage labeledFrame(const QRectF& area, std::optional<bool> selected);
  void drawInto(Surface& surface);

  const PresenterServices& services_;
  const AssistantTileParts& parts_;
  AssistantTileStore& store_;
  const QUuid id_;
  const Product product_;
  const QUrl appURL_;
  const std::string appPath_;
  const std::string name_;
  const std::optional<std::string> bundleIdentifier_;
  const QString codexHome_;
  std::unique_ptr<LiveFinish> finish_;
  std::optional<LocalApp> finishApp_;
  std::optional<LiveProfile> finishProfile_;  // the profile finishApp_ was made from
  std::unique_ptr<NativeTileRoute> nativeRoute_;
  std::unique_ptr<UsageLabelOverlay> usageLabels_[2];

  QTimer loop_;
  bool disabled_ = false;
  bool passRunning_ = false;
  std::shared_ptr<Fetch> fetch_;
  double lastRefresh_;
  bool wasResponding_ = false;
  std::optional<double> responseRefreshAt_;
  std::optional<pid_t> observedPid_;
  double previewUntil_;
  std::string status_ = "Connecting";
  bool sensor_ = false;

  std::optional<AssistantRenderState> rendered_;
  QImage still_;
  QImage labelBase_;
  std::optional<ThinkingStrip> frames_;
  // The strip render in flight; stopped when the tile hides or goes.
  std::stop_source strip_;
  std::shared_ptr<const ThinkingStrip> playback_;
  std::unique_ptr<UsageTransition> transition_;
  double transitionStart_;
  std::optional<QDateTime> usageDeadline_;
  std::optional<std::uint64_t> firstVisibleOpening_;
  bool usesCompositor_ = false;

  // Last, so that the panels go before everything their drawing steps use.
  std::unique_ptr<Surface> surfaces_[2];
  // Expires with the tile; callbacks that may outlive it hold it weakly.
  std::shared_ptr<int> life_ = std::make_shared<int>();
};

}  // namespace kd
