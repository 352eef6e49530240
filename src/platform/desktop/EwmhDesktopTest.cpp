/*
 * Runs EwmhDesktop against a real X server, with a second connection making windows and setting
 * properties. A fixture test publishes its lists first, opens the desktop and then makes changes;
 * it waits after each one, because events are taken in by Qt's event loop on this same thread. The
 * last test leaves the lists to a running window manager and just opens, focuses and closes
 * windows.
 */
#include "platform/desktop/EwmhDesktop.h"

#include "platform/desktop/XcbProperties.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QThreadPool>

#include <map>
#include <string>

namespace kd::platform {
namespace {

// An upper limit: a wait ends as soon as its condition holds.
constexpr int kWaitMs = 5000;

// The test plays the window manager: it makes the windows and publishes the root's
// lists and each window's properties as one would.
class EwmhDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    int screen = 0;
    c_ = xcb_connect(nullptr, &screen);
    ASSERT_FALSE(xcb_connection_has_error(c_));
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    // Properties on the root outlive the client that set them, so the lists of an earlier test
    // would otherwise still be there.
    clear("_NET_CLIENT_LIST");
    clear("_NET_CLIENT_LIST_STACKING");
    clear("_NET_ACTIVE_WINDOW");
  }

  void TearDown() override {
    // Disconnecting also destroys the windows the test made. The connection is null when SetUp()
    // skipped the test.
    if (c_) xcb_disconnect(c_);
  }

  xcb_atom_t atom(const char* name) {
    // Each name is looked up on the server once and then kept for the rest of the test.
    if (const auto found = atoms_.find(name); found != atoms_.end()) return found->second;
    return atoms_[name] = internAtom(c_, name);
  }

  void clear(const char* property) {
    xcb_delete_property(c_, root_, atom(property));
    xcb_flush(c_);
  }

  // A managed window of process `pid` (none: 0) and class `wmClass`, at `frame`.
  xcb_window_t window(std::int32_t pid, const std::string& wmClass, QRect frame = QRect(10, 20, 300, 200)) {
    const xcb_window_t id = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, root_, static_cast<std::int16_t>(frame.x()),
                      static_cast<std::int16_t>(frame.y()), static_cast<std::uint16_t>(frame.width()),
                      static_cast<std::uint16_t>(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(c_, id);
    const auto pidValue = static_cast<std::uint32_t>(pid);
    // With 0 the property is left out altogether, which is how a window that names no process
    // looks to the desktop.
    if (pid > 0) {
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pidValue);
    }
    // Instance and class are the same text, each with its zero byte: "chromium" makes 18 bytes.
    // The size is passed along because the text contains zeros.
    const std::string classes = wmClass + '\0' + wmClass + '\0';
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(classes.size()), classes.data());
    xcb_flush(c_);
    return id;
  }

  void title(xcb_window_t id, const std::string& text) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
    xcb_flush(c_);
  }

  void windowProperty(xcb_window_t id, const char* property, const char* value) {
    const xcb_atom_t values[] = {atom(value)};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, atom(property), XCB_ATOM_ATOM, 32, 1, values);
    xcb_flush(c_);
  }

  void list(const char* property, const std::vector<xcb_window_t>& ids) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom(property), XCB_ATOM_WINDOW, 32,
                        static_cast<std::uint32_t>(ids.size()), ids.data());
    xcb_flush(c_);
  }

  // The stacking is set first, so a window's place in it is already known when the client list
  // names the window.
  void manage(const std::vector<xcb_window_t>& ids) {
    list("_NET_CLIENT_LIST_STACKING", ids);
    list("_NET_CLIENT_LIST", ids);
  }

  void activate(xcb_window_t id) { list("_NET_ACTIVE_WINDOW", {id}); }

  // Entries come from memory and the program of any process is empty, so the result depends on the
  // windows' classes and not on what is installed or running here. Waiting for the pool and then
  // processing events lets the entries arrive before the test goes on.
  std::unique_ptr<EwmhDesktop> open(std::vector<LauncherApp> entries = {}) {
    auto desktop = EwmhDesktop::open(
        pool_, {.entries = [entries] { return entries; }, .executableOf = [](std::int32_t) { return std::string(); }});
    pool_.waitForDone();
    QCoreApplication::processEvents();
    return desktop;
  }

  static std::vector<std::string> identifiers(const EwmhDesktop& desktop) {
    std::vector<std::string> ids;
    for (const RunningApplication& app : desktop.applications()) ids.push_back(app.bundleIdentifier);
    return ids;
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::map<std::string, xcb_atom_t> atoms_;
  // The desktop needs its pool to outlive it; each test holds the desktop as a local, which goes
  // before the fixture does.
  QThreadPool pool_;
};

