#include "artwork/controls/TreatmentControls.h"

#include "artwork/controls/CircleSwatch.h"
#include "artwork/controls/ColorWell.h"
#include "artwork/controls/ControlTesting.h"
#include "artwork/controls/SamplingImage.h"
#include "artwork/controls/TreatmentChoice.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

namespace kd {
namespace {

using testing::pick;

// An icon-like artwork: a blue rounded square with a white disc and an orange bar, on a
// transparent ground.
QImage artwork() {
  QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 110, 230));
  painter.drawRoundedRect(QRectF(24, 24, 208, 208), 46, 46);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(128, 110), 52, 52);
  painter.setBrush(QColor(250, 150, 30));
  painter.drawRect(QRectF(64, 180, 128, 28));
  return image;
}

// A panel in a window over a treatment held here; like the inspector, each write hands the
// panel the new style.
struct Panel {
  explicit Panel(ArtworkTreatment start = {}) : treatment(std::move(start)) {
    (new QVBoxLayout(&window))->addWidget(controls);
    window.resize(340, 480);
    window.show();
  }
  ArtworkTreatment treatment;
  std::vector<ArtworkTreatment> writes;
  QWidget window;
  TreatmentControls* controls = new TreatmentControls(
      {[this] { return treatment; },
       [this](const ArtworkTreatment& t) {
         treatment = t;
         writes.push_back(t);
         Style style;
         style.setCurrentTreatment(t);
         controls->setStyle(style);
       }},
      Style{}, std::nullopt, [] { return artwork(); }, &window);

