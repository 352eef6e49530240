// The real-dock follower against a Plank of its own on a private session bus: the calls
// it sends while nothing changes (goal: none, and no timer of its own), and the time of
// one full read of 20 items, from the change to the Dock's tree shown (goal: under
// 30 ms; a real Plank answers a call in about 2.5 ms). The last lines give the figures.
#include "platform/StandInDesktop.h"
#include "platform/desktop/RealDockFollower.h"
#include "testing/FakePlank.h"
#include "testing/PrivateBus.h"
#include "testing/TestFolder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  kd::testing::PrivateBus bus;
  if (!kd::testing::PrivateBus::installed() || !bus.start()) {
    std::printf("dock bridge: skipped, no dbus-daemon\n");
    return 0;
  }
  QTemporaryDir folder;
  kd::testing::FakePlank plank;
  const auto itemsOf = [&](int count) {
    plank.items.clear();
    for (int i = 0; i < count; ++i) {
      const QString path = folder.path() + QStringLiteral("/app%1.desktop").arg(i);
      QFile file(path);
      file.open(QIODevice::WriteOnly);
      file.write("[Desktop Entry]\nType=Application\nName=App\nExec=true\n");
      plank.items.push_back({QUrl::fromLocalFile(path).toString(), QPoint(100 + 60 * i, 560)});
    }
  };
  itemsOf(10);
  plank.start(bus.service);

  kd::platform::SystemClock clock;
  kd::platform::StandInDesktop desktop(clock);
  kd::platform::RealDockFollower::Options options;
  options.settings = [] { return kd::platform::PlankSettings{}; };
  options.useX11 = false;
  kd::platform::RealDockFollower follower(desktop, clock, bus.program, options);
  QSignalSpy shown(&follower, &kd::platform::RealDockFollower::shown);
  const auto rest = [&] {
    while (shown.wait(50) || follower.busy()) {
    }
  };
  rest();

  // At rest: three seconds of the event loop with nothing changing.
  const int before = plank.calls;
  QElapsedTimer wall;
  wall.start();
  shown.wait(3000);
  const double restRate = (plank.calls - before) / (wall.nsecsElapsed() / 1e9);

  // One full read of 20 items, from the change to the tree shown; the fastest of 20.
  itemsOf(20);
  follower.changed();
  rest();
  std::vector<double> reads;
  for (int i = 0; i < 20; ++i) {
    QSignalSpy one(&follower, &kd::platform::RealDockFollower::shown);
    QElapsedTimer read;
    read.start();
    follower.changed();
    one.wait(5000);
    reads.push_back(read.nsecsElapsed() / 1e6);
    rest();
  }
  std::sort(reads.begin(), reads.end());
  std::printf("dock bridge: %.1f calls/s at rest\n", restRate);
  std::printf("dock bridge: one full re-read of 20 items: %.2f ms (median %.2f ms)\n", reads.front(),
              reads[reads.size() / 2]);
  return 0;
}
