#include "live/finder/views/FinderPreview.h"

#include "live/finder/copy/FinderCopyActivity.h"
#include "live/finder/testing/FinderScene.h"
#include "live/finder/views/FinderEditorModel.h"
#include "platform/DesktopServices.h"
#include "platform/StandInDesktop.h"
#include "platform/SystemPlaces.h"
#include "shaders/IconShader.h"

#include <gtest/gtest.h>
#include <QTest>

namespace kd {
namespace {

// In the third case 120 by 80 becomes 96 by 64 at scale 1.25. The 24 and 16 taken off are split
// evenly, which moves the corner from 0, 0 to 12, 8.
TEST(FinderPreviewFrame, FlipsIntoTheBottomLeftSpaceAndShrinksForTheShader) {
  const struct {
    QRectF global;
    double top, scale;
    QRectF expected;
  } cases[] = {
      {{100, 50, 200, 200}, 1000, 1, {100, 750, 200, 200}},
      {{100, 50, 200, 200}, 1000, 2, {150, 800, 100, 100}},
      {{0, 0, 120, 80}, 80, 1.25, {12, 8, 96, 64}},
  };
  for (const auto& c : cases) EXPECT_EQ(finderPreviewFrame(c.global, c.top, c.scale), c.expected);
}

class FinderPreviewTest : public ::testing::Test {
 protected:
  FinderPreviewTest() {
    finderPath = testing::installFinder(folder);
    app.finderFace = FinderFace();
    app.bundleID = "com.apple.finder";
  }

  // The clock and Reduce Motion are read through lambdas that capture the fixture, so a test can
  // change them after the preview is built. The primary screen's top is fixed at 1000.
  FinderPreview::Services services() {
    return {.renderers = renderers,
            .inputs = {.now = [this] { return clock.mediaTime(); },
                       .pointer = [] { return QPointF(0, 0); },
                       .reduceMotion = [this] { return reduceMotion; }},
            .activity = activity,
            .primaryTop = [] { return 1000.0; }};
  }

  testing::TestFolder folder;
  std::string finderPath;
  platform::SystemPlaces places = platform::SystemPlaces::inside(folder.path());
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
  // Built from the desktop and the places, so it has to be declared after them.
  FinderCopyActivity activity{platform::desktopServices(desktop), places, 0.01};
  Renderers renderers;
  LocalApp app;
  bool reduceMotion = false;
};

TEST_F(FinderPreviewTest, TheFrameIsZeroUntilTheViewIsInAWindow) {
  // Has no parent and so is its own window, which leaves it without a place on screen.
  FinderPreview preview(services());
  preview.resize(100, 100);
  preview.setApp(app);
  preview.tick();
  EXPECT_EQ(preview.lastFrame(), QRectF());

  QWidget window;
  window.resize(300, 300);
  auto* inside = new FinderPreview(services(), &window);
  inside->setGeometry(40, 60, 200, 200);
  // Adds a shader so that the expected frame includes its canvas scale.
  app.style.iconShader = IconShader{};
  inside->setApp(app);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  inside->tick();
  const QRectF global(inside->mapToGlobal(QPoint(0, 0)), QSizeF(200, 200));
  EXPECT_EQ(inside->lastFrame(), finderPreviewFrame(global, 1000, app.style.iconShader->canvasScale()));
  EXPECT_TRUE(inside->ticking());

  // Reduce Motion pauses the timeline.
  reduceMotion = true;
  inside->tick();
  EXPECT_FALSE(inside->ticking());
}

// The stage draws whatever the preview shows: the auditioned face while there is one.
TEST_F(FinderPreviewTest, TheStageFrameShowsTheAuditionedFace) {
  // Fills the image with the face's left color, so one pixel at the centre tells which face was
  // drawn.
  renderers.live.finderStill = [](const FinderFace& face, const FinderPose&, int side, const QImage&) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(face.left.color());
    return image;
  };
  QWidget card;
  card.resize(216, 216);
  auto* preview = new FinderPreview(services(), &card);
  // Hidden, so frameFor() alone moves the preview on; the last check relies on the timer staying
  // off.
  preview->hide();
  FinderAudition audition;
  FinderFace sample;
  sample.left = GradientStop{1, 0, 0};
  audition.set(sample);
  const QImage auditioned = preview->frameFor(audition.applied(app));
  ASSERT_FALSE(auditioned.isNull());
  EXPECT_EQ(auditioned.pixelColor(auditioned.width() / 2, auditioned.height() / 2), QColor(Qt::red));
  audition.set(std::nullopt);
  // With the audition emptied, the same preview must go back to the record's own face.
  const QImage stored = preview->frameFor(audition.applied(app));
  EXPECT_EQ(stored.pixel(stored.width() / 2, stored.height() / 2), app.finderFace->left.color().rgb());
  EXPECT_FALSE(preview->ticking()) << "the stage ticks it";
}

TEST_F(FinderPreviewTest, ACopyReachesTheFaceBetweenTicks) {
  FinderPreview preview(services());
  preview.setApp(app);
  platform::DesktopState state;
  state.trusted = true;
  state.applications.push_back(testing::runningFinder(finderPath, {testing::progressWindow(testing::kFinderCopyText)}));
  desktop.setState(state);
  activity.observe(true);
  // Hidden: no timeline, so only the copy can update the face.
  ASSERT_FALSE(preview.ticking());
  // The test never calls tick(), so the pose can change only through the copyingChanged signal.
  // The wait allows the observer up to five seconds to notice the progress window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return activity.copying(); }, 5000));
  EXPECT_TRUE(preview.face().pose().concentrating);
}

}  // namespace
}  // namespace kd
