/*
 * Checks the card that announces earned icon styles: its words, place, height, reveal and shadow.
 * The fixture's tests build a card over a bare editor, record achievements in the rewards and read
 * back what the card shows. Recording alone brings the card up, and either of its buttons hides
 * it. Where the card must answer controls that come or go, the test resizes the editor or runs the
 * event loop before it looks.
 */
#include "settings/views/AppIconUnlockCelebration.h"

#include "platform/StandInDesktop.h"
#include "platform/UserDefaults.h"
#include "settings/AppIconRewards.h"
#include "settings/views/FlatAppIconPictures.h"
#include "settings/views/StillDropShadowEffect.h"
#include "testing/TestFolder.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kd {
namespace {

using S = AppIconStyle;

// A single style is named along with how it was earned, several are only counted, and an
// introductory card names none. The button follows the number of styles even then, so introducing
// one reads "View app icon" under a plural title.
TEST(AppIconUnlockCelebration, Texts) {
  const struct {
    const char* name;
    std::vector<S> icons;
    bool introductory, demo;
    CelebrationTexts texts;
  } cases[] = {
      {"gold rush alone",
       {S::goldRush},
       false,
       false,
       {"You unlocked Gold Rush", "A new app icon for Kaleidrop. You shared ten creations to Vitrinelle.",
        "View app icon"}},
      {"three",
       {S::mixtape, S::brass, S::prism},
       false,
       false,
       {"You unlocked 3 app icons", "New app icons for Kaleidrop. Choose a new look for it in your Dock.",
        "View app icons"}},
      {"introductory",
       {S::brushedMetal, S::nightShift},
       true,
       false,
       {"You’ve earned Kaleidrop app icons",
        "Your creations have earned you new app icons for Kaleidrop. Choose one for your Dock.", "View app icons"}},
      {"introducing one",
       {S::wood},
       true,
       false,
       {"You’ve earned Kaleidrop app icons",
        "Your creations have earned you new app icons for Kaleidrop. Choose one for your Dock.", "View app icon"}},
      {"demonstration",
       {S::mixtape},
       false,
       true,
       {"You unlocked Mixtape", "A new app icon for Kaleidrop. You tried three different shaders.", "View app icon"}},
      {"prism",
       {S::prism},
       false,
       false,
       {"You unlocked Prism", "A new app icon for Kaleidrop. Your Vitrinelle creations received 100 hearts.",
        "View app icon"}},
  };
  for (const auto& c : cases) {
    const CelebrationTexts texts = celebrationTexts(c.icons, c.introductory, c.demo);
    EXPECT_EQ(texts.title, c.texts.title) << c.name;
    EXPECT_EQ(texts.text, c.texts.text) << c.name;
    EXPECT_EQ(texts.viewButton, c.texts.viewButton) << c.name;
  }
}

// The free corner is (1000 - 400, 600 - 200) = (600, 400). A bar from y = 560 lifts the card to
// 560 - 200 = 360. A column from x = 700 would allow x = 300, but steps of 8 give 296. With
// controls down to y = 540 no place is free, and the corner covers 540 - 400 = 140 of the card's
// 200 rows, fewer than any place higher up.
TEST(AppIconUnlockCelebration, TheCardTakesTheFreePlaceNearestTheCorner) {
  const QRect area(0, 0, 1000, 600);
  const QSize card(400, 200);
  const struct {
    const char* name;
    std::vector<QRect> controls;
    QPoint placed;
  } cases[] = {
      {"nothing in the way", {}, {600, 400}},
      {"a bar of buttons along the bottom", {{0, 560, 1000, 40}}, {600, 360}},
      {"an inspector column at the right", {{700, 0, 300, 600}}, {296, 400}},
      {"both", {{0, 560, 1000, 40}, {700, 0, 300, 600}}, {296, 360}},
      {"no free place keeps the corner", {{0, 0, 1000, 600}}, {600, 400}},
      {"no free place covers least", {{0, 0, 1000, 300}, {0, 300, 900, 300}}, {600, 400}},
      {"a single free strip too low covers least of the rest", {{0, 0, 1000, 540}}, {600, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(uncoveredSpot(card, area, c.controls), c.placed);
  }
  // Wider than the area: the corner, its left edge off the area as before.
  EXPECT_EQ(uncoveredSpot({1200, 200}, area, {}), QPoint(-200, 400));
}

class CelebrationCard : public ::testing::Test {
 protected:
  void setReduceMotion(bool on) {
    platform::DesktopState state = desktop.state();
    state.reduceMotion = on;
    desktop.setState(state);
  }
  // The caller owns the card although it also sits in the editor's widget tree. Destroying it
  // before the editor takes it out of that tree, so it isn't deleted twice.
  std::unique_ptr<AppIconUnlockCelebration> makeCard() {
    return std::make_unique<AppIconUnlockCelebration>(
        rewards, AppIconPreviewServices{pictures, desktop.motion(), clock}, [this] { ++tries; }, &editor);
  }

  // Order matters: the defaults' file lies in the folder, the rewards use the defaults and the
  // desktop uses the clock, so each is built after what it needs and destroyed before it.
  testing::TestFolder folder;
  UserDefaults defaults{folder.file("defaults.json")};
  AppIconRewards rewards{defaults};
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::nullopt; }};
  testing::FlatAppIconPictures pictures;
  QWidget editor;
  int tries = 0;
};

TEST_F(CelebrationCard, ShowsWhileARewardWaitsInTheBottomRightCorner) {
  editor.resize(1060, 700);
  editor.show();
  const auto card = makeCard();
  EXPECT_FALSE(card->isVisible());
  rewards.record({}, false);
  rewards.record({.badge = true}, true);
  ASSERT_TRUE(card->isVisible());
  EXPECT_EQ(card->width(), 400);
  // QRect::right() is x + width - 1, so a margin of 24 puts it at 1060 - 25 = 1035 and the left
  // edge at 636. The bottom edge follows the same rule.
  EXPECT_EQ(card->geometry().right(), 1060 - 24 - 1);
  EXPECT_EQ(card->geometry().bottom(), 700 - 24 - 1);
  EXPECT_EQ(card->texts().title, "You unlocked Brass");
  EXPECT_EQ(card->preview()->style(), S::brass);
  editor.resize(900, 600);
  EXPECT_EQ(card->geometry().bottomRight(), QPoint(900 - 25, 600 - 25));

  // A button in the corner moves the card off it, to the nearest free place.
  auto* exportButton = new QPushButton("Export PNG…", &editor);
  exportButton->setGeometry(800, 540, 90, 30);
  exportButton->show();
  // One pixel is enough to have the card placed again, while repeating the old size would send no
  // resize event. The right edge keeps its margin, so the card went up, not left.
  editor.resize(901, 600);
  EXPECT_FALSE(card->geometry().intersects(exportButton->geometry()));
  EXPECT_EQ(card->geometry().right(), 901 - 25);
  const QRect placed = card->geometry();

  // A window of the editor's, such as an open menu, is not on the editor's surface, wherever it is.
  auto* menuButton = new QPushButton("Fiery", &editor);
  menuButton->setWindowFlags(Qt::Popup);
  menuButton->setGeometry(placed);
  menuButton->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(card->geometry(), placed);
  delete menuButton;

  // Nor does a scroll bar along the edge move it.
  auto* scrollBar = new QScrollBar(Qt::Vertical, &editor);
  scrollBar->setGeometry(placed.right() - 20, 0, 14, 600);
  scrollBar->show();
  // Two resizes force fresh placements and end at the size at which `placed` was measured, so the
  // two can be compared.
  editor.resize(901, 601);
  editor.resize(901, 600);
  EXPECT_EQ(card->geometry(), placed);
  delete scrollBar;

  // A further unlock while shown changes only the texts; the first in reward order leads.
  rewards.record({.imported = true, .badge = true}, true);
  EXPECT_EQ(card->texts().title, "You unlocked 2 app icons");
  EXPECT_EQ(card->preview()->style(), S::liquidGlass);

  card->laterButton()->click();
  EXPECT_FALSE(card->isVisible());
  EXPECT_TRUE(rewards.pending().empty());
  EXPECT_EQ(tries, 0);

  // The first two achievements are recorded again but their styles were already dismissed, so only
  // the new one, water, waits and becomes the spotlight's target.
  rewards.record({.imported = true, .badge = true, .music = true}, true);
  ASSERT_TRUE(card->isVisible());
  card->viewButton()->click();
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(rewards.spotlightTarget(), S::water);
  EXPECT_FALSE(card->isVisible());
}

// The card is as tall as its wrapped words need at its fixed width, with a larger
// desktop font too, and also when a further unlock changes them while it shows.
TEST_F(CelebrationCard, IsTallEnoughForItsWrappedWords) {
  editor.resize(1060, 700);
  editor.show();
  for (const int pixels : {12, 18}) {
    SCOPED_TRACE(pixels);
    QFont font = editor.font();
    font.setPixelSize(pixels);
    editor.setFont(font);
    // Each size gets its own file, since styles recorded in the first round would no longer be new
    // in the second.
    UserDefaults fresh{folder.file("defaults-" + std::to_string(pixels) + ".json")};
    AppIconRewards unlocks{fresh};
    const auto card = std::make_unique<AppIconUnlockCelebration>(
        unlocks, AppIconPreviewServices{pictures, desktop.motion(), clock}, [] {}, &editor);
    // For a wrapped label, heightForWidth is the height its lines need at the width it really got;
    // a lower label would cut words off.
    const auto wordsFit = [&card] {
      for (const QLabel* label : card->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
      }
    };
    unlocks.record({}, false);
    unlocks.record({.customApps = {"/usr/bin/vim"}}, true);
    ASSERT_TRUE(card->isVisible());
    wordsFit();
    // Repeats the earlier achievement and adds three, which changes the words while the card
    // shows. No event loop runs before the check, so the height must be right when record()
    // returns.
    unlocks.record({.customApps = {"/usr/bin/vim"}, .imported = true, .badge = true, .music = true}, true);
    wordsFit();
  }
}

// The editor's parts change under a shown card: choosing an item replaces the add flow
// with the selection's column, its stage (which takes drops) and its action bar.
TEST_F(CelebrationCard, MovesOffControlsThatAppearInTheEditorLater) {
  editor.resize(1060, 700);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  setReduceMotion(true);
  const auto card = makeCard();
  rewards.record({}, false);
  rewards.record({.badge = true}, true);
  ASSERT_TRUE(card->isVisible());
  const QRect corner = card->geometry();

  // Column and body only hold other widgets and span the whole editor; counted as controls, they
  // would cover every place alike. Both start at (0, 0), so their children's geometry can be
  // compared with the card's directly.
  auto* column = new QWidget(&editor);
  column->setGeometry(editor.rect());
  column->hide();
  auto* body = new QWidget(column);
  body->setGeometry(column->rect());
  auto* stage = new QWidget(body);
  stage->setAcceptDrops(true);
  stage->setGeometry(600, 300, 288, 288);
  auto* exportButton = new QPushButton("Export PNG…", body);
  exportButton->setGeometry(800, 630, 120, 30);
  column->show();
  card->raise();
  QCoreApplication::processEvents();
  // Shows that the old place really would collide, so the checks below can't pass with a card that
  // never moved.
  EXPECT_TRUE(corner.intersects(exportButton->geometry()));
  EXPECT_FALSE(card->geometry().intersects(exportButton->geometry()));
  EXPECT_FALSE(card->geometry().intersects(stage->geometry()));
  EXPECT_TRUE(editor.rect().contains(card->geometry()));
}

TEST_F(CelebrationCard, LiesOnAnOpenSheetClearOfItsControls) {
  editor.resize(1060, 700);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  setReduceMotion(true);
  const auto card = makeCard();
  // The field at the top and the buttons at the bottom, with the stretch between them, leave a
  // free band across the 570 wide sheet for the 400 wide card.
  const auto openSheet = [this] {
    auto* sheet = new QDialog(&editor);
    sheet->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(sheet);
    column->addWidget(new QLineEdit(sheet));
    column->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, sheet);
    buttons->addButton("Save & Preview…", QDialogButtonBox::AcceptRole);
    column->addWidget(buttons);
    sheet->resize(570, 420);
    sheet->show();
    return sheet;
  };
  // An ASSERT in a lambda leaves only the lambda, so a hidden card ends these checks but not the
  // test.
  const auto expectOnSheetClearOfButtons = [&](QDialog* sheet) {
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->window(), sheet);
    EXPECT_TRUE(sheet->rect().contains(card->geometry()));
    const QList<QWidget*> controls = sheet->findChildren<QWidget*>();
    for (const QWidget* control : controls) {
      // While on the sheet, the card and its own buttons are among the sheet's descendants, so
      // they are left out.
      if (control == card.get() || card->isAncestorOf(control)) continue;
      if (qobject_cast<const QPushButton*>(control) == nullptr && qobject_cast<const QLineEdit*>(control) == nullptr) {
        continue;
      }
      SCOPED_TRACE(control->metaObject()->className());
      // The dialog's buttons lie inside the button box, so their geometry is not in the sheet's
      // coordinates until it is mapped.
      EXPECT_FALSE(card->geometry().intersects(QRect(control->mapTo(sheet, QPoint()), control->size())));
    }
  };

  // Earned while a sheet is open: shown on the sheet.
  QDialog* sheet = openSheet();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
  rewards.record({.savedLook = true}, true);
  expectOnSheetClearOfButtons(sheet);

  // The sheet builds new content under the card: the card stays on top.
  auto* list = new QListWidget(sheet);
  list->setGeometry(sheet->rect());
  list->show();
  QCoreApplication::processEvents();
  // The list was added after the card and covers the whole sheet, so it would lie on top unless
  // the card rises again. childAt may also return a widget inside the card.
  const QWidget* onTop = sheet->childAt(card->geometry().center());
  EXPECT_TRUE(onTop == card.get() || card->isAncestorOf(onTop));
  delete list;

  // Closing the sheet brings the card back to the editor.
  delete sheet;
  // A widget deletes its children, so the card has to leave the sheet before that happens;
  // otherwise the test's pointer would dangle here.
  ASSERT_TRUE(card->isVisible());
  EXPECT_EQ(card->window(), &editor);

  // Shown first, then a sheet opens over the editor: the card moves onto it.
  sheet = openSheet();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
  expectOnSheetClearOfButtons(sheet);
  // reject() hides the sheet without deleting it, so the card must return on closing alone.
  // Deleting the sheet afterwards must then leave the card where it is.
  sheet->reject();
  ASSERT_TRUE(card->isVisible());
  EXPECT_EQ(card->window(), &editor);
  delete sheet;
  EXPECT_EQ(card->window(), &editor);
}

