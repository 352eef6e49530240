/*
 * Exercises the window registry with plain labels as windows and the tray's presence supplied by a
 * lambda. The tests follow a window through building, reuse, closing and rebuilding, then cover
 * the refused policy, the placement arithmetic and the recovery of grown or minimized windows.
 * Deletion and repositioning are deferred by Qt, so the tests deliver the pending events
 * themselves before checking the outcome.
 */
#include "app/WindowScenes.h"

#include "artwork/compositor/ImageMemos.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace kd {
namespace {

// Window flags mix the type with hint bits, so the mask is needed before comparing with a plain
// type.
Qt::WindowFlags typeOf(const QWidget* window) { return window->windowFlags() & Qt::WindowType_Mask; }

TEST(WindowScenes, EachSceneIsOneWindowBuiltAgainAfterClosingWithoutItsPictures) {
  WindowScenes scenes([] { return true; });
  int built = 0, closed = 0;
  QObject::connect(&scenes, &WindowScenes::windowClosed, [&] { ++closed; });
  scenes.declare("editor", [&] {
    ++built;
    return new QLabel("editor");
  });
  EXPECT_EQ(scenes.window("editor"), nullptr);

  QWidget* first = scenes.open("editor");
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(scenes.open("editor"), first);
  EXPECT_EQ(built, 1);
  // A picture the window's frames had remembered goes with it.
  QImage picture(100, 100, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  // The cache key identifies the image data: an equal key on the next call means the remembered
  // copy was returned, not an equal picture scaled again.
  const qint64 remembered = scaledToSquare(picture, 64).cacheKey();
  EXPECT_EQ(scaledToSquare(picture, 64).cacheKey(), remembered);

  first->close();
  // Closing only schedules the deletion, and processEvents does not deliver deferred deletes, so
  // they are sent explicitly. The window's destroyed signal then runs the cleanup before this call
  // returns.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(scenes.window("editor"), nullptr);
  EXPECT_NE(scaledToSquare(picture, 64).cacheKey(), remembered);
  EXPECT_EQ(closed, 1);
  EXPECT_NE(scenes.open("editor"), nullptr);
  EXPECT_EQ(built, 2);
}

TEST(WindowScenes, WithoutATrayTheAccessoryPolicyIsRefused) {
  WindowScenes scenes([] { return false; });
  scenes.declare("editor", [] { return new QLabel("editor"); });
  QWidget* editor = scenes.open("editor");
  EXPECT_FALSE(scenes.setPolicy(ActivationPolicy::accessory));
  EXPECT_EQ(scenes.policy(), ActivationPolicy::regular);
  EXPECT_EQ(typeOf(editor), Qt::Window);
  EXPECT_TRUE(scenes.setPolicy(ActivationPolicy::regular));
}

// For the "fits" case, taking the frame allowance off 1280×800 leaves 1264×756 at (8, 36), with
// its centre at (639, 413). Centring 600×400 there gives (340, 214), lower than the screen's own
// centre because the title bar needs more room than the bottom border. On the tiny screen the
// remaining area has a negative size, so the content becomes 1×1 at (8, 36).
TEST(WindowScenes, NewWindowsAreCentredWithTheirFrameOnScreen) {
  const QRect screen(0, 0, 1280, 800);
  const struct {
    const char* name;
    QSize size;
    QRect available;
    QRect placed;
  } cases[] = {
      {"fits", {600, 400}, screen, {340, 214, 600, 400}},
      {"a panel at the left", {600, 400}, {64, 0, 1216, 800}, {372, 214, 600, 400}},
      {"taller than the screen", {600, 2000}, screen, {340, 36, 600, 756}},
      {"wider and taller", {3000, 2000}, screen, {8, 36, 1264, 756}},
      {"a second screen", {600, 400}, {1280, -200, 1024, 768}, {1492, -2, 600, 400}},
      {"an empty size", {0, 0}, screen, {639, 413, 1, 1}},
      {"a tiny screen", {600, 400}, {0, 0, 10, 10}, {8, 36, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect placed = placedWindow(c.size, c.available);
    EXPECT_EQ(placed, c.placed);
  }
}

TEST(WindowScenes, AWindowOpensInsideTheEditorsScreenAndComesBackFromTheTaskBar) {
  WindowScenes scenes([] { return true; });
  scenes.declare("editor", [] { return new QLabel("editor"); });
  scenes.declare("settings", [] {
    auto* settings = new QLabel("settings");
    // An explicit resize marks the widget as resized, so placement starts from this size instead
    // of the size hint and has to shrink the width.
    settings->resize(5000, 300);
    return settings;
  });
  QWidget* editor = scenes.open("editor");
  const QRect available = editor->screen()->availableGeometry();
  QWidget* settings = scenes.open("settings");
  // The geometry covers the content alone, so the allowance is added to check that the frame has
  // room too.
  EXPECT_TRUE(available.contains(settings->geometry().marginsAdded(kWindowFrameAllowance)))
      << settings->geometry().x() << "," << settings->geometry().y();
  EXPECT_EQ(settings->geometry().center().x(), available.center().x());

  // A window sized to its content that grows once shown comes back onto the screen.
  scenes.declare("share-card", [] { return new QLabel("preparing"); });
  QWidget* card = scenes.open("share-card");
  // Runs the checks queued by showing the window, so that the next round tests the growth alone.
  QCoreApplication::processEvents();
  // A small centred window has its top left near the middle, so growing to three quarters of the
  // screen from there crosses the right and bottom edges. The move back waits in a zero-length
  // timer until events are processed.
  card->resize(available.width() * 3 / 4, available.height() * 3 / 4);
  QCoreApplication::processEvents();
  EXPECT_TRUE(available.contains(card->geometry())) << card->geometry().x() << "," << card->geometry().y();
  EXPECT_EQ(card->geometry().center(), placedWindow(card->size(), available).center());

  // A second start opens the editor: a minimized one is brought back.
  editor->showMinimized();
  ASSERT_TRUE(editor->isMinimized());
  EXPECT_EQ(scenes.open("editor"), editor);
  EXPECT_FALSE(editor->isMinimized());
  EXPECT_TRUE(editor->isVisible());
}

}  // namespace
}  // namespace kd
