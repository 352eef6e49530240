/*
 * Drives a FinderInspector over a fake editor model and checks what its tabs, galleries, sliders,
 * color wells and switches write into the model's Finder record. A test sets up the record or the
 * artwork source first and then calls pane(), which builds the inspector on its first use, so the
 * order of those two steps matters. Edits go through the real widgets and are read back through
 * face(). The pointer test sends enter and leave events to gallery tiles and reads the shared
 * audition, because hovering must show a face without storing it.
 */
#include "live/finder/views/FinderInspector.h"

#include "artwork/controls/ColorWell.h"
#include "artwork/controls/ScrollWheelTesting.h"
#include "live/finder/views/FakeFinderEditorModel.h"
#include "live/finder/views/FinderCharacterShelf.h"
#include "live/finder/views/FinderGallery.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QEnterEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

namespace kd {
namespace {

class InspectorTest : public ::testing::Test {
 protected:
  // Gives the record a default face from the start, because face() dereferences the optional
  // without a check of its own.
  InspectorTest() { model.app.finderFace = FinderFace(); }

  // Builds the inspector on the first call, so changes a test makes to the model beforehand are
  // there when the constructor runs. It also builds a new footer each time, so `target` stays null
  // until this has run and moves to the new row after a reset of pane_.
  FinderInspector& pane() {
    if (!pane_) pane_ = std::make_unique<FinderInspector>(model, still, audition, footer());
    return *pane_;
  }
  // A tall footer with a row far down.
  QWidget* footer() {
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    // Thirty rows of at least 40 pixels put row 20 at least 800 below the footer's top, out of
    // view in a pane 300 high. The ten rows from 20 to 29 take at least 400, which leaves enough
    // height to scroll row 20 right up to the viewport's top.
    for (int i = 0; i < 30; ++i) {
      auto* row = new QPushButton(QString("Row %1").arg(i), footer);
      row->setMinimumHeight(40);
      column->addWidget(row);
      if (i == 20) target = row;
    }
    return footer;
  }
  // Refers to the live record, so a test that wants to compare with an earlier state must copy the
  // face.
  const FinderFace& face() const { return *model.app.finderFace; }
  // Looks the tile up anew on each call, so it follows the gallery now on show. Call it with a
  // section selected that has a gallery.
  FinderChoiceTile& tile(std::size_t index) { return *pane().gallery()->tiles().at(index); }
  // sendEvent delivers at once and moves no real pointer, so a test can put entries and exits in
  // whatever order it likes and see the effect as soon as the call returns.
  static void enter(FinderChoiceTile& tile) {
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&tile, &event);
  }
  static void leave(FinderChoiceTile& tile) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&tile, &event);
  }
  QStringList galleryTitles() {
    QStringList out;
    for (const FinderChoiceTile* each : pane().gallery()->tiles()) out << each->text();
    return out;
  }

  FakeFinderEditorModel model;
  FinderStill still = fakeFinderStill;
  FinderAudition audition;
  QWidget* target = nullptr;
  // Declared last so that it is destroyed first, while the model, the still and the audition it
  // was built with still exist.
  std::unique_ptr<FinderInspector> pane_;
};

TEST_F(InspectorTest, TabsCarryTheirLabelsAndTooltipsAndStartOnFace) {
  const struct {
    FinderSection section;
    const char* label;
    const char* tooltip;
  } cases[] = {
      {FinderSection::face, "Face", "Edit face"},       {FinderSection::eyes, "Eyes", "Edit eyes"},
      {FinderSection::nose, "Nose", "Edit nose"},       {FinderSection::mouth, "Mouth", "Edit mouth"},
      {FinderSection::motion, "Motion", "Edit motion"}, {FinderSection::style, "Style", "Edit style"},
  };
  EXPECT_EQ(pane().section(), FinderSection::face);
  for (const auto& c : cases) {
    EXPECT_EQ(pane().tab(c.section)->accessibleName(), c.label);
    EXPECT_EQ(pane().tab(c.section)->toolTip(), c.tooltip);
    EXPECT_EQ(sectionWithLabel(c.label), c.section);
  }
  // The lookup is case-sensitive: "Face" finds a section and "face" finds none.
  EXPECT_EQ(sectionWithLabel("face"), std::nullopt);
  pane().tab(FinderSection::eyes)->click();
  EXPECT_TRUE(pane().tab(FinderSection::eyes)->isChecked());
  // Nothing unchecks Face by hand here; checking Eyes has to do it, as the tabs exclude one
  // another.
  EXPECT_FALSE(pane().tab(FinderSection::face)->isChecked());
  pane().tab(FinderSection::face)->click();
  EXPECT_NE(pane().shelf(), nullptr);
  EXPECT_EQ(pane().scrollArea()->verticalScrollBar()->value(), 0);
}

