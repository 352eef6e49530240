/*
 * Checks the route's decisions by calling update with chosen applications, images and times. Most
 * tests use a fixture whose writer only logs its calls and whose clock moves by assignment, so
 * waits of a second cost no real time. The tile's QTimers still run on real time, and tests that
 * need them pump the event loop. The last test runs two routes through the real writer, where a
 * file lock keeps one of them out.
 */
#include "dock/native/NativeTileRoute.h"

#include "dock/native/DockRendering.h"
#include "dock/testing/RuntimeFolder.h"
#include "dock/testing/StandInDock.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QThreadPool>

#include <unistd.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace kd {
namespace {

// The stand-in system goes into the environment before any thread of the program runs.
const bool kRouteRuntimeFolder = (testing::processRuntimeFolder(), true);

// Each call makes a separate image with its own cacheKey, so the results of two calls count as
// different frames though their pixels are equal.
QImage anImage() {
  QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

// The lambda holds a shared copy, so every frame it gives has the cacheKey of `image` and counts
// as a repeat.
NativeTileRoute::FrameSource showing(const QImage& image) {
  return [image] { return std::optional(image); };
}

// Runs the event loop until `done` holds, for at most a few seconds.
template <class Done>
bool processEventsUntil(Done done) {
  // The deadline uses the real clock, not the fixture's, because a QTimer does not notice clock_
  // moving.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

// A route over a scripted writer that records every call, a clock the test moves and
// a Dock whose visibility the test sets.
class NativeTileRouteTest : public ::testing::Test {
 protected:
  NativeTileRouteTest()
      : defaults_(folder_.file("defaults.json")),
        rendering_(true, defaults_),
        context_{.rendering = rendering_,
                 .toolPath = "/opt/kaleidrop/bin/Ostrenel",
                 .now = [this] { return clock_; },
                 .surfaceVisible = [this](double) { return visible_; },
                 .open = [this](pid_t pid, const char*, bool& busy) -> KDNativeTile* {
                   calls_.push_back("open " + std::to_string(pid));
                   busy = busy_;
                   if (!opens_) return nullptr;
                   // Handles are numbered from 1 in order of opening, so "draw 2" in the log means
                   // the second tile opened. A failed open uses up no number.
                   handles_.push_back(static_cast<int>(handles_.size()) + 1);
                   // The pointer is only a token, which the draw and close callbacks cast back to
                   // int. handles_ is a deque because push_back there leaves the addresses of
                   // earlier elements valid.
                   return reinterpret_cast<KDNativeTile*>(&handles_.back());
                 },
                 .draw =
                     [this](KDNativeTile* tile, const QImage& image, unsigned, bool& deferred) {
                       calls_.push_back("draw " + std::to_string(*reinterpret_cast<int*>(tile)));
                       drawn_.push_back(image.cacheKey());
                       deferred = defers_;
                       return drawSucceeds_;
                     },
                 .close =
                     [this](KDNativeTile* tile) {
                       calls_.push_back("close " + std::to_string(*reinterpret_cast<int*>(tile)));
                     }} {}

  NativeTileApp app(pid_t pid = 10) {
    // The callback reads the fixture's flag when asked, so a test can end the application after
    // its tile has been opened.
    return {pid, "/Applications/Notes.app", [this] { return terminated_; }};
  }
  std::size_t count(const std::string& prefix) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const std::string& call) { return call.starts_with(prefix); }));
  }

  // The order of these members matters: defaults_ is built from folder_, rendering_ from
  // defaults_, and context_ holds a reference to rendering_.
  testing::TestFolder folder_;
  UserDefaults defaults_;
  DockRendering rendering_;
  NativeTileContext context_;
  double clock_ = 100;
  bool visible_ = true;
  bool opens_ = true;
  bool busy_ = false;
  bool drawSucceeds_ = true;
  bool defers_ = false;
  bool terminated_ = false;
  std::deque<int> handles_;
  std::vector<std::string> calls_;
  std::vector<qint64> drawn_;
};

