/*
 * Drives a real section over fakes and reads the outcome back from pixels and a log. The fixture
 * owns the state, the defaults, a settable clock and a queue of strip renders, and section() wires
 * them into the services. A test then changes state_ and calls refresh(), or acts on a widget and
 * inspects effects_. Strips finish only when a test says so, which lets it look at the tiles
 * between renders. Colours tell the pictures apart: the icon is solid blue, while a strip's cell
 * carries its index in red and a tag in green.
 */
#include "live/ai/views/ThinkingSection.h"

#include "artwork/controls/ColorWell.h"
#include "artwork/controls/ControlTesting.h"
#include "artwork/controls/PaintPicker.h"
#include "artwork/controls/PermissionCard.h"
#include "live/ai/product/ThinkingPulse.h"
#include "platform/MediaTime.h"
#include "platform/UserDefaults.h"
#include "testing/TestFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace kd {
namespace {

using A = ThinkingAnimation;

// A 24-cell gallery strip of 4-pixel cells, cell k filled with red k and green `tag`.
ThinkingStrip taggedStrip(int tag) {
  const StripGeometry g = stripGeometry(ThinkingStrip::Surface::gallery, false);
  QImage sheet(4 * g.columns, 4 * g.rows, QImage::Format_RGBA8888_Premultiplied);
  sheet.fill(Qt::transparent);
  QPainter painter(&sheet);
  for (int k = 0; k < g.frameCount; ++k) {
    // Cells run left to right and then down, so cell k is in column k % columns of row k /
    // columns. Blue stays 0, which keeps every cell distinct from the blue icon.
    painter.fillRect(4 * (k % g.columns), 4 * (k / g.columns), 4, 4, QColor(k, tag, 0));
  }
  return {sheet, 4, g.columns, g.rows, g.frameCount};
}

QImage productIcon() {
  QImage icon(8, 8, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::blue);
  return icon;
}

// Strip renders the test finishes one by one, in the order they were asked for.
struct FakeStarts {
  std::deque<std::pair<StripRequest, std::function<void(std::optional<ThinkingStrip>)>>> pending;
  int stopped = 0;
  // Entries are never removed, unlike those of pending, so a source can still be found by the
  // order of its request after that strip has finished.
  std::vector<std::stop_source> sources;

  auto start() {
    return [this](const StripRequest& request, std::function<void(std::optional<ThinkingStrip>)> done) {
      pending.emplace_back(request, std::move(done));
      sources.emplace_back();
      // Copies of a stop_source share one stop state, so a stop requested through the returned
      // copy shows on the one kept here.
      return sources.back();
    };
  }
  // Needs a pending request whose style names an animation, as both are dereferenced unchecked.
  ThinkingAnimation next() const { return *pending.front().first.style.thinkingAnimation; }
  void finish(std::optional<ThinkingStrip> strip) {
    // The callback is moved out and its entry popped before the call, because the gallery may ask
    // for its next strip from inside it and so append to pending. Calling this with nothing
    // pending is not allowed.
    auto done = std::move(pending.front().second);
    pending.pop_front();
    done(std::move(strip));
  }
  // Each finish can queue another request, so this goes on until the gallery asks for no more. The
  // tag is the animation's enum value, which lets a test tell whose strip a tile shows.
  void finishAll() {
    while (!pending.empty()) finish(taggedStrip(static_cast<int>(next())));
  }
};

class ThinkingSectionTest : public ::testing::Test {
 protected:
  ThinkingSectionTest() {
    // A style no other test uses, so the process-wide last gallery starts empty for it.
    static int run = 0;
    // The style is part of the gallery's key, and each test gets a fresh fixture: the first runs
    // with size 101, the second with 102, so no two start with equal keys.
    state_.style.size = 100 + ++run;
  }

  std::unique_ptr<ThinkingSection> section() {
    // The callbacks capture the fixture and read state_ when called, so a later change to it shows
    // at the next refresh(). finish_ is copied here instead, so a test that needs a finish must
    // set it before calling section().
    auto made = std::make_unique<ThinkingSection>(ThinkingSectionServices{
        .state = [this] { return state_; },
        .setStyle =
            [this](const Style& style) {
              // Only stores and logs; the section is not refreshed, so a test that wants the
              // widgets to follow a new style must call refresh() itself.
              state_.style = style;
              effects_.push_back("store");
            },
        .playPreview = [this](bool onDock) { effects_.push_back(onDock ? "preview on Dock" : "preview"); },
        .requestAccess = [] {},
        .openSystemURL = [](const std::string&) {},
        .defaults = defaults_,
        .gallery = {.start = starts_.start(),
                    .base = [](const Style&, Product) { return productIcon(); },
                    .productIcon = [](Product) { return productIcon(); },
                    .finish = finish_,
                    .clock = clock_}});
    made->resize(360, 400);
    return made;
  }

