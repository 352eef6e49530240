// The built program, run as a user runs it: its own process, a home and runtime
// folder of its own, the offscreen platform or a virtual X display.
#include "json/JsonFile.h"
#include "live/ai/records/LiveProfile.h"
#include "live/ai/testing/ProcessGroup.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <xcb/xcb.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kd {
namespace {

using namespace std::chrono_literals;

// The longest a sanitized start, window or exit of the whole program may take on a busy machine;
// each wait ends as soon as what it waits for happens.
constexpr int kProgramWaitMs = 60'000;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"home", "config", "data", "cache", "runtime"}) {
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder_.file(name))));
    }
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(folder_.file("runtime")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }

  // `display`: the X display the program shows on.
  QProcessEnvironment environment(const QString& platform = "offscreen", const QByteArray& display = {}) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto place = [this](const char* name) { return QString::fromStdString(folder_.file(name)); };
    env.insert("HOME", place("home"));
    env.insert("XDG_CONFIG_HOME", place("config"));
    env.insert("XDG_DATA_HOME", place("data"));
    env.insert("XDG_CACHE_HOME", place("cache"));
    env.insert("XDG_RUNTIME_DIR", place("runtime"));
    env.insert("QT_QPA_PLATFORM", platform);
    if (!display.isEmpty()) env.insert("DISPLAY", display);
    return env;
  }

  // Starts the program and waits until it answers on its instance socket, which it
  // opens in `temporaryFolder` once its quit path is in place.
  std::unique_ptr<QProcess> start(const QProcessEnvironment& env, const std::string& temporaryFolder = {}) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A socket older than the start is another run's.
    const QDateTime started = QDateTime::currentDateTime().addMSecs(-100);
    process->start(KD_PROGRAM, {});
    const QFileInfo socket(QString::fromStdString(
        (temporaryFolder.empty() ? folder_.file("runtime") : temporaryFolder) + "/kaleidrop.socket"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QFileInfo now(socket.filePath());
          return (now.exists() && now.lastModified() >= started) || process->state() == QProcess::NotRunning;
        },
        kProgramWaitMs));
    EXPECT_EQ(process->state(), QProcess::Running);
    return process;
  }

  static void expectCleanExit(QProcess& process) {
    ASSERT_TRUE(process.waitForFinished(kProgramWaitMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
  }

  testing::TestFolder folder_;
};

TEST_F(ProgramTest, TermAndInterruptQuitWithStatusZero) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    auto program = start(environment());
    ASSERT_EQ(program->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(program->processId()), signal);
    expectCleanExit(*program);
  }
}

// A quit signal that comes before the program can take it, however early, waits for the
// quit path. Sent before the program's first instruction and held back until then, it
// stands for one that arrives at any moment of the start.
TEST_F(ProgramTest, AQuitSignalAtTheFirstInstructionQuitsWithStatusZero) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    QProcess program;
    program.setProcessEnvironment(environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setChildProcessModifier([signal] {
      sigset_t held;
      sigemptyset(&held);
      sigaddset(&held, signal);
      ::sigprocmask(SIG_BLOCK, &held, nullptr);
      ::raise(signal);
    });
    program.start(KD_PROGRAM, {});
    expectCleanExit(program);
  }
}