TEST_F(NativeTileRouteTest, WithoutANativeTileTheOwnerUsesItsPanels) {
  NativeTileRoute route(context_);
  const QImage image = anImage();
  EXPECT_FALSE(route.update(std::nullopt, 30, showing(image)));
  NativeTileApp noBundle = app();
  noBundle.bundlePath.reset();
  EXPECT_FALSE(route.update(noBundle, 30, showing(image)));
  terminated_ = true;
  EXPECT_FALSE(route.update(app(), 30, showing(image)));
  terminated_ = false;
  context_.toolPath.clear();
  EXPECT_FALSE(route.update(app(), 30, showing(image)));
  EXPECT_TRUE(calls_.empty());

  context_.toolPath = "/opt/kaleidrop/bin/Ostrenel";
  // The update with the empty tool path set retryAfter_ to 101 although it opened nothing, so the
  // clock must reach 101 before an open is tried.
  clock_ += 1;
  ASSERT_TRUE(route.update(app(), 30, showing(image)));
  EXPECT_FALSE(route.update(std::nullopt, 30, showing(image)));
  EXPECT_EQ(calls_, (std::vector<std::string>{"open 10", "draw 1", "close 1"}));
  EXPECT_EQ(route.pid(), std::nullopt);
}

TEST_F(NativeTileRouteTest, AfterAFailedOpenTheNextComesNoSoonerThanASecondLater) {
  opens_ = false;
  NativeTileRoute route(context_);
  const double start = clock_;
  for (int i = 0; i < 10; ++i) {
    // The last pass is at 0.891 s, so all ten updates fall within the second and only the first
    // one opens.
    clock_ = start + 0.099 * i;
    EXPECT_FALSE(route.update(app(), 30, showing(anImage())));
  }
  EXPECT_EQ(count("open"), 1u);
  clock_ = start + 1;
  EXPECT_FALSE(route.update(app(), 30, showing(anImage())));
  EXPECT_EQ(count("open"), 2u);
}

TEST_F(NativeTileRouteTest, AnApplicationServedByAnotherWriterKeepsThePanelsHidden) {
  opens_ = false;
  busy_ = true;
  NativeTileRoute route(context_);
  // With no tile opened, update returns the busy flag, so true here means that another writer
  // serves the application, not that this route does.
  EXPECT_TRUE(route.update(app(), 30, showing(anImage())));
  clock_ += 0.5;
  EXPECT_TRUE(route.update(app(), 30, showing(anImage())));
  EXPECT_EQ(count("open"), 1u);

  clock_ += 0.5;
  opens_ = true;
  busy_ = false;
  EXPECT_TRUE(route.update(app(), 30, showing(anImage())));
  EXPECT_FALSE(route.busy());
  EXPECT_EQ(calls_, (std::vector<std::string>{"open 10", "open 10", "draw 1"}));
}

TEST_F(NativeTileRouteTest, FramesArePacedAndRepeatsSkipped) {
  const QImage images[] = {anImage(), anImage(), anImage(), anImage()};
  struct Step {
    double time;
    bool visible;
    std::optional<int> image;  // index into images; nothing: the source has no frame
    bool drawn;
  };
  // The steps share one route, so each result depends on the steps before it. The image sent at
  // 0.5 is skipped at 0.6 and sent again at 1.5, a full second after it was taken. While hidden,
  // 0.2 s after the look at 1.9 is too soon and 0.25 s is enough.
  const Step steps[] = {
      {0.0, true, 0, true},   // the first frame
      {0.1, true, 0, false},  // the same image within a second
      {0.5, true, 1, true},   // a new image at once
      {0.6, true, 1, false},  //
      {1.5, true, 1, true},   // the same image once the second is over
      {1.6, true, std::nullopt, false},
      {1.9, false, 2, true},   // hidden, but 0.22 s since the last look
      {2.0, false, 3, false},  // hidden: too soon for another look
      {2.1, false, 3, false},  //
      {2.15, false, 3, true},  // long enough after the last look
      {2.16, true, 2, true},   // visible again: no pause
  };
  NativeTileRoute route(context_);
  const double start = clock_;
  std::size_t draws = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.time);
    clock_ = start + step.time;
    visible_ = step.visible;
    const auto frame = step.image ? showing(images[*step.image]) : [] { return std::optional<QImage>(); };
    EXPECT_TRUE(route.update(app(), 30, frame));
    if (step.drawn) {
      ++draws;
      ASSERT_EQ(drawn_.size(), draws);
      EXPECT_EQ(drawn_.back(), images[*step.image].cacheKey());
    }
    EXPECT_EQ(drawn_.size(), draws);
  }
  EXPECT_EQ(count("close"), 0u);
}

