#include "dock/native/NativeTile.h"

#include "dock/testing/ChildProcess.h"
#include "dock/testing/RuntimeFolder.h"
#include "dock/testing/StandInDock.h"
#include "testing/LogCapture.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QFloat16>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <thread>

namespace kd {
namespace {

using testing::DockMessage;
using testing::LogCapture;
using testing::StandInDock;

constexpr std::uint32_t kDrawId = 96539;
constexpr std::uint32_t kRestoreId = 96540;

// The stand-in system goes into the environment before any thread of the program runs.
const bool kRuntimeFolder = (testing::processRuntimeFolder(), true);

// A 16-bit float RGBA pixel of a Dock bitmap.
std::array<float, 4> pixelAt(const DockMessage& message, int side, int x, int y) {
  std::array<float, 4> pixel{};
  // Rows are packed without padding and a pixel takes 8 bytes, so pixel (2, 2) of a 64-wide bitmap
  // starts at (2 * 64 + 2) * 8 = 1040. Nothing checks the range here: callers first assert the
  // size of outOfLine.
  const std::byte* start = message.outOfLine.data() + (static_cast<std::size_t>(y) * side + x) * 8;
  for (std::size_t i = 0; i < 4; ++i) {
    qfloat16 half;
    // Copied rather than cast, because the bytes carry no alignment promise for a qfloat16.
    std::memcpy(&half, start + 2 * i, 2);
    pixel[i] = static_cast<float>(half);
  }
  return pixel;
}

// The tolerance of 0.01 absorbs the rounding of the colour conversion and of the 16-bit floats.
void expectPixel(const DockMessage& message, int side, int x, int y, std::array<float, 4> expected) {
  const std::array<float, 4> pixel = pixelAt(message, side, x, y);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(pixel[i], expected[i], 0.01) << "component " << i << " at " << x << "," << y;
}

// An image whose left half is `left` and whose right half is transparent.
QImage halfFilled(int width, int height, QColor left) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so the right half has to be cleared explicitly.
  image.fill(Qt::transparent);
  // The temporary painter ends with this statement, so the image is no longer being painted on
  // when it is returned.
  QPainter(&image).fillRect(0, 0, width / 2, height, left);
  return image;
}

// A stand-in cleanup tool: a shell script run in place of Ostrenel.
std::string writeTool(const testing::TestFolder& folder, const std::string& body) {
  const std::string path = folder.file("tool");
  // The temporary stream is closed at the end of the statement. The script is then complete on
  // disk and not open for writing, which Linux would refuse to execute.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

class NativeTileTest : public ::testing::Test {
 protected:
  NativeTileTest()
      : runtime_(testing::processRuntimeFolder()), dock_(std::make_unique<StandInDock>(runtime_.dockSocketPath())) {}
  ~NativeTileTest() override {
    for (KDNativeTile* tile : open_) KDNativeTileClose(tile);
    QThreadPool::globalInstance()->waitForDone();
  }

  KDNativeTile* open(const char* tool = KD_OSTRENEL) {
    // Starts with the value the call must not leave behind, so the check below also proves that
    // busy was written.
    bool busy = true;
    KDNativeTile* tile = KDNativeTileOpen(::getpid(), tool, busy);
    EXPECT_NE(tile, nullptr);
    EXPECT_FALSE(busy);
    if (tile) open_.push_back(tile);
    return tile;
  }
  // Closes the tile and waits until it is fully given back, with every message in.
  void close(KDNativeTile* tile) {
    // Taken off the list first, or the destructor would close the same tile a second time.
    std::erase(open_, tile);
    KDNativeTileClose(tile);
    QThreadPool::globalInstance()->waitForDone();
    if (dock_) dock_->drain();
  }
  // Treats a deferred frame as a test failure. Tests in which the Dock may stop taking messages
  // call KDNativeTileDraw directly.
  bool draw(KDNativeTile* tile, const QImage& image, unsigned maximumSide = 256) {
    bool deferred = true;
    const bool drawn = KDNativeTileDraw(tile, image, maximumSide, deferred);
    EXPECT_FALSE(deferred);
    return drawn;
  }

  testing::RuntimeFolder& runtime_;
  std::unique_ptr<StandInDock> dock_;
  std::vector<KDNativeTile*> open_;
};

TEST_F(NativeTileTest, AFrameIsOneDrawMessageOfTheDockLayout) {
  KDNativeTile* tile = open();
  ASSERT_TRUE(draw(tile, halfFilled(64, 64, Qt::red)));
  dock_->drain();

  const StandInDock::State state = dock_->state();
  ASSERT_EQ(state.messages.size(), 1u);
  const DockMessage& message = state.messages[0];
  // Asserted before the fields are read: the last one, at offset 76, takes the final four of the
  // 80 bytes.
  ASSERT_EQ(message.bytes.size(), 80u);
  EXPECT_EQ(message.field(0), 0x80000013u);
  EXPECT_EQ(message.field(4), 0u);
  EXPECT_NE(message.field(8), 0u);  // the Dock port
  EXPECT_EQ(message.field(12), 0u);
  EXPECT_EQ(message.field(16), 0u);
  EXPECT_EQ(message.id(), kDrawId);
  EXPECT_EQ(message.field(24), 1u);
  EXPECT_NE(message.field(28) | message.field(32), 0u);  // our pixel memory
  EXPECT_EQ(message.field(36), 0x01000000u);             // keep, physical copy, out-of-line memory
  // 64 * 64 pixels of 8 bytes make 32768. The same size must appear at offset 76 and match the
  // memory that arrived, while a row at offset 68 is 64 * 8 = 512.
  EXPECT_EQ(message.field(40), 32768u);
  EXPECT_EQ(message.field(44), 0u);
  EXPECT_EQ(message.field(48), 1u);
  EXPECT_EQ(message.field(52), 0u);
  EXPECT_EQ(message.field(56), static_cast<std::uint32_t>(::getpid()));
  EXPECT_EQ(message.field(60), 0u);
  EXPECT_EQ(message.field(64), 64u);
  EXPECT_EQ(message.field(68), 512u);
  EXPECT_EQ(message.field(72), 0x1101u);
  EXPECT_EQ(message.field(76), 32768u);

  ASSERT_EQ(message.outOfLine.size(), 32768u);
  EXPECT_TRUE(message.sealed);
  expectPixel(message, 64, 2, 2, {0.9175f, 0.2003f, 0.1387f, 1});  // sRGB red in Display P3
  // The red half ends at column 31, so this pixel lies in the transparent one.
  expectPixel(message, 64, 61, 61, {0, 0, 0, 0});
}

TEST_F(NativeTileTest, TheBitmapIsASquareOfTheLargerSideAtMostTheMaximum) {
  struct Case {
    int width, height;
    unsigned maximumSide;
    std::uint32_t side;
  };
  // The side is the larger of width and height, capped by the maximum: 100x300 with 128 gives 128,
  // while 10x20 with 256 stays at 20 and is not enlarged to the maximum.
  const Case cases[] = {{64, 64, 256, 64}, {300, 200, 256, 256}, {100, 300, 128, 128}, {10, 20, 256, 20}};
  KDNativeTile* tile = open();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_TRUE(draw(tile, halfFilled(c.width, c.height, Qt::white), c.maximumSide));
    dock_->waitFor([&](const StandInDock::State& s) { return s.messages.size() == i + 1; });
    const DockMessage message = dock_->state().messages.at(i);
    EXPECT_EQ(message.field(64), c.side);
    EXPECT_EQ(message.field(68), c.side * 8);
    EXPECT_EQ(message.field(40), c.side * c.side * 8);
    EXPECT_EQ(message.field(76), c.side * c.side * 8);
    ASSERT_EQ(message.outOfLine.size(), c.side * c.side * 8);
    // Stretched over the whole square: the white half reaches the top and bottom rows.
    const int last = static_cast<int>(c.side) - 1;
    // A bitmap that kept the proportions of 300x200 would leave the top and bottom rows empty.
    // Columns 1 and last - 1 keep clear of the border between the halves.
    for (int y : {0, last / 2, last}) {
      expectPixel(message, last + 1, 1, y, {1, 1, 1, 1});
      expectPixel(message, last + 1, last - 1, y, {0, 0, 0, 0});
    }
  }
}

// The claim on a process must hold both within this program and against another one, and must end
// when the first tile closes.
TEST_F(NativeTileTest, ASecondWriterForTheSameProcessIsBusy) {
  KDNativeTile* first = open();
  ASSERT_NE(first, nullptr);
  bool busy = false;
  EXPECT_EQ(KDNativeTileOpen(::getpid(), KD_OSTRENEL, busy), nullptr);
  EXPECT_TRUE(busy);

  // The probe runs as a separate process but names this process as its target, so it competes for
  // the same tile.
  testing::ChildProcess other({{KD_NATIVE_TILE_PROBE, "hold", KD_OSTRENEL, std::to_string(::getpid()), "0"},
                               runtime_.environment(),
                               -1,
                               -1,
                               true});
  EXPECT_EQ(other.readLine(), "busy");

  close(first);
  // The fixture's own checks make this fail if the closed tile still held its claim.
  open();
}

TEST_F(NativeTileTest, AFailedOpenIsNotBusyAndHoldsNothing) {
  pid_t gone = 0;
  {
    // A child that has ended and been waited for supplies a process id that no longer runs.
    testing::ChildProcess ended({{"/bin/true"}, {}});
    ASSERT_TRUE(ended.wait());
    gone = ended.pid();
  }
  struct Case {
    const char* name;
    pid_t pid;
    const char* tool;
    bool withDock;
  };
  const Case cases[] = {
      {"no tool", ::getpid(), nullptr, true},
      {"tool missing", ::getpid(), "/nonexistent/Ostrenel", true},
      {"process not running", gone, KD_OSTRENEL, true},
      {"Dock not running", ::getpid(), KD_OSTRENEL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.withDock) dock_.reset();
    bool busy = true;
    EXPECT_EQ(KDNativeTileOpen(c.pid, c.tool, busy), nullptr);
    EXPECT_FALSE(busy);
    // The last case took the Dock away. It has to be back before the next open, which is expected
    // to succeed.
    if (!dock_) dock_ = std::make_unique<StandInDock>(runtime_.dockSocketPath());
    close(open());  // the lock was released
  }
}

TEST_F(NativeTileTest, TheToolRestoresTheTileOnceAfterAFrameAndNeverWithoutOne) {
  for (int frames : {0, 1, 3}) {
    SCOPED_TRACE(frames);
    const std::size_t before = dock_->state().messages.size();
    KDNativeTile* tile = open();
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(draw(tile, halfFilled(8, 8, Qt::white)));
    close(tile);
    const StandInDock::State state = dock_->state();
    const std::vector<DockMessage> sent(state.messages.begin() + static_cast<std::ptrdiff_t>(before),
                                        state.messages.end());
    // One restore follows the frames, whatever their number: 1 frame gives 2 messages, 3 give 4,
    // and 0 give none.
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(frames == 0 ? 0 : frames + 1));
    if (frames == 0) continue;
    const DockMessage& restore = sent.back();
    ASSERT_EQ(restore.bytes.size(), 40u);
    EXPECT_EQ(restore.id(), kRestoreId);
    EXPECT_EQ(restore.field(0), 0x13u);
    EXPECT_EQ(restore.field(32), 0u);
    EXPECT_EQ(restore.field(36), static_cast<std::uint32_t>(::getpid()));
  }
}

