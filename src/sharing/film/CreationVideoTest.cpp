/*
 * Runs the film writer for real: films go into a temporary folder and are read back with ffprobe,
 * ffmpeg or a search of their bytes, so both tools must be installed. Most tests go through
 * writeFilm, which records each callback and keeps the error in place of letting it escape. The
 * last test starts the writer directly and runs its own event loop, because it has to see what
 * happens between frames.
 */
#include "sharing/film/FilmWait.h"

#include "json/FileError.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <QtEndian>

namespace kd::sharing {
namespace {

QByteArray runTool(const QString& program, const QStringList& arguments, int* exitCode) {
  QProcess process;
  process.start(program, arguments);
  // A tool that is missing or runs past 60 s fails the test here. Otherwise its empty output could
  // pass for a refused film where an empty probe is expected.
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  *exitCode = process.exitCode();
  return process.readAllStandardOutput();
}

// What ffprobe reads of a film's video, or an empty object when it refuses the file.
QJsonObject probe(const std::string& path) {
  int exitCode = 0;
  const QByteArray json =
      runTool("ffprobe",
              {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
               "stream=codec_name,width,height,nb_read_frames,r_frame_rate:format=duration:packet=pts_time", "-of",
               "json", QString::fromStdString(path)},
              &exitCode);
  return exitCode == 0 ? QJsonDocument::fromJson(json).object() : QJsonObject();
}

// The first frame of a film decoded to RGB at the film's size.
QImage firstFrame(const std::string& path, QSize size) {
  int exitCode = 0;
  const QByteArray rgb = runTool(
      "ffmpeg",
      {"-v", "error", "-i", QString::fromStdString(path), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
      &exitCode);
  // RGB24 takes 3 bytes a pixel, so 320 × 240 must give 230,400 bytes; with fewer, the QImage
  // below would read past the buffer.
  if (exitCode != 0 || rgb.size() != static_cast<qsizetype>(size.width()) * size.height() * 3) return {};
  // This QImage only borrows the bytes of `rgb`, hence the copy before that array goes. The stride
  // is passed because QImage otherwise expects lines padded to 4 bytes.
  return QImage(reinterpret_cast<const uchar*>(rgb.constData()), size.width(), size.height(),
                static_cast<qsizetype>(size.width()) * 3, QImage::Format_RGB888)
      .copy();
}

// The average bit rate the film declares for its video (the 'btrt' box's second field),
// which the muxer takes from the encoder's settings.
quint32 declaredBitRate(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray bytes = file.readAll();
  const qsizetype box = bytes.indexOf("btrt");
  // The match starts at the box's four type letters; 16 bytes cover them and three 32-bit fields,
  // the second of which starts 8 bytes in.
  if (box < 0 || box + 16 > bytes.size()) return 0;
  return qFromBigEndian<quint32>(bytes.constData() + box + 8);
}

QImage filled(QSize size, QColor color) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// What one run left behind: the times asked for, the fractions reported, and the error, null when
// the film was completed.
struct FilmRun {
  std::vector<double> times;
  std::vector<double> progress;
  std::exception_ptr error;
};

// Writes a film whose frames come from `picture`, recording the callbacks; `cancelAfter`
// cancels once that many frames were written.
FilmRun writeFilm(const std::string& path, QSizeF size, const std::function<QImage(int)>& picture,
                  int cancelAfter = -1) {
  FilmRun run;
  CreationCancellation cancel;
  try {
    writeCreationVideoAndWait(
        path, size,
        [&](double time) {
          // Recorded before `picture` runs, so a picture that throws still counts as asked for.
          // The first call pushes one time and gets index 0.
          run.times.push_back(time);
          return picture(static_cast<int>(run.times.size()) - 1);
        },
        [&](double fraction) {
          run.progress.push_back(fraction);
          // The default of -1 never equals a size, so such a run is not cancelled.
          if (static_cast<int>(run.progress.size()) == cancelAfter) cancel.cancel();
        },
        cancel);
  } catch (...) {
    // Kept as an exception_ptr so that tests can check the error's type as well as its text.
    run.error = std::current_exception();
  }
  return run;
}

// The text is only reachable by rethrowing; no error gives an empty string.
std::string message(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(CreationVideoTest, WritesA3SecondH264FilmAsking72FramesInOrder) {
  testing::TestFolder folder;
  const std::string path = folder.file("card.mp4");
  // The hue climbs by 5 a frame up to 71 × 5 = 355, within QColor's limit of 359, so every frame
  // differs.
  const FilmRun run = writeFilm(path, QSizeF(1080, 1350),
                                [](int i) { return filled(QSize(90, 90), QColor::fromHsv(i * 5, 200, 200)); });

  ASSERT_FALSE(run.error) << message(run.error);
  ASSERT_EQ(run.times.size(), 72u);
  // Exact comparison works because the writer computes the same division, index over 24.
  for (size_t i = 0; i < run.times.size(); ++i) EXPECT_EQ(run.times[i], static_cast<double>(i) / 24.0);
  ASSERT_EQ(run.progress.size(), 72u);
  for (size_t i = 0; i < run.progress.size(); ++i) EXPECT_DOUBLE_EQ(run.progress[i], (i + 1) / 72.0);
  EXPECT_EQ(run.progress.back(), 1.0);

  const QJsonObject film = probe(path);
  const QJsonObject stream = film["streams"][0].toObject();
  EXPECT_EQ(stream["codec_name"].toString(), "h264");
  EXPECT_EQ(stream["width"].toInt(), 1080);
  EXPECT_EQ(stream["height"].toInt(), 1350);
  EXPECT_EQ(stream["nb_read_frames"].toString(), "72");
  EXPECT_EQ(stream["r_frame_rate"].toString(), "24/1");
  EXPECT_EQ(film["format"]["duration"].toString(), "3.000000");
  const QJsonArray packets = film["packets"].toArray();
  ASSERT_EQ(packets.size(), 72);
  std::vector<QString> times;
  for (const auto& packet : packets) times.push_back(packet.toObject()["pts_time"].toString());
  // Packets are listed as stored, which need not be the order they are shown in.
  std::sort(times.begin(), times.end(), [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
  // Six decimals match ffprobe's text: frame 1 is expected at 0.041667.
  for (int i = 0; i < 72; ++i) EXPECT_EQ(times[i], QString::number(i / 24.0, 'f', 6)) << i;
  // 1080 × 1350 × 8.
  EXPECT_EQ(declaredBitRate(path), 11'664'000u);
}

TEST(CreationVideoTest, BitRateGrowsWithTheTruncatedPixelArea) {
  // The last case shows that the sides are truncated before multiplying: 720.9 × 720.5 counts as
  // 720 × 720 × 8 = 4,147,200.
  const struct {
    QSizeF size;
    long long bitRate;
  } cases[] = {
      {{1080, 1350}, 11'664'000},
      {{720, 720}, 4'147'200},
      {{1080, 1920}, 16'588'800},
      {{720.9, 720.5}, 4'147'200},
  };
  for (const auto& c : cases) EXPECT_EQ(creationBitRate(c.size), c.bitRate) << c.size.width();
}

// A picture of another size is stretched over the whole frame, not drawn at its own size.
TEST(CreationVideoTest, StretchesThePictureOverTheWholeFrame) {
  testing::TestFolder folder;
  const std::string path = folder.file("card.mp4");
  QImage quarters(300, 200, QImage::Format_ARGB32_Premultiplied);
  const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
  for (int y = 0; y < 200; ++y) {
    // Row picks 0 or 2 and column adds 0 or 1: the pixel at x 200, y 150 gets 2 + 1 = 3, white.
    for (int x = 0; x < 300; ++x) quarters.setPixelColor(x, y, colors[(y >= 100 ? 2 : 0) + (x >= 150 ? 1 : 0)]);
  }
  const FilmRun run = writeFilm(path, QSizeF(320, 240), [&](int) { return quarters; });
  ASSERT_FALSE(run.error) << message(run.error);

  const QImage frame = firstFrame(path, QSize(320, 240));
  ASSERT_FALSE(frame.isNull());
  // One point near each corner, far from the borders between quarters at x 160 and y 120. Drawn at
  // its own 300 × 200, the picture would leave the last three points black.
  const QPoint points[] = {{20, 20}, {300, 20}, {20, 220}, {300, 220}};
  for (int i = 0; i < 4; ++i) {
    const QColor seen = frame.pixelColor(points[i]);
    // The tolerance allows for lossy coding and the conversion to YUV and back.
    EXPECT_NEAR(seen.red(), colors[i].red(), 40) << i;
    EXPECT_NEAR(seen.green(), colors[i].green(), 40) << i;
    EXPECT_NEAR(seen.blue(), colors[i].blue(), 40) << i;
  }
}

// A type the writer cannot know, so it can only arrive if the callback's error is passed on as it
// is.
struct FrameRefused : std::runtime_error {
  FrameRefused() : std::runtime_error("the card could not be laid out") {}
};

TEST(CreationVideoTest, AFailedFilmEndsWithItsErrorAndNoPlayableFile) {
  // `frames` counts the pictures asked for, the failing one included. Odd sizes are refused before
  // the first is asked for, and a height of 47.5 is truncated to 47, hence odd.
  const struct {
    const char* name;
    QSizeF size;
    std::function<QImage(int)> picture;
    int cancelAfter;
    std::string error;
    size_t frames;
  } cases[] = {
      {"the callback's own error, unchanged",
       {64, 48},
       [](int) -> QImage { throw FrameRefused(); },
       -1,
       "the card could not be laid out",
       1},
      {"cancelled before frame 10",
       {64, 48},
       [](int) {
         // Frames 0 to 9 are written; the tenth progress call cancels, and the writer notices
         // before asking for frame 10.
         return filled({8, 8}, Qt::red);
       },
       10,
       "The export was cancelled.",
       10},
      {"a picture that cannot be drawn",
       {64, 48},
       [](int) { return QImage(); },
       -1,
       "The icon frame couldn’t be rendered.",
       1},
      {"an odd width",
       {65, 48},
       [](int) {
         return filled({8, 8}, Qt::red);
       },
       -1,
       "The video encoder couldn’t finish this clip.",
       0},
      {"an odd height",
       {64, 47.5},
       [](int) {
         return filled({8, 8}, Qt::red);
       },
       -1,
       "The video encoder couldn’t finish this clip.",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that no case probes a file left by another.
    testing::TestFolder folder;
    const std::string path = folder.file("card.mp4");
    const FilmRun run = writeFilm(path, c.size, c.picture, c.cancelAfter);
    EXPECT_EQ(message(run.error), c.error);
    EXPECT_EQ(run.times.size(), c.frames);
    // The output file may exist, but without its trailer ffprobe refuses it, which makes the probe
    // empty.
    EXPECT_TRUE(probe(path).isEmpty());
  }
}

// Comparing texts would miss an error rewrapped with the same message, so the type is checked
// here.
TEST(CreationVideoTest, TheCallbacksOwnErrorTypePassesThrough) {
  testing::TestFolder folder;
  const FilmRun run = writeFilm(folder.file("card.mp4"), {64, 48}, [](int) -> QImage { throw FrameRefused(); });
  EXPECT_THROW(std::rethrow_exception(run.error), FrameRefused);
}

TEST(CreationVideoTest, AnOutputThatCannotBeOpenedGivesTheSystemsText) {
  testing::TestFolder folder;
  // The folder "missing" is never created, so opening the file fails on the writer's first turn,
  // before any frame is asked for.
  const FilmRun run = writeFilm(folder.file("missing/card.mp4"), {64, 48}, [](int) { return filled({8, 8}, Qt::red); });
  EXPECT_THROW(std::rethrow_exception(run.error), FileError);
  EXPECT_EQ(message(run.error), "The file “card.mp4” couldn’t be saved: No such file or directory.");
  EXPECT_TRUE(run.times.empty());
}

// Each frame has its own turn of the event loop: other main-thread work runs between
// frames, and nothing is called before the writer returns.
TEST(CreationVideoTest, OtherWorkRunsBetweenFrames) {
  testing::TestFolder folder;
  QEventLoop loop;
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  // With an interval of 0 the timer fires whenever the loop comes round, so `ticks` shows whether
  // other work got a turn.
  ticker.start(0);
  std::vector<int> ticksAtFrames;
  bool returned = false;
  bool calledEarly = false;
  std::exception_ptr failure;
  writeCreationVideo(
      folder.file("card.mp4"), {64, 48},
      [&](double) {
        // `returned` is still false while writeCreationVideo runs; a callback made during that
        // call sets the flag, and later calls cannot clear it.
        calledEarly = calledEarly || !returned;
        ticksAtFrames.push_back(ticks);
        return filled({8, 8}, Qt::red);
      },
      [&](double) { calledEarly = calledEarly || !returned; }, {},
      [&](std::exception_ptr error) {
        failure = std::move(error);
        // The writer reports its end on success and on failure alike, so the loop stops either
        // way. The callbacks use locals by reference, which must live until then.
        loop.quit();
      });
  returned = true;
  loop.exec();
  ASSERT_FALSE(failure) << message(failure);
  EXPECT_FALSE(calledEarly);
  ASSERT_EQ(ticksAtFrames.size(), 72u);
  // Starts at 1 because each frame is compared with the one before: at least one tick must fall
  // between them.
  for (size_t i = 1; i < ticksAtFrames.size(); ++i) EXPECT_GT(ticksAtFrames[i], ticksAtFrames[i - 1]) << i;
}

}  // namespace
}  // namespace kd::sharing