TEST_F(NativeTileRouteTest, ADeferredFrameIsRetriedAfterAThirtiethUnlessTicksComeSooner) {
  struct Case {
    const char* name;
    bool acceptedBefore;
    double rate;
    bool retried;
  };
  // The rate reaches the tile only after its first present, so in the first case the tile has no
  // frame interval yet when its frame is deferred. In the others the next tick is due after 1 s,
  // later than a retry, or after 1/30 s, which makes a retry needless.
  const Case cases[] = {
      {"nothing accepted yet", false, 30, true},
      {"slow ticks", true, 1, true},
      {"fast ticks", true, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeTileRoute route(context_);
    defers_ = false;
    if (c.acceptedBefore) {
      ASSERT_TRUE(route.update(app(), c.rate, showing(anImage())));
    }
    drawn_.clear();
    defers_ = true;
    const QImage image = anImage();
    ASSERT_TRUE(route.update(app(), c.rate, showing(image)));
    ASSERT_EQ(drawn_.size(), 1u);
    EXPECT_EQ(route.tile()->retryPending(), c.retried);
    if (!c.retried) continue;
    defers_ = false;
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(processEventsUntil([&] { return drawn_.size() == 2; }));
    // Staying under a second tells the retry from the ordinary tick of the slow case, which is due
    // only after 1 s.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_EQ(drawn_.back(), image.cacheKey());
    EXPECT_FALSE(route.tile()->retryPending());
  }
}

TEST_F(NativeTileRouteTest, TheFrameTimerFollowsTheRate) {
  NativeTileRoute route(context_);
  ASSERT_TRUE(route.update(app(), 20, showing(anImage())));
  const QTimer* timer = route.tile()->frameTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 50);
  EXPECT_DOUBLE_EQ(route.tile()->frameInterval(), 0.05);

  ASSERT_TRUE(route.update(app(), 30, showing(anImage())));
  EXPECT_NE(route.tile()->frameTimer(), timer);
  timer = route.tile()->frameTimer();
  EXPECT_EQ(timer->interval(), 33);
  ASSERT_TRUE(route.update(app(), 30, showing(anImage())));
  // An unchanged rate must leave the timer alone, as replacing it on each update would start the
  // wait for the next tick over again.
  EXPECT_EQ(route.tile()->frameTimer(), timer);
}

TEST_F(NativeTileRouteTest, ABrokenTileIsGivenBackAndReopenedNoSoonerThanASecondLater) {
  NativeTileRoute route(context_);
  drawSucceeds_ = false;
  EXPECT_FALSE(route.update(app(), 30, showing(anImage())));
  EXPECT_EQ(route.tile(), nullptr);
  clock_ += 0.9;
  EXPECT_FALSE(route.update(app(), 30, showing(anImage())));
  clock_ += 0.1;
  drawSucceeds_ = true;
  EXPECT_TRUE(route.update(app(), 30, showing(anImage())));
  EXPECT_EQ(calls_, (std::vector<std::string>{"open 10", "draw 1", "close 1", "open 10", "draw 2"}));
}

