/*
 * Runs the backdrop against real files in a temporary directory. The first test changes one part
 * of the key at a time and counts decodes; the second goes from a colour to a small picture and
 * then through unusable paths. Each test keeps one DesktopBackdrop throughout, so a refresh must
 * also replace what the former one left.
 */
#include "editor/DesktopBackdrop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kd {
namespace {

using platform::Appearance;
using platform::Wallpaper;

// Gives the path of a PNG in one flat colour. The directory must outlive the path's use, since
// QTemporaryDir removes its contents when destroyed.
std::string writeImage(const QTemporaryDir& dir, const char* name, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString path = dir.filePath(name);
  EXPECT_TRUE(image.save(path, "PNG"));
  return path.toStdString();
}

TEST(DesktopBackdropTest, AnUnchangedKeyReadsNothing) {
  QTemporaryDir dir;
  const std::string path = writeImage(dir, "wall.png", {3000, 1500});
  DesktopBackdrop backdrop;
  const Wallpaper picture{path, std::nullopt};

  EXPECT_TRUE(backdrop.refresh("DP-1", picture, Appearance::light));
  EXPECT_EQ(backdrop.image().size(), QSize(1280, 640));
  EXPECT_FALSE(backdrop.refresh("DP-1", picture, Appearance::light));
  EXPECT_EQ(backdrop.decodes(), 1);

  // Each part of the key reads again: the screen, the appearance, the file's time.
  EXPECT_TRUE(backdrop.refresh("HDMI-1", picture, Appearance::light));
  EXPECT_TRUE(backdrop.refresh("HDMI-1", picture, Appearance::dark));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // A minute ahead, so the time differs from the one in the key even where the file system stores
  // times coarsely.
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  file.close();
  EXPECT_TRUE(backdrop.refresh("HDMI-1", picture, Appearance::dark));
  // One decode for the first call and one for each of the three changes; the repeated call added
  // none.
  EXPECT_EQ(backdrop.decodes(), 4);
}

TEST(DesktopBackdropTest, AColourWinsAndBadFilesFallBack) {
  QTemporaryDir dir;
  const std::string small = writeImage(dir, "small.png", {64, 32});
  QFile text(dir.filePath("notes.png"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not an image");
  text.close();
  const std::string fifo = dir.filePath("pipe.png").toStdString();
  // Opening a pipe without a writer for reading normally blocks, so if the check for regular files
  // were lost, this test would hang rather than fail.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  DesktopBackdrop backdrop;
  // The picture is readable here, so the null image and the count of 0 show that the colour kept
  // it from being decoded.
  backdrop.refresh("DP-1", {small, QColor(Qt::red)}, Appearance::light);
  EXPECT_TRUE(backdrop.image().isNull());
  EXPECT_EQ(backdrop.color(), QColor(Qt::red));
  EXPECT_EQ(backdrop.decodes(), 0);

  backdrop.refresh("DP-1", {small, std::nullopt}, Appearance::light);
  EXPECT_EQ(backdrop.image().size(), QSize(64, 32)) << "never enlarged";

  struct Case {
    const char* name;
    std::string path;
  };
  const Case bad[] = {{"text", text.fileName().toStdString()},
                      {"missing", dir.filePath("gone.png").toStdString()},
                      {"a pipe nobody writes", fifo},
                      {"a folder", dir.path().toStdString()}};
  // The first bad path follows a refresh that left a 64 × 32 picture, so its null image also
  // proves that the old one was dropped.
  for (const Case& c : bad) {
    backdrop.refresh(c.name, {c.path, std::nullopt}, Appearance::light);
    EXPECT_TRUE(backdrop.image().isNull()) << c.name;
    EXPECT_FALSE(backdrop.color()) << c.name;
  }
  backdrop.refresh("none", {}, Appearance::light);
  EXPECT_TRUE(backdrop.image().isNull());
}

}  // namespace
}  // namespace kd