  // What a tile's sample shows: "icon", "cell <red>" for a still cell, "playing".
  static std::string sampleOf(ThinkingGallery& gallery, ThinkingAnimation animation) {
    AssistantArtworkView* sample = gallery.tile(animation)->sample();
    // Playback is asked about first, as a playing tile has no one still cell to name. Otherwise
    // the top left pixel decides: blue 255 is the icon, and red 8 with blue 0 reads as "cell 8".
    if (sample->playback()) return "playing";
    const QRgb pixel = sample->image().pixel(0, 0);
    if (qBlue(pixel) == 255) return "icon";
    return "cell " + std::to_string(qRed(pixel));
  }

  testing::TestFolder folder_;
  UserDefaults defaults_{folder_.file("defaults.json")};
  platform::ManualClock clock_{0};
  FakeStarts starts_;
  ThinkingSectionState state_;
  std::function<std::function<QImage(const QImage&)>()> finish_;
  std::vector<std::string> effects_;
};

TEST_F(ThinkingSectionTest, TheCardAndTheDockRowFollowProductAndTrust) {
  struct Case {
    Product product;
    bool trusted;
    bool card, dockRow;
  };
  // Chat gets neither card nor Dock row even while untrusted. For the others, trust removes the
  // card and leaves the row.
  const Case cases[] = {{Product::chat, false, false, false},
                        {Product::claude, false, true, true},
                        {Product::cursor, false, true, true},
                        {Product::claude, true, false, true}};
  for (const Case& c : cases) {
    state_.product = c.product;
    state_.productName = c.product == Product::cursor ? "Cursor" : "Claude (Beta)";
    state_.trusted = c.trusted;
    auto s = section();
    EXPECT_EQ(s->card() != nullptr, c.card) << static_cast<int>(c.product);
    // The section is never shown here, so isVisible() would be false for every child; isHidden()
    // tells whether the widget itself was hidden.
    EXPECT_EQ(!s->animateToggle()->isHidden(), c.dockRow) << static_cast<int>(c.product);
    EXPECT_EQ(!s->dockIconLabel()->isHidden(), c.dockRow) << static_cast<int>(c.product);
    EXPECT_FALSE(s->gallery()->isHidden());
    if (c.card) {
      EXPECT_EQ(s->card()->detail(), QString("Allow Accessibility to notice when %1 is responding and animate its "
                                             "icon. You can preview animations without access.")
                                         .arg(QString::fromStdString(state_.productName)));
    }
  }
}

TEST_F(ThinkingSectionTest, TheToggleWritesItsProductsKeyAndAbsentReadsAsOn) {
  for (const auto& [product, key] :
       {std::pair{Product::claude, "claudeThinkingPulse"}, std::pair{Product::cursor, "cursorThinkingPulse"}}) {
    state_.product = product;
    auto s = section();
    // Nothing has been stored for this product yet, so the box shows the default, on. The click
    // below then turns it off and writes the key.
    EXPECT_TRUE(s->animateToggle()->isChecked()) << key;
    s->animateToggle()->click();
    EXPECT_TRUE(defaults_.contains(key));
    EXPECT_FALSE(defaults_.get(thinkingPulseKey(product))) << key;
  }
  EXPECT_TRUE(effects_.empty()) << "the switch stores no style";
}

TEST_F(ThinkingSectionTest, EightTilesInOrderWithTheSelectedOneByTheProduct) {
  auto s = section();
  std::vector<QString> titles;
  for (ThinkingAnimation a : ThinkingGallery::effects()) titles.push_back(s->gallery()->tile(a)->text());
  EXPECT_EQ(titles, (std::vector<QString>{"None", "Light sweep", "Fade tide", "Classic tracer", "Continuous tracer",
                                          "Radar", "Orbit", "Ripple"}));
  struct Case {
    std::optional<ThinkingAnimation> stored;
    Product product;
    ThinkingAnimation selected;
  };
  // With nothing stored, claude selects the sweep. The legacy tracer has no tile of its own, so it
  // selects continuous for chat and tracer for cursor, while a choice that has a tile selects it
  // under any product.
  const Case cases[] = {{std::nullopt, Product::claude, A::sweep},
                        {A::legacyTracer, Product::chat, A::continuous},
                        {A::legacyTracer, Product::cursor, A::tracer},
                        {A::radar, Product::chat, A::radar}};
  for (const Case& c : cases) {
    state_.style.thinkingAnimation = c.stored;
    state_.product = c.product;
    // One section serves all the cases, so this also checks that the earlier selection is cleared.
    s->refresh();
    for (ThinkingAnimation a : ThinkingGallery::effects()) {
      EXPECT_EQ(s->gallery()->tile(a)->isChecked(), a == c.selected) << static_cast<int>(a);
    }
  }
}

TEST_F(ThinkingSectionTest, PickColourAndReplayStoreAndPreviewInOrder) {
  auto s = section();
  s->gallery()->tile(A::orbit)->click();
  EXPECT_EQ(state_.style.thinkingAnimation, A::orbit);
  EXPECT_EQ(effects_, (std::vector<std::string>{"store", "preview"}));

  effects_.clear();
  s->colorPicker()->swatch()->click();
  ColorWell* start = nullptr;
  for (auto* well : s->colorPicker()->findChildren<ColorWell*>()) {
    // The picker can hold more than one well, so the wanted one is found by its title.
    if (well->title() == "Color") start = well;
  }
  ASSERT_NE(start, nullptr);
  emit start->picked(QColor(Qt::white));
  s->colorPicker()->popover()->close();
  ASSERT_TRUE(state_.style.thinkingTint) << "white is stored too";
  // White equals a default-made tint, so the value alone could not show that a choice was stored;
  // the check above that the optional is set does.
  EXPECT_EQ(*state_.style.thinkingTint, AnimationTint{});
  EXPECT_EQ(effects_, (std::vector<std::string>{"store", "preview"}));

  effects_.clear();
  const Style before = state_.style;
  s->replayButton()->click();
  EXPECT_EQ(s->replayButton()->toolTip(), "Replay Thinking");
  EXPECT_EQ(effects_, (std::vector<std::string>{"preview on Dock"}));
  EXPECT_EQ(state_.style, before);
}

TEST_F(ThinkingSectionTest, StripsArriveOneAtATimeInGalleryOrder) {
  auto s = section();
  ThinkingGallery& gallery = *s->gallery();
  std::vector<ThinkingAnimation> order;
  // Finishing a strip makes the gallery ask for the next, so the queue refills inside the loop and
  // empties once the last animation is done.
  while (!starts_.pending.empty()) {
    ASSERT_EQ(starts_.pending.size(), 1u) << "one strip at a time";
    const ThinkingAnimation next = starts_.next();
    order.push_back(next);
    const StripRequest& request = starts_.pending.front().first;
    EXPECT_EQ(request.surface, ThinkingStrip::Surface::gallery);
    EXPECT_TRUE(request.thinking);
    EXPECT_EQ(request.waterTilt, 0);
    EXPECT_EQ(sampleOf(gallery, next), "icon") << "no strip yet";
    // The radar's strip cannot be made: its tile keeps the icon.
    starts_.finish(next == A::radar ? std::nullopt : std::optional(taggedStrip(static_cast<int>(next))));
  }
  EXPECT_EQ(order, ThinkingGallery::effects());
  // Eight animations less the radar, whose failed render leaves no entry and does not hold up
  // those after it.
  EXPECT_EQ(gallery.strips().size(), 7u);
  EXPECT_EQ(sampleOf(gallery, A::radar), "icon");
  EXPECT_EQ(sampleOf(gallery, A::sweep), "playing") << "the selected tile plays";
  EXPECT_EQ(sampleOf(gallery, A::ripple), "cell 8");

  // Shown again with the same key: every strip at once, nothing rendered but the missing one.
  auto again = section();
  // state_ is unchanged, so the second gallery has the same key and finds the seven strips before
  // any render finishes.
  EXPECT_EQ(again->gallery()->strips().size(), 7u);
  ASSERT_EQ(starts_.pending.size(), 1u);
  EXPECT_EQ(starts_.next(), A::radar);
}

// Every tile shows what the Dock will: its frames, still or playing, through the live
// finish. Each finish here shows the frame it was handed before, as the live finish's
// shader shows its last picture until the next is done: a finish shared between tiles
// would show one tile's frame on another.
TEST_F(ThinkingSectionTest, TilesShowTheirOwnFramesThroughTheLiveFinish) {
  finish_ = [] {
    // Each call of the outer function makes a new `last`, so every tile has its own. The shared
    // pointer lets copies of one finish go on sharing the frame they remember.
    return [last = std::make_shared<QImage>()](const QImage& frame) {
      // The first call has nothing remembered and shows the frame it was given; each later call
      // shows the one before.
      QImage finished = (last->isNull() ? frame : *last).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      *last = frame;
      // Marks the picture as finished. Pixel (3, 3) lies inside both the 8-pixel icon and a
      // 4-pixel cell, and away from the corner that the tests read.
      finished.setPixelColor(3, 3, Qt::magenta);
      return finished;
    };
  };
  auto s = section();
  ThinkingGallery& gallery = *s->gallery();
  const QImage icon = gallery.tile(A::sweep)->sample()->shownImage();
  EXPECT_EQ(icon.pixelColor(0, 0), QColor(Qt::blue)) << "the icon";
  EXPECT_EQ(icon.pixelColor(3, 3), QColor(Qt::magenta)) << "the icon";
  starts_.finishAll();
  // Twice round the tiles, the finishes then a frame behind, as they are while they draw.
  for (int round = 0; round < 2; ++round) {
    for (ThinkingAnimation a : ThinkingGallery::effects()) {
      const QImage shown = gallery.tile(a)->sample()->shownImage();
      // The first round only feeds the finishes: a tile's finish may still remember the icon and
      // would show it once more. By the second round it remembers a frame of its own strip.
      if (round == 0) continue;
      // Green is the same in all cells of a strip, so the check holds for a playing tile whichever
      // cell it has reached.
      EXPECT_EQ(shown.pixelColor(0, 0).green(), static_cast<int>(a)) << static_cast<int>(a);
      EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::magenta)) << static_cast<int>(a);
    }
  }
}

