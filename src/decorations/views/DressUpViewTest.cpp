/*
 * Drives the view and its preview with a scripted pointer, clock and Reduce Motion setting, and
 * counts the repaints they ask for. The view is ticked with a given screen frame and so needs no
 * window for it, while the preview sits in a real window because its tick depends on exposure.
 */
#include "decorations/views/DressUpPreview.h"
#include "decorations/views/DressUpView.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace kd {
namespace {

QImage opaqueSquare() {
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  return image;
}

DressUpArtwork eyes(ShaderMotion motion = ShaderMotion::automatic) {
  DressUp d;
  d.eyes = true;
  d.motion = motion;
  return DressUpArtwork(d, "com.example.View", opaqueSquare());
}

// make() hands out lambdas that capture `this`, so the object must stay where it is and outlive
// the view. A changed field takes effect at the next tick.
struct Inputs {
  QPointF pointer{50, 50};
  double now = 1;
  bool reduceMotion = false;
  DressUpViewInputs make() {
    return {.pointer = [this] { return pointer; },
            .now = [this] { return now; },
            .reduceMotion = [this] { return reduceMotion; }};
  }
};

TEST(DressUpView, LetsClicksThroughAndRepaintsOnlyWhenTheTickChangedSomething) {
  Inputs inputs;
  DressUpView view(eyes(), inputs.make());
  EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
  // Zero bounds: ticks are ignored.
  view.refresh(QRectF(0, 0, 100, 100));
  EXPECT_EQ(view.redrawRequests(), 0);
  view.resize(100, 100);
  struct Step {
    QPointF pointer;
    bool reduceMotion;
    // A running total, so the same number in two neighbouring rows means that the second tick
    // asked for nothing.
    int redraws;  // after the tick
    QPointF gaze;
  } steps[] = {
      {{90, 50}, false, 1, {1, 0}},   // the eyes turn right
      {{90, 50}, false, 1, {1, 0}},   // nothing moved
      {{10, 50}, false, 2, {-1, 0}},  // and left
      {{10, 50}, true, 3, {0, 0}},    // Reduce Motion: ahead, once
      {{90, 50}, true, 3, {0, 0}},
  };
  for (const Step& s : steps) {
    inputs.pointer = s.pointer;
    inputs.reduceMotion = s.reduceMotion;
    // The clock moves on at each step, so an unchanged count also shows that time alone does not
    // repaint resting eyes.
    inputs.now += 0.05;
    view.refresh(QRectF(0, 0, 100, 100));
    EXPECT_EQ(view.redrawRequests(), s.redraws) << s.pointer.x();
    EXPECT_EQ(view.animation().gaze(), s.gaze) << s.pointer.x();
  }
  // Painted over a transparent background: the eye whites show, the rest stays clear.
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_GT(qAlpha(shot.pixel(40, 45)), 200);
  EXPECT_EQ(qAlpha(shot.pixel(5, 95)), 0);
}

TEST(DressUpPreview, TicksOnlyWhileShownAndMoving) {
  struct Case {
    const char* name;
    ShaderMotion motion;
    bool shown;
    int redraws;
  } cases[] = {{"shown", ShaderMotion::automatic, true, 1},
               {"hidden", ShaderMotion::automatic, false, 0},
               {"still", ShaderMotion::still, true, 0}};
  for (const Case& c : cases) {
    // Declared before the window, and so destroyed after it and the preview it owns, whose inputs
    // point here.
    Inputs inputs;
    QWidget window;
    window.resize(100, 100);
    auto* preview = new DressUpPreview(eyes(c.motion), inputs.make(), &window);
    preview->resize(100, 100);
    if (c.shown) {
      window.show();
      // Until the window is exposed tick() returns early and the count would stay at 0.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
    }
    // The pointer input is in screen coordinates. This point lies to the right of the centre,
    // which gives the eyes somewhere to turn.
    inputs.pointer = QPointF(window.mapToGlobal(QPoint(95, 50)));
    preview->tick();
    EXPECT_EQ(preview->view()->redrawRequests(), c.redraws) << c.name;
  }
  // The view gone: the tick does nothing.
  Inputs inputs;
  DressUpPreview preview(eyes(), inputs.make());
  // Clears the preview's QPointer, so both calls below stop at their null check.
  delete preview.view();
  preview.tick();
  preview.setArtwork(eyes());
}

}  // namespace
}  // namespace kd