// Whether the tool hangs or exits with an error, exactly one restore must arrive, and the tile
// must not wait for the tool without limit.
TEST_F(NativeTileTest, WhenTheToolDoesNotRestoreTheWriterDoes) {
  struct Case {
    const char* name;
    const char* script;
    bool timesOut;
  };
  const Case cases[] = {
      {"ignores the end of its input", "exec sleep 600", true},
      {"fails after the end of its input", "cat >/dev/null; exit 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestFolder folder;
    const std::string tool = writeTool(folder, c.script);
    LogCapture log;
    KDNativeTile* tile = open(tool.c_str());
    ASSERT_TRUE(draw(tile, halfFilled(8, 8, Qt::white)));
    const auto start = std::chrono::steady_clock::now();
    close(tile);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const StandInDock::State state = dock_->state();
    EXPECT_EQ(state.count(kRestoreId), 1u);
    EXPECT_EQ(state.messages.back().field(36), static_cast<std::uint32_t>(::getpid()));
    // Checked in both directions: a tool that exits with an error must not be reported as timed
    // out.
    EXPECT_EQ(LogCapture::contains("kaleidrop.dock: Kaleidrop native tile cleanup helper timed out"), c.timesOut);
    if (c.timesOut) {
      // The writer has to give the tool about a second before it steps in, yet finish long before
      // the script's 600 seconds.
      EXPECT_GE(seconds, 0.99);
      EXPECT_LT(seconds, 5);
    }
    dock_.reset();
    dock_ = std::make_unique<StandInDock>(runtime_.dockSocketPath());
  }
}

TEST_F(NativeTileTest, ADrawAfterTheToolEndedFailsAndClosingRestores) {
  testing::TestFolder folder;
  // The script ends as soon as it has read one byte, which the first draw supplies.
  KDNativeTile* tile = open(writeTool(folder, "head -c 1 >/dev/null; exit 0").c_str());
  const QImage frame = halfFilled(8, 8, Qt::white);
  ASSERT_TRUE(draw(tile, frame));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The tool ends at its own pace, so some draws may still succeed. The deadline keeps a writer
  // that never notices from looping forever.
  while (draw(tile, frame) && std::chrono::steady_clock::now() < deadline) {
  }
  EXPECT_FALSE(draw(tile, frame));
  close(tile);
  EXPECT_EQ(dock_->state().count(kRestoreId), 1u);
}

// Linux would end the whole program with SIGPIPE on a write to a pipe nobody reads.
TEST_F(NativeTileTest, AToolThatClosedItsInputFailsTheDrawAndTheProgramLives) {
  testing::TestFolder folder;
  const std::string closed = folder.file("closed");
  // The marker file is created after the script has closed its input, and the sleep keeps the tool
  // running, so the draw meets a live tool with a closed pipe.
  KDNativeTile* tile = open(writeTool(folder, "exec 0<&-; touch " + closed + "; exec sleep 600").c_str());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::access(closed.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(draw(tile, halfFilled(8, 8, Qt::white)));
  close(tile);
  EXPECT_TRUE(dock_->state().messages.empty());  // nothing was sent, so nothing to restore
}

TEST_F(NativeTileTest, ASendTheDockDoesNotTakeIsDeferred) {
  KDNativeTile* tile = open();
  const QImage frame = halfFilled(2, 1, Qt::white);
  dock_->setReading(false);
  int frames = 0;
  bool deferred = false;
  while (!deferred && frames < 100000) {
    // A deferred frame still returns true: it is postponed, not failed.
    ASSERT_TRUE(KDNativeTileDraw(tile, frame, 256, deferred));
    ++frames;
  }
  EXPECT_TRUE(deferred);
  dock_->setReading(true);
  // The last counted frame was the deferred one. If the 12th call is deferred, 11 draw messages
  // must arrive.
  ASSERT_TRUE(dock_->waitFor([&](const StandInDock::State& s) { return s.count(kDrawId) == std::size_t(frames - 1); }));
  EXPECT_TRUE(draw(tile, frame));
}

TEST_F(NativeTileTest, ASendToADockThatWentAwayFailsAndTheRestoreFailureIsLogged) {
  LogCapture log;
  KDNativeTile* tile = open();
  ASSERT_TRUE(draw(tile, halfFilled(8, 8, Qt::white)));
  // The first frame was sent, so a restore is owed, but nobody is left to take it.
  dock_.reset();
  bool deferred = true;
  EXPECT_FALSE(KDNativeTileDraw(tile, halfFilled(8, 8, Qt::white), 256, deferred));
  EXPECT_FALSE(deferred);
  close(tile);
  EXPECT_TRUE(LogCapture::contains("kaleidrop.dock: Kaleidrop could not submit the native tile restore"));
}

}  // namespace
}  // namespace kd
