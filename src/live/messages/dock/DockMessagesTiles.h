// The Messages live icon shown in the Dock: two overlay panels, over Messages' Dock
// tile and its app-switcher button, each drawing the bubble picture at up to 24 frames
// a second. While the options ask for it, it polls the typing state and the unread
// count on a low-priority worker (a read every 0.65 s after the previous one ended),
// publishes the conversation state for the editor and plays the arrival hop when the
// unread count rises. Main thread only; nothing runs until configure() gives it options.
#pragma once

#include "dock/native/PresenterServices.h"
#include "live/messages/signal/MessagesSignal.h"
#include "live/messages/tiles/BubblePicture.h"
#include "live/messages/tiles/MessagesTiles.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace kd {

namespace dock {
class DockArtworkPanel;
}  // namespace dock

// How long the presenter's steps last, in seconds; tests shorten them.
struct MessagesTimings {
  double pollPause = 0.65;
  double arrival = 0.85;
  double typingPreview = 5;
};

class DockMessagesTiles final : public QObject, public MessagesTiles {
  Q_OBJECT

 public:
  explicit DockMessagesTiles(const PresenterServices& services, MessagesTimings timings = {});
  ~DockMessagesTiles() override;
  DockMessagesTiles(const DockMessagesTiles&) = delete;
  DockMessagesTiles& operator=(const DockMessagesTiles&) = delete;

  void setFinishApp(const std::optional<LocalApp>& app) override;
  void configure(const std::optional<MessagesOptions>& options) override;

  // The last typing state read.
  ConversationActivity activity() const { return activity_; }
  // The editor's typing preview runs.
  bool typingPreview() const { return typingPreview_; }
  // The clock's time at which the current arrival hop began.
  std::optional<double> arrivalStart() const { return arrivalStart_; }
  const std::optional<LocalApp>& finishApp() const { return finishApp_; }
  // Dots show: the typing preview runs, or someone types and the options show typing.
  bool showsDots() const;

  // The editor's previews: a hop, dots for five seconds; stopPreview() ends both.
  void previewArrival();
  void previewTyping();
  void stopPreview() override;

  // The panels over the Dock tile and the switcher button; empty while stopped.
  std::vector<const dock::DockArtworkPanel*> panels() const;
  // The picture a panel shows.
  const BubblePicture* picture(std::size_t panel) const;
  // Brings one panel's picture up to date: one animation step.
  void refresh(std::size_t panel);
  // Brings `picture` up to date for `options`, finished for `finishApp`, as a panel's
  // picture: the look, the dots and the hop of the moment. Answers whether it must be
  // drawn again.
  bool refresh(BubblePicture& picture, const MessagesOptions& options, const std::optional<LocalApp>& finishApp);

 signals:
  void activityChanged();
  void typingPreviewChanged();
  void arrivalStartChanged();

 private:
  struct Tile;

  void startPolling();
  void stopPolling();
  void read();
  void received(std::uint64_t generation, ConversationActivity activity, std::optional<long long> unread);
  void setActivity(ConversationActivity activity);
  void setTypingPreview(bool running);
  void setArrivalStart(std::optional<double> start);
  void endArrival();

  const PresenterServices& services_;
  const MessagesTimings timings_;
  ConversationActivity activity_ = ConversationActivity::unavailable;
  bool typingPreview_ = false;
  std::optional<double> arrivalStart_;
  std::optional<MessagesOptions> options_;
  std::vector<std::unique_ptr<Tile>> tiles_;
  std::optional<LocalApp> finishApp_;
  UnreadChange badge_;
  // The arrival frame of a non-native style, shared by every picture of that style, with
  // its tick and style.
  long long frameIndex_ = -1;
  std::optional<BubbleStyle> frameStyle_;
  QImage frame_;

  // Counts started polls; a read answered for an older one is dropped.
  std::uint64_t pollGeneration_ = 0;
  bool polling_ = false;
  QTimer pollPause_;
  QTimer previewEnd_;
  QTimer arrivalEnd_;
  // Last: destroyed first, waiting for a running read before the rest goes.
  QThreadPool readers_;
};

}  // namespace kd