TEST_F(InspectorTest, GalleriesFollowTheShapesAndSelectTheFacesPart) {
  // Googly is the fifth eye title and Cat the third mouth title, hence the selected indexes 4 and
  // 2 below.
  model.app.finderFace->eyes = FinderFace::Eyes::googly;
  model.app.finderFace->mouth = FinderFace::Mouth::cat;
  const struct {
    FinderSection section;
    QStringList titles;
    int selected;
  } cases[] = {
      {FinderSection::eyes, {"Classic", "Bold", "Glint", "Crescents", "Googly", "Cartoon", "Honey", "Velvet"}, 4},
      // No stored nose shape is the classic nose.
      {FinderSection::nose, {"Classic", "Button", "Slope", "Upturned", "Block"}, 0},
      {FinderSection::mouth, {"Smile", "Open", "Cat", "Smirk", "Surprised O", "Grin"}, 2},
  };
  for (const auto& c : cases) {
    pane().selectSection(c.section);
    EXPECT_EQ(galleryTitles(), c.titles);
    // Looks at each tile and not just the expected one, so a second highlighted tile fails too.
    for (std::size_t i = 0; i < pane().gallery()->tiles().size(); ++i) {
      EXPECT_EQ(tile(i).isSelected(), static_cast<int>(i) == c.selected) << c.titles[static_cast<int>(i)].toStdString();
    }
  }
}

TEST_F(InspectorTest, ClickingATileStoresThatPartOnly) {
  model.app.finderFace = FinderFace::original;
  pane().selectSection(FinderSection::nose);
  tile(3).click();
  // The expected face is the original with two fields changed: the nose shape from tile 3, and
  // usesInstalledArtwork, which an edit resets to none. Comparing whole faces catches a click that
  // disturbs another part.
  FinderFace expected = FinderFace::original;
  expected.usesInstalledArtwork = std::nullopt;
  expected.noseShape = FinderFace::Nose::upturned;
  EXPECT_EQ(face(), expected);
  tile(0).click();
  EXPECT_EQ(face().noseShape, std::nullopt) << "the classic nose is stored as none";
}