// The program runs on the real store, in the data folder of the user's XDG places: a
// first start leaves only the empty live-icon list there.
TEST_F(ProgramTest, AFirstStartWritesOnlyTheEmptyLiveIconListIntoTheDataFolder) {
  auto program = start(environment());
  ASSERT_EQ(program->state(), QProcess::Running);
  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  expectCleanExit(*program);
  const QDir data(QString::fromStdString(folder_.file("data/Metrigon")));
  EXPECT_EQ(data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"live-icons.json"});
  QFile list(data.filePath("live-icons.json"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(list.readAll(), "[]");
  EXPECT_TRUE(QDir(QString::fromStdString(folder_.file("home"))).isEmpty());
}

// Preferences the program cannot read are set aside, never replaced, and a start
// stores no preference the user did not change: only the rewards' own record.
TEST_F(ProgramTest, UnreadablePreferencesAreKeptAndAStartStoresNoPreference) {
  const QDir config(QString::fromStdString(folder_.file("config/Metrigon")));
  ASSERT_TRUE(config.mkpath("."));
  QFile broken(config.filePath("defaults.json"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("{broken");
  broken.close();

  auto program = start(environment());
  ASSERT_EQ(program->state(), QProcess::Running);
  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  expectCleanExit(*program);

  const QStringList aside = config.entryList({"defaults.json.unreadable-*"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1) << config.entryList().join(' ').toStdString();
  QFile kept(config.filePath(aside[0]));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "{broken");
  QFile written(config.filePath("defaults.json"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QJsonObject stored = QJsonDocument::fromJson(written.readAll()).object();
  for (const QString& key : stored.keys()) EXPECT_TRUE(key.startsWith("appIconRewards.")) << key.toStdString();
}

TEST_F(ProgramTest, ASecondLaunchHandsOverToTheFirstAndExits) {
  auto first = start(environment());
  ASSERT_EQ(first->state(), QProcess::Running);
  QProcess second;
  second.setProcessEnvironment(environment());
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  second.start(KD_PROGRAM, {});
  expectCleanExit(second);
  EXPECT_EQ(first->state(), QProcess::Running);
  ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
  expectCleanExit(*first);
}

// A runtime folder the program refuses stays unused: its lock and socket go to the
// program's own folder, and so do the files of the libraries it reads through, GLib's
// settings among them (opened for Plank's, they follow the variable by themselves).
TEST_F(ProgramTest, ARefusedRuntimeFolderStaysUnused) {
  const std::string fallback = "/tmp/kaleidrop-" + std::to_string(::getuid());
  struct Case {
    const char* name;
    mode_t mode;
    bool otherOwner;
  };
  for (const Case& c : {Case{"shared", 01777, false}, Case{"other-user", 0700, true}}) {
    SCOPED_TRACE(c.name);
    // Only root may give a folder away.
    if (c.otherOwner && ::geteuid() != 0) continue;
    const std::string refused = folder_.file(c.name);
    ASSERT_EQ(::mkdir(refused.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(refused.c_str(), c.mode), 0);
    if (c.otherOwner) {
      ASSERT_EQ(::chown(refused.c_str(), 65534, 65534), 0);
    }
    QProcessEnvironment env = environment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(refused));
    auto program = start(env, fallback);
    ASSERT_EQ(program->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    expectCleanExit(*program);
    EXPECT_EQ(QDir(QString::fromStdString(refused)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
  }
}

// Quitting while the Codex tool never answers a usage reading, and while the tile's
// detection and strips may run: the reading gives up and the program ends cleanly (under
// the address sanitizer, nothing is used after it is freed), long before the reading's
// own deadline of 20 s.
TEST_F(ProgramTest, QuittingDuringAHungCodexReadingEndsItAndTheProgramSoon) {
  const std::string started = folder_.file("codex-started");
  const std::string app = folder_.file("home/Applications/Codex.app");
  testing::writeFile(app + "/Contents/Info.plist",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>CFBundleIdentifier</key><string>com.openai.codex</string>"
                     "<key>CFBundleExecutable</key><string>Codex</string></dict></plist>");
  folder_.writeProgram("home/Applications/Codex.app/Contents/MacOS/Codex", "#!/bin/sh\n");
  // The tool notes its process, the leader of its group, and never answers.
  folder_.writeProgram("home/Applications/Codex.app/Contents/Resources/codex",
                       QByteArray::fromStdString("#!/bin/sh\necho $$ > '" + started + "'\nexec sleep 600\n"));
  folder_.write("data/Metrigon/live-icons.json",
                QByteArray::fromStdString(encodeJsonText(
                    std::vector{LiveProfile{.id = QUuid::createUuid(), .product = Product::chat, .name = "Codex"}})));
  // Codex runs as this test's process, with its tile in a trusted Dock, so that its tile
  // also renders thinking strips.
  const QString desktop = QStringLiteral(R"({"trusted": true, "applications": [
    {"pid": 1, "bundleIdentifier": "com.apple.dock", "localizedName": "Dock", "activationPolicy": "accessory",
     "element": {"AXRole": "AXApplication", "AXChildren": [{"AXRole": "AXList", "AXFrame": [[0, 1000], [400, 80]],
       "AXChildren": [{"AXRole": "AXDockItem", "AXSubrole": "AXApplicationDockItem", "AXTitle": "Codex",
                       "AXURL": "file://%1/", "AXFrame": [[10, 1008], [64, 64]]}]}]}},
    {"pid": %2, "bundleIdentifier": "com.openai.codex", "localizedName": "Codex", "bundlePath": "%1"}]})");
  folder_.write("runtime/kaleidrop-system/desktop.json",
                desktop.arg(QString::fromStdString(app)).arg(::getpid()).toUtf8());

  auto program = start(environment());
  ASSERT_EQ(program->state(), QProcess::Running);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(QString::fromStdString(started)); }, kProgramWaitMs))
      << "the program never asked the Codex tool";
  QFile noted(QString::fromStdString(started));
  ASSERT_TRUE(QTest::qWaitFor([&] { return noted.size() > 0; }, kProgramWaitMs));
  ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
  const pid_t tool = noted.readAll().trimmed().toInt();
  ASSERT_GT(tool, 0);

  QElapsedTimer quitting;
  quitting.start();
  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  expectCleanExit(*program);
  EXPECT_LT(quitting.elapsed(), 12'000) << "the program waited for the reading's deadline";
  // The reading ended its tool's group.
  EXPECT_EQ(testing::groupLeftAfter(tool, 10s), std::vector<std::string>());
  ::kill(-tool, SIGKILL);
}

bool uniform(const QImage& image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != first) return false;
    }
  }
  return true;
}

// A virtual X display and a connection to it, for looking at the program's windows.
class VirtualDisplay {
 public:
  // Empty name: Xvfb could not be started.
  VirtualDisplay() {
    xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    if (!xvfb_.waitForStarted(10000)) return;
    if (!QTest::qWaitFor([&] { return xvfb_.canReadLine() || xvfb_.state() == QProcess::NotRunning; }, 20000)) return;
    const QByteArray number = xvfb_.readLine().trimmed();
    if (number.isEmpty()) return;
    name_ = ":" + number;
    connection_ = xcb_connect(name_.constData(), nullptr);
  }

  ~VirtualDisplay() {
    if (connection_) xcb_disconnect(connection_);
    xvfb_.terminate();
    xvfb_.waitForFinished(10000);
  }

  QByteArray name() const { return connection_ && !xcb_connection_has_error(connection_) ? name_ : QByteArray(); }

  // The viewable top-level window with this title, or 0.
  xcb_window_t findWindow(const QByteArray& title) const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const xcb_atom_t netName = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr);
    if (!tree) return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
      const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attributes);
      if (!viewable) continue;
      xcb_get_property_reply_t* name = xcb_get_property_reply(
          connection_, xcb_get_property(connection_, 0, children[i], netName, utf8, 0, 256), nullptr);
      if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                             xcb_get_property_value_length(name)) == title) {
        found = children[i];
      }
      std::free(name);
    }
    std::free(tree);
    return found;
  }

  // The window with this title once it has painted (it is mapped a moment before its first
  // paint), or null after 20 s.
  QImage paintedWindow(const QByteArray& title) const {
    xcb_window_t window = 0;
    QImage shot;
    const bool painted = QTest::qWaitFor(
        [&] {
          if (!window) window = findWindow(title);
          shot = window ? grab(window) : QImage();
          return !shot.isNull() && !uniform(shot);
        },
        kProgramWaitMs);
    return painted ? shot : QImage();
  }

  // The window's pixels as they are on the screen.
  QImage grab(xcb_window_t window) const {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    if (!geometry) return {};
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
    if (!image) return {};
    // A 24-bit screen keeps 32-bit pixels, blue first: what RGB32 reads.
    QImage result = QImage(xcb_get_image_data(image), width, height, QImage::Format_RGB32).copy();
    std::free(image);
    return result;
  }

 private:
  xcb_atom_t atom(const char* name) const {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
  }

  QProcess xvfb_;
  QByteArray name_;
  xcb_connection_t* connection_ = nullptr;
};