  bool rendered() {
    return QTest::qWaitFor([&] { return controls->state().previews().size() == 4; }, 10'000);
  }
  TreatmentChoice* tile(const QString& title) const {
    for (auto* t : controls->findChildren<TreatmentChoice*>()) {
      if (t->text() == title) return t;
    }
    return nullptr;
  }
  template <class W>
  W* named(const QString& name) const {
    for (auto* w : controls->findChildren<W*>()) {
      if (w->accessibleName() == name && w->isVisibleTo(controls)) return w;
    }
    return nullptr;
  }
  ColorWell* well(const QString& title) const {
    for (auto* w : controls->findChildren<ColorWell*>()) {
      if (w->title() == title && w->isVisibleTo(controls)) return w;
    }
    return nullptr;
  }
  // Lays the panel out again after a change, as the next turn of the event loop would.
  void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST(TreatmentControls, FourModeTilesInOneRowShowTheirPreviews) {
  Panel panel;
  const QStringList titles{"Original", "Tint", "Replace Colors", "Two Inks"};
  ASSERT_TRUE(panel.rendered());
  panel.settle();
  int left = -1;
  for (const QString& title : titles) {
    SCOPED_TRACE(title.toStdString());
    TreatmentChoice* tile = panel.tile(title);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->accessibleName(), title);
    EXPECT_EQ(tile->y(), panel.tile("Original")->y());
    EXPECT_GT(tile->x(), left);
    left = tile->x();
    EXPECT_EQ(tile->isSelected(), title == "Original");
    EXPECT_FALSE(tile->preview().isNull());
  }
  EXPECT_EQ(panel.tile("Tint")->x() - panel.tile("Original")->geometry().right() - 1, 6);
  EXPECT_EQ(panel.tile("Tint")->width(), panel.tile("Two Inks")->width());
  // The preview sits in a 56-pixel frame at the top of the tile: its middle is the disc's white.
  const QImage face = panel.tile("Original")->grab().toImage();
  const auto places = TreatmentChoice::layout(panel.tile("Original")->width(), 10);
  EXPECT_EQ(places.preview.size(), QSizeF(56, 56));
  EXPECT_EQ(face.pixelColor(places.preview.center().toPoint() - QPoint(0, 5)), QColor(Qt::white));
  // Original and Tint show only the tiles.
  EXPECT_EQ(panel.well("Shadows"), nullptr);
  EXPECT_EQ(panel.named<QWidget>("Swap inks"), nullptr);
}

TEST(TreatmentControls, TwoInksWellsAndSwap) {
  Panel panel;
  QTest::mouseClick(panel.tile("Two Inks"), Qt::LeftButton);
  EXPECT_EQ(panel.treatment.mode, ArtworkColorMode::inks);
  EXPECT_TRUE(panel.tile("Two Inks")->isSelected());
  EXPECT_FALSE(panel.tile("Original")->isSelected());

  ASSERT_NE(panel.well("Shadows"), nullptr);
  pick(*panel.well("Shadows"), QColor(255, 0, 0, 128));
  EXPECT_EQ(panel.treatment.dark, (InkColor{1, 0, 0}));
  pick(*panel.well("Highlights"), QColor(0, 0, 255));
  EXPECT_EQ(panel.treatment.light, (InkColor{0, 0, 1}));

  auto* swap = panel.named<QPushButton>("Swap inks");
  ASSERT_NE(swap, nullptr);
  EXPECT_EQ(swap->toolTip(), "Swap inks");
  const std::size_t before = panel.writes.size();
  QTest::mouseClick(swap, Qt::LeftButton);
  EXPECT_EQ(panel.writes.size(), before + 2);
  EXPECT_EQ(panel.treatment.dark, (InkColor{0, 0, 1}));
  EXPECT_EQ(panel.treatment.light, (InkColor{1, 0, 0}));
  EXPECT_EQ(panel.well("Shadows")->color(), QColor(0, 0, 255));
}

TEST(TreatmentControls, ReplacingColours) {
  Panel panel;
  ASSERT_TRUE(panel.rendered());
  const std::vector<InkColor> palette = panel.controls->state().palette();
  ASSERT_GE(palette.size(), 3u);

  // The tile applies the candidate it previewed: the first colourful palette colour.
  QTest::mouseClick(panel.tile("Replace Colors"), Qt::LeftButton);
  panel.settle();
  ASSERT_EQ(panel.treatment.replacements.size(), 1u);
  const InkColor seeded = panel.treatment.replacements[0].source;
  auto* image = panel.controls->findChild<SamplingImage*>();
  ASSERT_TRUE(image->isVisibleTo(panel.controls));
  EXPECT_EQ(image->size(), QSize(80, 80));
  EXPECT_EQ(image->toolTip(), "Click the original artwork to sample a color");
  EXPECT_EQ(panel.named<QSlider>("Range"), nullptr) << "no colour selected yet";

  // The palette swatches: one per colour, 19 pixels, named for the colour.
  std::vector<CircleSwatch*> swatches;
  for (auto* s : panel.controls->findChildren<CircleSwatch*>()) {
    if (s->accessibleName().startsWith("Select ") && s->isVisibleTo(panel.controls)) swatches.push_back(s);
  }
  ASSERT_EQ(swatches.size(), palette.size());
  EXPECT_EQ(swatches[0]->size(), QSize(19, 19));
  const auto seededSwatch =
      std::find_if(swatches.begin(), swatches.end(), [&](CircleSwatch* s) { return s->color() == seeded.color(); });
  ASSERT_NE(seededSwatch, swatches.end());
  EXPECT_EQ((*seededSwatch)->accessibleName(), "Select blue");

  // Choosing the seeded colour only selects it, showing its range.
  const std::size_t writes = panel.writes.size();
  QTest::mouseClick(*seededSwatch, Qt::LeftButton);
  EXPECT_EQ(panel.writes.size(), writes);
  EXPECT_TRUE((*seededSwatch)->isSelected());
  auto* range = panel.named<QSlider>("Range");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(static_cast<double>(range->value()) / range->maximum(), 0.5);
  range->setFocus();
  QTest::keyClick(range, Qt::Key_PageUp);
  EXPECT_NEAR(panel.treatment.replacements[0].range, 0.6, 1e-8);
  QTest::keyClick(range, Qt::Key_Left);
  EXPECT_NEAR(panel.treatment.replacements[0].range, 0.59, 1e-8);

  ColorWell* firstTarget = panel.well("Replace with");
  pick(*firstTarget, QColor(255, 0, 0));
  EXPECT_EQ(panel.treatment.replacements[0].target, (InkColor{1, 0, 0}));

  // A click on the white disc adds an unchanging replacement for white and selects it.
  QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(40, 34));
  panel.settle();
  ASSERT_EQ(panel.treatment.replacements.size(), 2u);
  EXPECT_EQ(panel.treatment.replacements[1].source, (InkColor{1, 1, 1}));
  EXPECT_EQ(panel.treatment.replacements[1].target, (InkColor{1, 1, 1}));
  EXPECT_EQ(panel.controls->state().selected(), (InkColor{1, 1, 1}));
  // The first row, with its colour panel still open, stays as it was.
  EXPECT_EQ(panel.well("Replace with"), firstTarget);
  EXPECT_NE(firstTarget->panel(), nullptr);
  // The transparent corner samples nothing.
  QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(panel.treatment.replacements.size(), 2u);

