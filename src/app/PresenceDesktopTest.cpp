// "Hide Kaleidrop from the Dock" on a real X desktop of the program's own
// (dock/views/testing/RealDesktop.h): openbox, and tint2, whose task bar shows a button per
// window and whose tray holds the menu-bar item. The task bar's pictures are kept.
#include "app/WindowScenes.h"
#include "dock/views/testing/RealDesktop.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kd {
namespace {

using dock::testing::RealDesktop;

constexpr int kDesktopPatienceMs = 20'000;
// A sanitized start of the whole program on a busy machine.
constexpr int kProgramPatienceMs = 60'000;

// A connection of the test's own, for reading what the window manager made of the windows.
class WindowProperties {
 public:
  WindowProperties() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~WindowProperties() { xcb_disconnect(connection_); }

  // Whether the window's _NET_WM_STATE holds both skip states.
  bool skipped(xcb_window_t window) const {
    const QByteArray states = property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const auto holds = [&](const char* name) {
      const xcb_atom_t wanted = atom(name);
      for (qsizetype i = 0; i + 4 <= states.size(); i += 4) {
        xcb_atom_t value = 0;
        std::memcpy(&value, states.constData() + i, 4);
        if (value == wanted) return true;
      }
      return false;
    };
    return holds("_NET_WM_STATE_SKIP_TASKBAR") && holds("_NET_WM_STATE_SKIP_PAGER");
  }
  // The class half of WM_CLASS.
  QByteArray windowClass(xcb_window_t window) const {
    const QList<QByteArray> parts = property(window, "WM_CLASS", XCB_ATOM_STRING).split('\0');
    return parts.size() > 1 ? parts.at(1) : QByteArray();
  }
  // The top-level client window (openbox frames it) titled `title`, or 0.
  xcb_window_t findWindow(const QByteArray& title) const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const QByteArray clients = property(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    for (qsizetype i = 0; i + 4 <= clients.size(); i += 4) {
      xcb_window_t window = 0;
      std::memcpy(&window, clients.constData() + i, 4);
      if (property(window, "_NET_WM_NAME", atom("UTF8_STRING")) == title) return window;
    }
    return 0;
  }

 private:
  xcb_atom_t atom(const char* name) const {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
  }
  QByteArray property(xcb_window_t window, const char* name, xcb_atom_t type) const {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(name), type, 0, 1024), nullptr);
    QByteArray value;
    if (reply)
      value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
  }

  xcb_connection_t* connection_;
};

bool oneColour(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    }
  }
  return true;
}

class PresenceDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = RealDesktop::current();
    if (!desktop_) GTEST_SKIP() << RealDesktop::missing().toStdString();
    if (dock::testing::missingProgram({"tint2"})) GTEST_SKIP() << "tint2 is not installed";
    tint2_ = desktop_->launch("tint2", {});
    ASSERT_TRUE(tint2_);
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, kDesktopPatienceMs))
        << "tint2's tray did not appear";
    // The task bar with no window of ours: two equal looks a moment apart.
    QImage last;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QImage now = taskBar();
          // Drawn (more than one colour) and unchanged.
          const bool settled = !oneColour(now) && !last.isNull() && now == last;
          last = now;
          return settled;
        },
        kDesktopPatienceMs));
    empty_ = last;
    keep(empty_, "task-bar-empty.png");
  }
  void TearDown() override {
    if (tint2_) {
      tint2_->terminate();
      tint2_->waitForFinished(5000);
    }
  }

  // tint2's task-bar area: the bottom 30-pixel panel without its tray and clock at the right.
  static QImage taskBar() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    return screen->grabWindow(0, 0, whole.height() - 30, whole.width() * 7 / 10, 30).toImage();
  }
  bool showsButtons() const { return taskBar() != empty_; }
  // How wide the part of the bar is that differs from the empty bar: the buttons' extent,
  // whatever their order.
  int buttonsWidth() const {
    const QImage now = taskBar();
    int left = now.width(), right = -1;
    for (int y = 0; y < now.height(); ++y) {
      for (int x = 0; x < now.width(); ++x) {
        if (now.pixel(x, y) == empty_.pixel(x, y)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    return right - left + 1;
  }
  static void keep(const QImage& shot, const QString& name) {
    ASSERT_TRUE(QDir().mkpath(KD_PRESENCE_SHOTS));
    EXPECT_TRUE(shot.save(QString(KD_PRESENCE_SHOTS) + "/" + name));
  }

  RealDesktop* desktop_ = nullptr;
  QProcess* tint2_ = nullptr;
  QImage empty_;
  WindowProperties properties_;
};

QWidget* titledWindow(const QString& title) {
  auto* window = new QLabel(title);
  window->setWindowTitle(title);
  window->resize(320, 200);
  return window;
}

// Left out, the windows lose their buttons, and a window opened meanwhile never gets one;
// brought back, the buttons return.
TEST_F(PresenceDesktop, HidingFromTheDockTakesTheButtonsAwayAndBackAgain) {
  WindowScenes scenes([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
  scenes.declare("editor", [] { return titledWindow("Probe Editor"); });
  scenes.declare("settings", [] { return titledWindow("Probe Settings"); });
  const auto id = [&](const char* scene) { return static_cast<xcb_window_t>(scenes.window(scene)->winId()); };
  const auto bothSkipped = [&](bool skipped) {
    return properties_.skipped(id("editor")) == skipped && properties_.skipped(id("settings")) == skipped;
  };
  scenes.open("editor");
  scenes.open("settings");
  // Both buttons drawn: the bar holds still.
  QImage shown;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage now = taskBar();
        const bool settled = now == shown && showsButtons();
        shown = now;
        return settled;
      },
      kDesktopPatienceMs));
  keep(shown, "task-bar-shown.png");
  const int bothButtons = buttonsWidth();
  EXPECT_TRUE(bothSkipped(false));

  ASSERT_TRUE(scenes.setPolicy(ActivationPolicy::accessory));
  EXPECT_TRUE(QTest::qWaitFor([&] { return bothSkipped(true) && !showsButtons(); }, kDesktopPatienceMs));
  keep(taskBar(), "task-bar-left-out.png");

  // A window built and shown while left out, and one hidden and shown again.
  scenes.window("settings")->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  scenes.open("settings");
  scenes.window("editor")->hide();
  scenes.open("editor");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return scenes.window("settings")->isVisible() && bothSkipped(true); }, kDesktopPatienceMs));
  QTest::qWait(300);
  EXPECT_FALSE(showsButtons());

  ASSERT_TRUE(scenes.setPolicy(ActivationPolicy::regular));
  EXPECT_TRUE(QTest::qWaitFor([&] { return bothSkipped(false) && buttonsWidth() == bothButtons; }, kDesktopPatienceMs));
  keep(taskBar(), "task-bar-back.png");
}

// The stored choice holds from the start: the program's editor opens without a button, and
// its window class is the one its desktop entry names, which docks match windows by.
TEST_F(PresenceDesktop, TheProgramStartsLeftOutWhenTheChoiceIsStored) {
  const QString config = desktop_->home() + "/config/Metrigon";
  ASSERT_TRUE(QDir().mkpath(config));
  QFile defaults(config + "/defaults.json");
  ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
  defaults.write(R"({"hideKaleidropDockIcon": true})");
  defaults.close();
  QFile entry(KD_DESKTOP_ENTRY);
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QByteArray entryText = entry.readAll();
  const qsizetype key = entryText.indexOf("\nStartupWMClass=");
  ASSERT_GE(key, 0);
  const QByteArray wmClass = entryText.mid(key + 16, entryText.indexOf('\n', key + 1) - key - 16);

  QProcess* program = desktop_->launch(KD_PROGRAM, {});
  ASSERT_TRUE(program);
  xcb_window_t editor = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        editor = properties_.findWindow("Kaleidrop");
        return editor != 0 && properties_.skipped(editor);
      },
      kProgramPatienceMs));
  EXPECT_EQ(properties_.windowClass(editor), wmClass);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !showsButtons(); }, kDesktopPatienceMs));
  keep(taskBar(), "task-bar-program-left-out.png");
  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  EXPECT_TRUE(program->waitForFinished(kProgramPatienceMs));
}

}  // namespace
}  // namespace kd