// The picture is kept in the build tree for a person to look at; it is not compared.
TEST_F(ProgramTest, TheEditorWindowAppearsOnAnXDisplay) {
  VirtualDisplay display;
  if (display.name().isEmpty()) GTEST_SKIP() << "Xvfb is not available";
  auto program = start(environment("xcb", display.name()));
  ASSERT_EQ(program->state(), QProcess::Running);

  const QImage shot = display.paintedWindow("Kaleidrop");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), QSize(1060, 700));
  ASSERT_TRUE(QDir().mkpath(KD_TEST_ARTIFACTS));
  EXPECT_TRUE(shot.save(QString(KD_TEST_ARTIFACTS) + "/editor-window.png"));

  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  expectCleanExit(*program);
}

// The OpenGL driver (for a software renderer, its compiler and a thread per core, some 50
// MB) is the web pages' alone: a program showing none has not loaded it.
TEST_F(ProgramTest, TheProgramRunsWithoutTheOpenGlDriverUntilAWebPageOpens) {
  VirtualDisplay display;
  if (display.name().isEmpty()) GTEST_SKIP() << "Xvfb is not available";
  auto program = start(environment("xcb", display.name()));
  ASSERT_EQ(program->state(), QProcess::Running);
  // The editor painted: the program is past its start.
  ASSERT_FALSE(display.paintedWindow("Kaleidrop").isNull());

  QFile maps(QStringLiteral("/proc/%1/maps").arg(program->processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QRegularExpression driver(QStringLiteral(R"((_dri\.so|libGLX_mesa|libEGL_mesa|libgallium|libLLVM))"));
  QStringList loaded;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    if (driver.match(QString::fromLocal8Bit(line)).hasMatch()) loaded << QString::fromLocal8Bit(line);
  }
  EXPECT_TRUE(loaded.isEmpty()) << loaded.join('\n').toStdString();

  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  expectCleanExit(*program);
}

}  // namespace
}  // namespace kd