TEST_F(ThinkingSectionTest, OnlyHoveredFocusedOrSelectedTilesPlayAndNoneUnderReduceMotion) {
  auto s = section();
  starts_.finishAll();
  ThinkingGallery& gallery = *s->gallery();
  gallery.setHovered(A::tide, true);
  gallery.setFocused(A::orbit, true);
  for (ThinkingAnimation a : ThinkingGallery::effects()) {
    // The sweep is the selected tile, as the style stores no animation and the product is claude.
    const bool plays = a == A::tide || a == A::orbit || a == A::sweep;
    EXPECT_EQ(sampleOf(gallery, a), plays ? "playing" : "cell 8") << static_cast<int>(a);
  }
  // The hover is on the tide, so a leave reported for the ripple must not clear it.
  gallery.setHovered(A::ripple, false);
  EXPECT_EQ(gallery.hovered(), A::tide) << "leaving another tile keeps the hover";
  state_.reduceMotion = true;
  s->refresh();
  // Hover, focus and selection are all still in place; Reduce Motion alone stops the three tiles,
  // which fall back to their still cell.
  for (ThinkingAnimation a : ThinkingGallery::effects()) EXPECT_EQ(sampleOf(gallery, a), "cell 8");
}

TEST_F(ThinkingSectionTest, AProductChangeDropsHoverFocusAndStrips) {
  auto s = section();
  starts_.finishAll();
  ThinkingGallery& gallery = *s->gallery();
  gallery.setHovered(A::tide, true);
  gallery.setFocused(A::orbit, true);
  // The count so far is the index of the next request: eight strips were asked for, so the
  // cursor's first render is sources[8].
  const std::size_t asked = starts_.sources.size();
  state_.product = Product::cursor;
  s->refresh();
  EXPECT_EQ(gallery.hovered(), std::nullopt);
  EXPECT_EQ(gallery.focused(), std::nullopt);
  EXPECT_TRUE(gallery.strips().empty());
  EXPECT_EQ(sampleOf(gallery, A::tide), "icon");
  ASSERT_EQ(starts_.pending.size(), 1u);
  EXPECT_EQ(starts_.pending.front().first.product, Product::cursor);

  // A key change while a strip renders stops it, and its late result is dropped.
  state_.used = 42;
  s->refresh();
  EXPECT_TRUE(starts_.sources[asked].stop_requested());
  // The front entry is the stopped request. The fake hands its strip back all the same, so the
  // gallery itself has to ignore it.
  starts_.finish(taggedStrip(1));
  EXPECT_TRUE(gallery.strips().empty());
  ASSERT_EQ(starts_.pending.size(), 1u);
  // What is left in the queue is the request made for the new key, with the changed usage.
  EXPECT_EQ(starts_.pending.front().first.used, 42);
}

TEST_F(ThinkingSectionTest, Screenshot) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  state_.style.thinkingAnimation = A::orbit;
  auto s = section();
  // Real strips of a ring glyph, rendered here one after another.
  QImage icon(256, 256, QImage::Format_ARGB32_Premultiplied);
  icon.fill(QColor(32, 36, 60));
  {
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 22));
    painter.drawEllipse(QPointF(128, 128), 52, 52);
  }
  while (!starts_.pending.empty()) {
    StripRequest request = starts_.pending.front().first;
    // Renders on the test's own thread, so all the strips are in place before the window is shown.
    starts_.finish(renderThinkingStrip(icon, request.style, request.used, true, request.product, 0, std::nullopt,
                                       ThinkingStrip::Surface::gallery));
  }
  s->move(40, 40);
  s->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
  // Moves the clock that the playing orbit tile follows, then lets the event loop run so the tile
  // can repaint before the picture is taken.
  clock_.set(0.4);
  QTest::qWait(150);
  testing::keepScreenshot(s->frameGeometry().adjusted(-5, -5, 5, 5), "thinking-section");
}

}  // namespace
}  // namespace kd