TEST_F(CelebrationCard, RevealsWithAnEaseOutUnlessReduceMotionIsOn) {
  editor.resize(1060, 700);
  editor.show();
  setReduceMotion(true);
  auto card = makeCard();
  rewards.record({.savedLook = true}, true);
  EXPECT_EQ(card->reveal(), 1);
  EXPECT_EQ(card->preview()->width(), 76) << "full size from the start";
  EXPECT_FALSE(card->preview()->animating());
  rewards.dismissCelebration();

  setReduceMotion(false);
  // The new card is built before the assignment destroys the old one, so for a moment both use the
  // same editor and rewards.
  card = makeCard();
  EXPECT_FALSE(card->preview()->animating()) << "hidden, its frames do not run";
  rewards.record({.savedLook = true, .decorated = true}, true);
  EXPECT_LT(card->reveal(), 0.1);
  EXPECT_LT(card->preview()->width(), 76);
  EXPECT_TRUE(card->preview()->animating());
  // Its frames are asked at the pixels it covers as it grows, not at the icon's full side.
  const auto covered = [&card] {
    // Widget sizes are in logical pixels: a width of 38 at a ratio of 2 covers 76 device pixels,
    // and fractions round up.
    return static_cast<int>(std::ceil(card->preview()->width() * card->preview()->devicePixelRatioF()));
  };
  ASSERT_FALSE(pictures.sides.empty());
  EXPECT_EQ(pictures.sides.back(), covered());
  EXPECT_TRUE(QTest::qWaitFor([&] { return card->reveal() == 1; }, 5000));
  EXPECT_EQ(card->preview()->width(), 76);
  card->preview()->refresh();
  EXPECT_EQ(pictures.sides.back(), covered());
}