// Each window is its desktop entry's application, else the known application its class
// names, else an application of its class; docks are none, and a quit one goes.
TEST_F(EwmhDesktopTest, ListsTheApplicationsOfTheManagedWindowsAndFollowsTheirChanges) {
  const xcb_window_t browser = window(4100, "chromium");
  const xcb_window_t second = window(4100, "chromium");
  const xcb_window_t player = window(4200, "Spotify");
  const xcb_window_t tool = window(4300, "Frobnicator");
  const xcb_window_t panel = window(4400, "Plank");
  windowProperty(panel, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK");
  const xcb_window_t unnamed = window(0, "Unnamed");
  const xcb_window_t untold = window(0, "Untold");
  manage({browser, second, player, tool, panel, unnamed, untold});
  const auto desktop = open({{.id = "chromium.desktop",
                              .path = "/usr/share/applications/chromium.desktop",
                              .name = "Chromium Web Browser",
                              .startupWMClass = "chromium"}});
  ASSERT_NE(desktop, nullptr);

  // Seven windows make five applications: the two browser windows count once and the dock not at
  // all.
  ASSERT_TRUE(QTest::qWaitFor([&] { return identifiers(*desktop).size() == 5; }, kWaitMs));
  const std::vector<RunningApplication> apps = desktop->applications();
  EXPECT_EQ(apps[0], (RunningApplication{.pid = 4100,
                                         .bundleIdentifier = "chromium",
                                         .bundlePath = "/usr/share/applications/chromium.desktop",
                                         .localizedName = "Chromium Web Browser"}));
  // The identifier comes from the known application, while the name shown stays the window's
  // class.
  EXPECT_EQ(apps[1],
            (RunningApplication{.pid = 4200, .bundleIdentifier = "com.spotify.client", .localizedName = "Spotify"}));
  EXPECT_EQ(apps[2],
            (RunningApplication{.pid = 4300, .bundleIdentifier = "Frobnicator", .localizedName = "Frobnicator"}));
  // The browser is listed as "chromium", yet asking for the other identifier finds it, as the two
  // count as the same application.
  EXPECT_EQ(desktop->firstPid("com.google.Chrome"), 4100);
  EXPECT_EQ(desktop->firstPid("com.apple.dock"), std::nullopt);

  int listChanges = 0;
  std::vector<std::int32_t> activations;
  // Registered after the first five are listed, so the counter starts from a settled list.
  const Subscription listed = desktop->onListChange([&] { ++listChanges; });
  const Subscription activated = desktop->onActivation([&](std::int32_t pid) { activations.push_back(pid); });

  activate(player);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !activations.empty(); }, kWaitMs));
  EXPECT_EQ(activations, std::vector<std::int32_t>{4200});
  ASSERT_TRUE(desktop->frontmost());
  EXPECT_EQ(desktop->frontmost()->bundleIdentifier, "com.spotify.client");
  // The browser's other window is activated, and the application is reported with the pid it is
  // listed under.
  activate(second);
  ASSERT_TRUE(QTest::qWaitFor([&] { return activations.size() == 2; }, kWaitMs));
  EXPECT_EQ(activations.back(), 4100);
  // Two applications whose windows name no process are still told apart.
  activate(untold);
  ASSERT_TRUE(QTest::qWaitFor([&] { return activations.size() == 3; }, kWaitMs));
  EXPECT_EQ(desktop->frontmost()->bundleIdentifier, "Untold");
  // Three changes of the active window must leave the list itself untouched.
  EXPECT_EQ(listChanges, 0);

  // The player quits: its window leaves the list.
  manage({browser, second, tool, panel, unnamed, untold});
  // The change is announced only after the new list is stored, so the checks below can read it at
  // once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return listChanges > 0; }, kWaitMs));
  EXPECT_EQ(identifiers(*desktop), (std::vector<std::string>{"chromium", "Frobnicator", "Unnamed", "Untold"}));
  EXPECT_EQ(desktop->firstPid("com.spotify.client"), std::nullopt);
}