TEST_F(NativeTileRouteTest, TheFrameTimerGivesABrokenTileBack) {
  struct Case {
    const char* name;
    bool drawFails;
    bool appEnds;
  };
  const Case cases[] = {{"the Dock refuses a frame", true, false}, {"the application ended", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    drawSucceeds_ = true;
    terminated_ = false;
    NativeTileRoute route(context_);
    // Every frame is a new image, so no tick is skipped as a repeat.
    ASSERT_TRUE(route.update(app(), 60, [] { return std::optional(anImage()); }));
    // The failure is set only after a good first frame, so that a timer and not update discovers
    // it.
    drawSucceeds_ = !c.drawFails;
    terminated_ = c.appEnds;
    clock_ += 1;
    // Waiting for the close, not for a null tile, covers the deferred deletion too: tile_ is empty
    // as soon as tileFailed has run, but the writer's close waits for the event loop.
    ASSERT_TRUE(processEventsUntil([&] { return count("close") == 1; }));
    EXPECT_EQ(route.tile(), nullptr);
    EXPECT_EQ(route.retryAfter(), clock_ + 1);
  }
}

TEST_F(NativeTileRouteTest, ARelaunchedApplicationGetsAFreshTileAfterTheOldOneIsGivenBack) {
  {
    NativeTileRoute route(context_);
    ASSERT_TRUE(route.update(app(10), 30, showing(anImage())));
    // The new pid resets the route, which clears the wait as well, so the second open goes ahead
    // though the clock has not moved since the first.
    ASSERT_TRUE(route.update(app(11), 30, showing(anImage())));
    EXPECT_EQ(route.pid(), 11);
  }
  EXPECT_EQ(calls_, (std::vector<std::string>{"open 10", "draw 1", "close 1", "open 11", "draw 2", "close 2"}));
}

// Two owners of one application through the real writer, tool and stand-in Dock.
TEST(NativeTileRouteWithDock, TheSecondOwnerOfAnApplicationFindsItBusyAndHidesItsPanels) {
  testing::StandInDock dock(testing::processRuntimeFolder().dockSocketPath());
  testing::TestFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  const DockRendering rendering(KDNativeTileSupported(), defaults);
  double clock = 100;
  const NativeTileContext context{.rendering = rendering,
                                  .toolPath = KD_OSTRENEL,
                                  .now = [&clock] { return clock; },
                                  .surfaceVisible = [](double) { return true; },
                                  .open = KDNativeTileOpen,
                                  .draw = KDNativeTileDraw,
                                  .close = KDNativeTileClose};
  const NativeTileApp target{::getpid(), "/Applications/Notes.app", [] { return false; }};
  const QImage image = anImage();

  auto first = std::make_unique<NativeTileRoute>(context);
  NativeTileRoute second(context);
  EXPECT_TRUE(first->update(target, 30, showing(image)));
  EXPECT_NE(first->tile(), nullptr);
  EXPECT_TRUE(second.update(target, 30, showing(image)));
  EXPECT_TRUE(second.busy());
  EXPECT_EQ(second.tile(), nullptr);

  first.reset();
  // The lock is freed on the thread pool after the cleanup tool has ended, so without this wait a
  // later open could still find the target busy.
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_TRUE(second.update(target, 30, showing(image)));
  EXPECT_EQ(second.tile(), nullptr);  // no new attempt within the second
  clock += 1;
  EXPECT_TRUE(second.update(target, 30, showing(image)));
  EXPECT_NE(second.tile(), nullptr);
  EXPECT_FALSE(second.busy());

  dock.drain();
  EXPECT_EQ(dock.state().count(96539), 2u);  // one frame from each owner
  EXPECT_EQ(dock.state().count(96540), 1u);  // the first tile given back
  second.reset();
  QThreadPool::globalInstance()->waitForDone();
}

}  // namespace
}  // namespace kd
