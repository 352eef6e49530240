// The activity tiles shown in the Dock: one tile per target application, updated from one
// poll loop that reads the Dock's badge counts and, when a Mail target exists, Mail's state
// on a worker every 0.5 s (0.18 s while a compose window is open). A tile's frames go to
// the application's native Dock tile when it has a finish or a Mail theme other than
// classic and the native route accepts them, else to two click-through panels (over the
// Dock tile and the switcher button) that each draw a MailTileView, and only while there
// is something to show. Main thread only; it starts with no tiles and no polling.
#pragma once

#include "dock/native/PresenterServices.h"
#include "live/mail/tiles/MailActivityTiles.h"
#include "live/mail/tiles/MailSample.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kd {

class MailArtwork;
class MailTileView;
struct MailTileState;
namespace dock {
class DockArtworkPanel;
}  // namespace dock

// The pauses between reads, in seconds; tests shorten them.
struct MailActivityTimings {
  double pollPause = 0.5;
  double composingPause = 0.18;
};

class DockMailActivityTiles final : public QObject, public MailActivityTiles {
  Q_OBJECT

 public:
  // `artwork` must outlive the tiles.
  DockMailActivityTiles(const PresenterServices& services, MailArtwork& artwork, MailActivityTimings timings = {});
  ~DockMailActivityTiles() override;
  DockMailActivityTiles(const DockMailActivityTiles&) = delete;
  DockMailActivityTiles& operator=(const DockMailActivityTiles&) = delete;

  void configure(const std::vector<Target>& targets) override;
  void preview(const QUrl& url) override;

  bool polling() const { return polling_; }
  std::size_t tileCount() const { return tiles_.size(); }
  // The state of the tile of the bundle at `path` (links resolved); null when none.
  const MailTileState* state(const std::string& path) const;
  // Whether that tile's native route shows its frames.
  bool ownsNativePresentation(const std::string& path) const;
  // Seconds between that tile's native frames; none without a native tile.
  std::optional<double> nativeFrameInterval(const std::string& path) const;
  // Its panels, Dock first; empty while it has none.
  std::vector<const dock::DockArtworkPanel*> panels(const std::string& path) const;
  const MailTileView* view(const std::string& path, std::size_t panel) const;
  // The pause before the next read, in seconds, once a read has come back.
  double nextPause() const { return nextPause_; }

 signals:
  // A pass of the poll loop updated the tiles.
  void polled();

 private:
  struct Tile;

  void read();
  void received(std::uint64_t generation, const std::map<std::string, std::int64_t>& counts, const MailSample& sample,
                const std::vector<std::string>& keys);
  void update(Tile& tile, std::optional<std::int64_t> count, const MailSample& sample);

  const PresenterServices& services_;
  MailArtwork& artwork_;
  const MailActivityTimings timings_;
  std::map<std::string, std::shared_ptr<Tile>> tiles_;
  std::uint64_t generation_ = 0;
  bool polling_ = false;
  double nextPause_ = 0;
  QTimer pollPause_;
  // Last: destroyed first, waiting for a running read before the rest goes.
  QThreadPool readers_;
};

}  // namespace kd
