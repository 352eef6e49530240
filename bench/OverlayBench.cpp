// The overlay clock's pass over 40 panels that follow the tiles of a stand-in Dock
// while all of them move (the pointer at the Dock, so every display frame is a pass),
// with empty drawing steps and windows that only take the frames, so painting and the
// window system are left out. The tiles are moved between the timed passes by a point
// and a half, three pixels of the 2x screen, as magnified tiles move: a whole number of
// points would move each window and leave its artwork where it sits inside it, half the
// work. After each pass every panel's artwork must have moved with its tile, and a pass
// must allocate nothing: the program fails when either does not hold. Timed on the
// thread's CPU clock, for a rate per core on a shared machine.
#include "dock/overlay/DockArtworkPanel.h"
#include "dock/overlay/DockBadge.h"
#include "dock/overlay/DockOverlayClock.h"
#include "platform/StandInDesktop.h"
#include "platform/UserDefaults.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<std::size_t> allocations{0};

void* allocate(std::size_t size, std::size_t alignment = 0) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  return p;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = allocate(size, static_cast<std::size_t>(alignment))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace kd::dock {
namespace {

constexpr int kPanels = 40;
constexpr double kFrame = 1.0 / 120;
constexpr double kShift = 1.5;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Keeps the last frames and counts the calls that move the artwork on screen.
struct NullWindow final : PanelWindow {
  void setGlobalFrame(const QRect& rect) override {
    frame = rect;
    ++moves;
  }
  void setLevel(int) override {}
  void placeArtwork(const QRectF& rect) override {
    artwork = rect;
    ++placements;
  }
  void setBadgeHole(const std::optional<QRectF>&) override {}
  void display() override {}
  void orderFront() override { shown = true; }
  void orderOut() override { shown = false; }
  bool isShown() const override { return shown; }
  // The artwork's left edge on the desktop (Qt's coordinates).
  double artworkLeft() const { return frame.x() + artwork.x(); }
  bool shown = false;
  QRect frame;
  QRectF artwork;
  static inline std::size_t moves = 0;
  static inline std::size_t placements = 0;
};

struct Screens final : ScreenList {
  std::span<const OverlayScreen> screens() const override { return list; }
  platform::Subscription onChange(std::function<void()>) override { return {}; }
  std::vector<OverlayScreen> list{{QRectF(0, 0, 1440, 1100), 2, 120}};
};

// The passes come from the benchmark, not from a timer.
struct Link final : DisplayLink {
  void start(const OverlayScreen&, double, std::function<void(double, double)>) override {}
  void stop() override {}
  void setRate(double) override {}
};

struct NoArtwork final : PanelArtwork {
  void paint(QPainter&, const QRectF&) override {}
};

std::string bundlePath(int i) { return "/Applications/App " + std::to_string(i) + ".app"; }

// A trusted desktop whose bottom Dock holds one list of 40 tiles of 32 points, every
// fourth with a badge, shifted right by `shift` points; the pointer rests on the Dock.
platform::DesktopState dockScene(double shift) {
  using platform::AXNode;
  AXNode list;
  list.set("AXRole", std::string("AXList"));
  list.set("AXOrientation", std::string("AXHorizontalOrientation"));
  list.set("AXFrame", QRectF(20 + shift, 1052, 34 * kPanels + 4, 48));
  for (int i = 0; i < kPanels; ++i) {
    AXNode tile;
    tile.set("AXRole", std::string("AXDockItem"));
    tile.set("AXSubrole", std::string("AXApplicationDockItem"));
    tile.set("AXTitle", "App " + std::to_string(i));
    tile.set("AXURL", QUrl::fromLocalFile(QString::fromStdString(bundlePath(i) + "/")));
    tile.set("AXFrame", QRectF(22 + shift + 34 * i, 1060, 32, 32));
    tile.set("AXStatusLabel", i % 4 == 0 ? platform::AXValue(std::string("3")) : platform::AXValue());
    list.children.push_back(std::move(tile));
  }
  AXNode dock;
  dock.set("AXRole", std::string("AXApplication"));
  dock.set("AXTitle", std::string("Dock"));
  dock.children.push_back(std::move(list));

  platform::DesktopState state;
  state.trusted = true;
  state.pointer = {700, 1080};
  state.applications.push_back({platform::RunningApplication{.pid = 100,
                                                             .bundleIdentifier = "com.apple.dock",
                                                             .localizedName = "Dock",
                                                             .activationPolicy = platform::ActivationPolicy::accessory},
                                std::move(dock)});
  state.windows.push_back({.number = 7, .ownerPid = 100, .layer = 20, .bounds = QRectF(0, 1040, 1440, 60)});
  return state;
}

struct Scene {
  Scene()
      : desktop(clock, [] { return std::optional<std::string>("26.1"); }),
        defaults(folder.filePath("defaults.json").toStdString()),
        alignment(defaults),
        overlay(OverlayServices{platform::desktopServices(desktop), clock, screens, alignment,
                                [this](PanelArtwork&) {
                                  auto window = std::make_unique<NullWindow>();
                                  windows.push_back(window.get());
                                  return window;
                                }},
                std::make_unique<Link>()) {
    // Two states the tiles alternate between, made once.
    for (int i = 0; i < 2; ++i) states.push_back(dockScene(i * kShift));
    desktop.setState(states[0]);
    for (int i = 0; i < kPanels; ++i) {
      panels.push_back(
          std::make_unique<DockArtworkPanel>(overlay, bundlePath(i), artwork, PanelSurface::dock, 1, 0, [](bool) {}));
      panels.back()->track(120);
    }
  }

  // Moves every tile, then runs the next display frame's pass; returns the pass's CPU
  // seconds and counts its allocations.
  double movedPass() {
    desktop.setState(states[++passes % 2]);
    clock.advance(kFrame);
    const double now = clock.mediaTime();
    const std::size_t before = allocations.load(std::memory_order_relaxed);
    const double start = threadSeconds();
    overlay.tick(now, now + kFrame);
    const double seconds = threadSeconds() - start;
    passAllocations += allocations.load(std::memory_order_relaxed) - before;
    return seconds;
  }

  // Whether every panel's artwork moved by as much as its tile did since the last call;
  // the first call only notes where they are.
  bool artworkFollowed() {
    const double moved = passes % 2 == 1 ? kShift : -kShift;
    const bool first = lastLefts.empty();
    lastLefts.resize(windows.size());
    bool followed = true;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      const double left = windows[i]->artworkLeft();
      followed = followed && (first || left - lastLefts[i] == moved);
      lastLefts[i] = left;
    }
    return followed;
  }

  QTemporaryDir folder;
  platform::ManualClock clock;
  platform::StandInDesktop desktop;
  UserDefaults defaults;
  DockBadgeAlignment alignment;
  Screens screens;
  NoArtwork artwork;
  DockOverlayClock overlay;
  std::vector<platform::DesktopState> states;
  std::vector<NullWindow*> windows;
  std::vector<double> lastLefts;
  std::vector<std::unique_ptr<DockArtworkPanel>> panels;
  long passes = 0;
  std::size_t passAllocations = 0;
};

std::size_t passAllocations = 0;
std::int64_t timedPasses = 0;

void BM_OverlayPass(benchmark::State& state) {
  Scene scene;
  // Two seconds of frames first: the tiles are found and the windows shown.
  for (int i = 0; i < 240; ++i) scene.movedPass();
  for (const auto& panel : scene.panels) {
    if (!panel->isVisible()) state.SkipWithError("a panel is not on its tile");
  }
  scene.artworkFollowed();
  const std::size_t movesBefore = NullWindow::moves, placementsBefore = NullWindow::placements;
  scene.passAllocations = 0;
  std::int64_t missed = 0;
  for (auto _ : state) {
    state.SetIterationTime(scene.movedPass());
    if (!scene.artworkFollowed()) ++missed;
  }
  passAllocations += scene.passAllocations;
  timedPasses += state.iterations();
  const auto all = static_cast<std::size_t>(kPanels * state.iterations());
  if (missed > 0) {
    state.SkipWithError("not every panel followed its moving tile on every pass");
  } else if (NullWindow::moves - movesBefore != all || NullWindow::placements - placementsBefore != all) {
    state.SkipWithError("the passes did not move every window and artwork: not the worst case");
  }
}
BENCHMARK(BM_OverlayPass)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1);

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) failed = true;
      if (run.real_accumulated_time > 0) rate = static_cast<double>(run.iterations) / run.real_accumulated_time;
    }
  }
  double rate = 0;
  bool failed = false;
};

}  // namespace
}  // namespace kd::dock

int main(int argc, char** argv) {
  // The badge holes measure their labels with Qt's fonts.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  kd::dock::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  using kd::dock::passAllocations;
  using kd::dock::timedPasses;
  if (reporter.failed || timedPasses == 0) {
    std::fputs("overlay: the benchmark failed\n", stderr);
    return 1;
  }
  // Moving the tiles allocates: a count of nothing means the counter is not in use.
  if (allocations == 0) {
    std::fputs("overlay: allocations are not counted\n", stderr);
    return 1;
  }
  if (passAllocations > 0) {
    std::fprintf(stderr, "overlay: %zu allocations in %lld passes; a pass must allocate nothing\n", passAllocations,
                 static_cast<long long>(timedPasses));
    return 1;
  }
  std::printf("overlay: %.0f passes/s with 40 moving panels\n", reporter.rate);
  return 0;
}