// What the pointer over the gallery leaves auditioned, whichever events come first.
TEST_F(InspectorTest, TheAuditionFollowsThePointer) {
  // A move from tile A to tile B can be played with A's exit or B's entry first. With the steps
  // enterA, enterB, leaveA the late exit belongs to a tile that is no longer auditioned, so B's
  // sample has to stay.
  enum Step { enterA, leaveA, enterB, leaveB, enterSelected, clickB, switchTab, hide };
  const struct {
    const char* what;
    bool installed;
    std::vector<Step> steps;
    // The sample left auditioned: none, A's (tile 1) or B's (tile 2); -1 for the
    // selected tile's (tile 0).
    std::optional<int> auditioned;
  } cases[] = {
      {"enter", false, {enterA}, 1},
      {"enter and leave", false, {enterA, leaveA}, std::nullopt},
      {"A's exit first", false, {enterA, leaveA, enterB}, 2},
      {"B's entry first", false, {enterA, enterB, leaveA}, 2},
      {"the selected tile of a drawn face", false, {enterA, enterSelected}, std::nullopt},
      {"the selected tile over the installed artwork", true, {enterSelected}, -1},
      {"a click", false, {enterB, clickB}, std::nullopt},
      {"a tab change", false, {enterA, switchTab}, std::nullopt},
      {"the pane hidden", false, {enterA, hide}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model.app.finderFace = c.installed ? FinderFace::original : FinderFace();
    // Each case gets a new pane, built after its face is set. The audition outlives the pane, so
    // it is cleared by hand, and after the old pane has gone.
    pane_.reset();
    audition.set(std::nullopt);
    pane().show();
    pane().selectSection(FinderSection::eyes);
    // Copied before the steps run, because switchTab replaces the eye gallery and tile(i) would
    // then give samples of mouths.
    const FinderFace samples[] = {tile(0).sample(), tile(1).sample(), tile(2).sample()};
    for (const Step step : c.steps) {
      switch (step) {
        case enterA:
          enter(tile(1));
          break;
        case leaveA:
          leave(tile(1));
          break;
        case enterB:
          enter(tile(2));
          break;
        case leaveB:
          leave(tile(2));
          break;
        case enterSelected:
          enter(tile(0));
          break;
        case clickB:
          tile(2).click();
          break;
        case switchTab:
          pane().tab(FinderSection::mouth)->click();
          break;
        case hide:
          pane().hide();
          break;
      }
    }
    // Maps the table's index to a sample: 2 gives B's, -1 gives the selected tile's at index 0,
    // and none expects an empty audition.
    const std::optional<FinderFace> expected =
        c.auditioned ? std::optional(samples[*c.auditioned < 0 ? 0 : *c.auditioned]) : std::nullopt;
    EXPECT_EQ(audition.face(), expected);
    // A click ends the audition but must not lose the choice, so the eyes of B's sample have to be
    // in the record by now.
    if (std::ranges::find(c.steps, clickB) != c.steps.end()) {
      EXPECT_EQ(face().eyes, samples[2].eyes) << "the clicked tile's part, committed";
    }
  }
}

TEST_F(InspectorTest, SlidersSpanTheirRangesAndEveryEditDrawsTheFace) {
  const struct {
    FinderSection section;
    const char* title;
    // A pointer to member lets one loop read a different field of the face for each slider.
    double FinderFace::*field;
    double minimum, maximum;
  } cases[] = {
      {FinderSection::face, "Face padding", &FinderFace::padding, 0, 12},
      {FinderSection::eyes, "Eye size", &FinderFace::eyeSize, 0.55, 1.65},
      {FinderSection::eyes, "Eye spacing", &FinderFace::eyeSpacing, 0.64, 1.38},
      {FinderSection::eyes, "Eye height", &FinderFace::eyeHeight, -7, 7},
      {FinderSection::nose, "Nose length", &FinderFace::noseLength, 0.3, 2},
      {FinderSection::nose, "Nose width", &FinderFace::noseWidth, 0.35, 1.9},
      {FinderSection::mouth, "Mouth width", &FinderFace::mouthWidth, 0.38, 1.34},
      {FinderSection::mouth, "Mouth height", &FinderFace::mouthHeight, -5, 5},
      {FinderSection::mouth, "Curvature", &FinderFace::curve, -0.9, 1.45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Each row starts from the original face again, so the check that usesInstalledArtwork is gone
    // concerns this slider's own edit and not that of an earlier row.
    model.app.finderFace = FinderFace::original;
    pane().selectSection(c.section);
    QSlider* slider = pane().slider(c.title);
    ASSERT_NE(slider, nullptr);
    // QSlider holds whole numbers, so this checks the conversion at both ends: the top position of
    // "Eye size" must store 1.65 and the bottom one 0.55. The pointer is used again after the
    // first edit, so an edit must not rebuild the slider.
    slider->setValue(slider->maximum());
    EXPECT_DOUBLE_EQ(face().*c.field, c.maximum);
    EXPECT_EQ(face().usesInstalledArtwork, std::nullopt);
    slider->setValue(slider->minimum());
    EXPECT_DOUBLE_EQ(face().*c.field, c.minimum);
  }
}

TEST_F(InspectorTest, AnUnfocusedSliderLeavesTheWheelToThePane) {
  model.app.finderFace = FinderFace::original;
  pane().resize(320, 300);
  pane().show();
  pane().activateWindow();
  // A widget has keyboard focus only in an active window, so without this wait the hasFocus()
  // check further down could fail.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&pane()));
  pane().selectSection(FinderSection::eyes);
  QSlider* slider = pane().slider("Eye size");
  ASSERT_NE(slider, nullptr);
  // Showing the window may have focused some widget, perhaps the slider itself, which would spoil
  // the unfocused half of the test.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  const int before = slider->value();
  testing::turnWheel(slider);
  EXPECT_EQ(slider->value(), before);
  EXPECT_DOUBLE_EQ(face().eyeSize, FinderFace::original.eyeSize);
  slider->setFocus();
  ASSERT_TRUE(slider->hasFocus());
  testing::turnWheel(slider);
  EXPECT_NE(slider->value(), before);
}

TEST_F(InspectorTest, ColorsReadTheirDefaultsAndSwapBackAndForth) {
  pane().selectSection(FinderSection::eyes);
  ColorWell* eye = pane().colorWell("Eye color");
  EXPECT_EQ(eye->color(), (GradientStop{0.055, 0.07, 0.105}.color()));
  // Calls picked on the well directly, so no color dialog has to open. Red 255 is stored as 1,
  // since a GradientStop counts from 0 to 1.
  eye->picked(QColor(255, 0, 0));
  EXPECT_EQ(face().eyeColor, (GradientStop{1, 0, 0}));

  pane().selectSection(FinderSection::face);
  // A copy, because face() would show the swapped colors after the click.
  const FinderFace before = face();
  auto* swap = pane().findChild<QPushButton*>();
  for (QPushButton* button : pane().findChildren<QPushButton*>()) {
    if (button->text() == "Swap") swap = button;
  }
  EXPECT_EQ(swap->toolTip(), "Swap the left and right face colors");
  swap->click();
  EXPECT_EQ(face().left, before.right);
  EXPECT_EQ(face().right, before.left);
  // The second swap must give back the whole face, which also shows that swapping leaves the other
  // fields alone.
  swap->click();
  EXPECT_EQ(face(), before);
}

TEST_F(InspectorTest, CustomArtworkLeavesOnlyTheWayBackToTheFinderArtwork) {
  // Set before the first call of pane(), so the inspector starts out with custom artwork.
  model.app.style.artworkSource = ArtworkSource::custom;
  EXPECT_EQ(pane().colorWell("Left half"), nullptr);
  EXPECT_EQ(pane().slider("Face padding"), nullptr);
  QPushButton* use = nullptr;
  for (QPushButton* button : pane().findChildren<QPushButton*>()) {
    if (button->text() == "Use Finder artwork to edit face colors and padding") use = button;
  }
  ASSERT_NE(use, nullptr);
  use->click();
  // The controls must appear from the click alone; the test selects no section again.
  EXPECT_NE(pane().colorWell("Left half"), nullptr);
  EXPECT_NE(pane().colorWell("Right half"), nullptr);
  EXPECT_NE(pane().slider("Face padding"), nullptr);
}

TEST_F(InspectorTest, MotionSwitchesAndTheLiveFaceButton) {
  model.app.finderFace = FinderFace::original;
  pane().selectSection(FinderSection::motion);
  EXPECT_EQ(pane().motionSwitch("Follow the pointer"), nullptr);
  QPushButton* start = nullptr;
  for (QPushButton* button : pane().findChildren<QPushButton*>()) {
    if (button->text() == "Start editing a live face") start = button;
  }
  ASSERT_NE(start, nullptr);
  start->click();
  // The button stores a complete default face in place of the original one, which is what makes
  // the switches below appear, switched on.
  EXPECT_EQ(face(), FinderFace());
  for (const char* title :
       {"Follow the pointer", "Blink occasionally", "Idle glances and smiles", "Concentrate during copies"}) {
    ASSERT_NE(pane().motionSwitch(title), nullptr) << title;
    EXPECT_TRUE(pane().motionSwitch(title)->isChecked()) << title;
  }
  QCheckBox* concentrate = pane().motionSwitch("Concentrate during copies");
  // The same switch is clicked twice to see the field follow it both ways. The pane has to keep
  // the widget across the edit for this pointer to stay valid.
  concentrate->click();
  EXPECT_EQ(face().reactsToCopy, false);
  concentrate->click();
  EXPECT_EQ(face().reactsToCopy, true);
  pane().motionSwitch("Blink occasionally")->click();
  EXPECT_FALSE(face().blinks);
}

TEST_F(InspectorTest, APreviewSelectionShowsStyleScrolledToTheSection) {
  pane().resize(320, 300);
  pane().show();
  pane().selectSection(FinderSection::eyes);
  // `target` is set by now because the calls above have already built the footer.
  pane().showStyle(target);
  EXPECT_EQ(pane().section(), FinderSection::style);
  EXPECT_TRUE(target->isVisible());
  // The scroll need not have happened when showStyle returns, so the test waits up to two seconds
  // for it and then checks that the row's top edge meets the viewport's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane().scrollArea()->verticalScrollBar()->value() > 0; }, 2000));
  EXPECT_EQ(target->mapTo(pane().scrollArea()->viewport(), QPoint(0, 0)).y(), 0);

  pane().selectSection(FinderSection::eyes);
  pane().showStyle(nullptr);
  EXPECT_EQ(pane().section(), FinderSection::style);
  // Gives a delayed scroll the time to happen, so that a position of 0 is not just one read too
  // early.
  QTest::qWait(20);
  EXPECT_EQ(pane().scrollArea()->verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace kd