// The card's shadow looks as Qt's drop shadow draws it, but is blurred once: a moving
// preview repaints the card without blurring it again.
TEST_F(CelebrationCard, AMovingPreviewRepaintsWithoutBlurringTheShadowAgain) {
  editor.resize(1060, 700);
  editor.show();
  setReduceMotion(true);
  const auto card = makeCard();
  rewards.record({.savedLook = true}, true);
  ASSERT_TRUE(card->isVisible());
  auto* shadow = dynamic_cast<StillDropShadowEffect*>(card->graphicsEffect());
  ASSERT_TRUE(shadow);
  // Grabbing renders the editor with its children and their effects, so each call stands for one
  // repaint.
  editor.grab();
  EXPECT_EQ(shadow->shadowsMade(), 1);
  setReduceMotion(false);
  for (int frame = 0; frame < 3; ++frame) {
    card->preview()->refresh();  // a new picture each time
    editor.grab();
  }
  EXPECT_EQ(shadow->shadowsMade(), 1);
  card->resize(card->width(), card->height() + 10);
  editor.grab();
  EXPECT_EQ(shadow->shadowsMade(), 2) << "a new outline is a new shadow";
}

// Draws the same plate with Qt's effect and with the still one and compares the pictures. The
// cases are a wide faint shadow set lower, a coloured glow without offset, and a small opaque
// shadow shifted right and up.
TEST(StillDropShadowEffect, DrawsQtsDropShadow) {
  const struct {
    double radius;
    QPointF offset;
    QColor color;
  } cases[] = {{40, {0, 6}, QColor(0, 0, 0, 51)}, {24, {0, 0}, QColor(40, 120, 255, 115)}, {3, {4, -5}, Qt::black}};
  // A rounded plate in a larger window, drawn with one effect and then the other.
  const auto drawPlate = [](QPainter& painter, const QRectF& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 240, 200));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(rect, 12, 12);
  };
  struct Plate : QWidget {
    std::function<void(QPainter&, const QRectF&)> draw;
    void paintEvent(QPaintEvent*) override {
      QPainter painter(this);
      draw(painter, QRectF(rect()));
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    QWidget window;
    window.resize(240, 200);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    auto* plate = new Plate;
    plate->setParent(&window);
    plate->draw = drawPlate;
    // Leaves 60 pixels free at the left, right and bottom and 50 at the top, so that the widest
    // shadow, radius 40 moved down by 6, isn't cut off by the window.
    plate->setGeometry(60, 50, 120, 90);
    QImage outline(plate->size(), QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    {
      // The painter ends with this block, so the outline is finished before the effect gets it.
      QPainter painter(&outline);
      drawPlate(painter, QRectF(plate->rect()));
    }
    const auto drawnWith = [&](QGraphicsEffect* effect) {
      // The widget owns its effect and deletes the previous one, so Qt's effect is gone once the
      // second is set and only its picture is kept.
      plate->setGraphicsEffect(effect);
      return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    auto* qts = new QGraphicsDropShadowEffect;
    qts->setBlurRadius(c.radius);
    qts->setOffset(c.offset);
    qts->setColor(c.color);
    const QImage expected = drawnWith(qts);
    auto* still = new StillDropShadowEffect;
    still->setBlurRadius(c.radius);
    still->setOffset(c.offset);
    still->setColor(c.color);
    still->setOutline(outline);
    const QImage shown = drawnWith(still);
    ASSERT_EQ(shown.size(), expected.size());
    int worst = 0, shaded = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
        worst = std::max(
            {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        // Two pictures without a shadow would match as well, so pixels outside the plate that
        // aren't white are counted too.
        if (!plate->geometry().contains(x, y) && a != qRgb(255, 255, 255)) ++shaded;
      }
    }
    EXPECT_LE(worst, 3);
    EXPECT_GT(shaded, 100) << "a shadow around the plate";
  }
}

}  // namespace
}  // namespace kd