TEST_F(EwmhDesktopTest, ListsTheWindowsFrontToBackWithTheirFramesAndTitles) {
  const xcb_window_t back = window(5100, "Editor", QRect(0, 0, 400, 300));
  const xcb_window_t front = window(5200, "Viewer", QRect(50, 60, 200, 100));
  const xcb_window_t minimised = window(5300, "Notes");
  // The state is set before the desktop opens, so the window is hidden from the first read on.
  windowProperty(minimised, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN");
  title(front, "Holiday – photos");
  // Given from bottom to top. Reversed and without the hidden window, this leaves the front window
  // and then the back one.
  manage({back, minimised, front});
  const auto desktop = open();
  ASSERT_NE(desktop, nullptr);

  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->onScreenWindows().size() == 2; }, kWaitMs));
  const std::vector<WindowInfo> windows = desktop->onScreenWindows();
  EXPECT_EQ(
      windows[0],
      (WindowInfo{.number = front, .ownerPid = 5200, .bounds = QRectF(50, 60, 200, 100), .name = "Holiday – photos"}));
  EXPECT_EQ(windows[1].number, back);
  // A hidden window is missing from the on-screen list but is still found by its number.
  ASSERT_TRUE(desktop->window(minimised));
  EXPECT_FALSE(desktop->window(minimised)->onScreen);

  // A title change and a move are taken in as they happen.
  title(back, "Draft");
  // The move reaches the desktop as a configure event, not as a property change. The temporary
  // array lives until the end of this statement, by which time xcb has copied the value.
  xcb_configure_window(c_, back, XCB_CONFIG_WINDOW_X, std::array<std::uint32_t, 1>{120}.data());
  xcb_flush(c_);
  // The title and the move may be taken in by separate refreshes, so the wait asks for both at
  // once.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto read = desktop->window(back);
        return read && read->name == "Draft" && read->bounds.x() == 120;
      },
      kWaitMs));
}

// A hostile window cannot make a read unbounded: its title is cut at 1 KiB and a list
// of ten thousand windows is read up to the cap.
TEST_F(EwmhDesktopTest, ReadsAreBounded) {
  const xcb_window_t hostile = window(6100, "Hostile");
  title(hostile, std::string(1 << 20, 'x'));
  // The real window stays at index 0, within the first 1024 ids that are read; the other slots are
  // overwritten with made-up ids.
  std::vector<xcb_window_t> many(10000, hostile);
  // Ids no client holds: the X server hands out ids far below these.
  for (std::size_t i = 1; i < many.size(); ++i) many[i] = 0x3ff00000 + static_cast<xcb_window_t>(i);
  manage(many);
  const auto desktop = open();
  ASSERT_NE(desktop, nullptr);

  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->window(hostile).has_value(); }, kWaitMs));
  // 256 units of 4 bytes are 1024 bytes, and each x is one byte, so no character is cut in half.
  EXPECT_EQ(desktop->window(hostile)->name.size(), 1024u);
  // The made-up ids have no class and no process, so they give no application.
  EXPECT_EQ(identifiers(*desktop), std::vector<std::string>{"Hostile"});
}

// Under a real window manager (run by hand: openbox on the test's display), windows it
// manages are listed as they open and close, and the frontmost follows the focus it gives.
TEST(EwmhDesktopUnderAWindowManager, FollowsWindowsAndFocus) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // A window manager that follows EWMH sets this property on the root, so an empty answer means
  // that none is running.
  if (cardinals(c, root, internAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1).empty()) {
    xcb_disconnect(c);
    GTEST_SKIP() << "needs a window manager";
  }
  QThreadPool pool;
  const auto desktop = EwmhDesktop::open(pool, {.entries = [] { return std::vector<LauncherApp>{}; }});
  ASSERT_NE(desktop, nullptr);
  const auto open = [&](const std::string& wmClass) {
    const xcb_window_t id = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id, root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // The class is set before the window is mapped, so it is there when the window manager first
    // lists the window. No process id is set, which leaves the class to name the application.
    const std::string classes = wmClass + '\0' + wmClass + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(classes.size()), classes.data());
    xcb_map_window(c, id);
    xcb_flush(c);
    return id;
  };
  const auto listed = [&](const std::string& id) {
    const auto apps = desktop->applications();
    return std::ranges::any_of(apps, [&](const RunningApplication& app) { return app.bundleIdentifier == id; });
  };
  // There may be no frontmost application while focus moves, so the value is checked before it is
  // used.
  const auto frontmostIs = [&](const std::string& id) {
    const auto front = desktop->frontmost();
    return front && front->bundleIdentifier == id;
  };
  const xcb_window_t first = open("FirstTool");
  const xcb_window_t second = open("SecondTool");
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed("FirstTool") && listed("SecondTool"); }, kWaitMs));
  // The window manager focuses a window asked for with _NET_ACTIVE_WINDOW.
  for (const auto& [window, name] : {std::pair{first, "FirstTool"}, std::pair{second, "SecondTool"}}) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = internAtom(c, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    // Sent to the root with the substructure masks, which is how a request reaches the window
    // manager; setting the property directly would bypass it.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // The name printed on failure tells which of the two windows did not get the focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frontmostIs(name); }, kWaitMs)) << name;
  }
  // Nothing here edits the list: the window manager has to notice the closed window and publish a
  // shorter one.
  xcb_destroy_window(c, first);
  xcb_flush(c);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !listed("FirstTool"); }, kWaitMs));
  EXPECT_TRUE(listed("SecondTool"));
  xcb_disconnect(c);
}

}  // namespace
}  // namespace kd::platform