  // A row's source swatch selects it without writing; its remove button removes it.
  std::vector<QAbstractButton*> sources;
  for (auto* s : panel.controls->findChildren<CircleSwatch*>()) {
    if (s->accessibleName() == "Adjust replacement range" && s->isVisibleTo(panel.controls)) sources.push_back(s);
  }
  ASSERT_EQ(sources.size(), 2u);
  const std::size_t before = panel.writes.size();
  QTest::mouseClick(sources[0], Qt::LeftButton);
  EXPECT_EQ(panel.writes.size(), before);
  EXPECT_EQ(panel.controls->state().selected(), seeded);
  std::vector<QPushButton*> removes;
  for (auto* b : panel.controls->findChildren<QPushButton*>()) {
    if (b->accessibleName() == "Remove replacement" && b->isVisibleTo(panel.controls)) removes.push_back(b);
  }
  ASSERT_EQ(removes.size(), 2u);
  QTest::mouseClick(removes[0], Qt::LeftButton);
  panel.settle();
  EXPECT_EQ(panel.treatment.replacements.size(), 1u);
  EXPECT_EQ(panel.controls->state().selected(), std::nullopt);
  EXPECT_EQ(panel.named<QSlider>("Range"), nullptr);
}

// The range slider is continuous: a range between thousandths is reached by dragging and
// kept when the row is shown again.
TEST(TreatmentControls, RangeSliderMovesContinuously) {
  ArtworkTreatment start{ArtworkColorMode::replace, {{{0.1, 0.4, 0.9}, {1, 0, 0}, 0.5}}};
  Panel panel(start);
  QTest::mouseClick(panel.named<CircleSwatch>("Adjust replacement range"), Qt::LeftButton);
  auto* range = panel.named<QSlider>("Range");
  ASSERT_NE(range, nullptr);
  for (const double wanted : {0.0, 0.0004, 0.1234567, 0.7071068, 0.9996, 1.0}) {
    SCOPED_TRACE(wanted);
    range->setSliderPosition(static_cast<int>(std::lround(wanted * range->maximum())));
    EXPECT_NEAR(panel.treatment.replacements[0].range, wanted, 1e-8);
  }
  // Shown again from a stored range, the slider stands where the range is.
  panel.treatment.replacements[0].range = 0.2345678;
  Style style;
  style.setCurrentTreatment(panel.treatment);
  panel.controls->setStyle(style);
  EXPECT_NEAR(static_cast<double>(range->value()) / range->maximum(), 0.2345678, 1e-8);
}

// Input is handled between the preview renders, not after all four.
TEST(TreatmentControls, InputIsNotHeldUpByTheWholePreviewSet) {
  Panel panel;
  bool complete = true;
  QMetaObject::invokeMethod(
      panel.controls, [&] { complete = panel.controls->state().previews().size() == 4; }, Qt::QueuedConnection);
  ASSERT_TRUE(panel.rendered());
  EXPECT_FALSE(complete);
}

TEST(TreatmentControlsScreenshot, ReplaceColors) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  Panel panel;
  panel.window.move(40, 40);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
  ASSERT_TRUE(panel.rendered());
  QTest::mouseClick(panel.tile("Replace Colors"), Qt::LeftButton);
  ASSERT_EQ(panel.treatment.mode, ArtworkColorMode::replace);
  pick(*panel.well("Replace with"), QColor(250, 90, 70));
  panel.well("Replace with")->panel()->close();
  QSignalSpy rendered(&panel.controls->state(), &TreatmentPanelState::previewsChanged);
  QTest::mouseClick(panel.controls->findChild<SamplingImage*>(), Qt::LeftButton, {}, QPoint(40, 34));
  ASSERT_EQ(panel.treatment.replacements.size(), 2u);
  QTest::mouseClick(panel.named<CircleSwatch>("Select blue"), Qt::LeftButton);  // the seeded colour
  ASSERT_TRUE(rendered.wait(10'000));
  QTest::qWait(200);  // the server paints the last frame
  testing::keepScreenshot(panel.window.frameGeometry().adjusted(-10, -10, 10, 10), "treatment-controls");
}

}  // namespace
}  // namespace kd
