#include "artwork/controls/CardIntroduction.h"
#include "artwork/controls/StudioMark.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

namespace kd {
namespace {

struct OrnamentsTest : ::testing::Test {
  std::function<bool()> reduceMotion() {
    return [this] { return reduce; };
  }
  std::function<double()> now() {
    return [this] { return seconds; };
  }
  // The mark as drawn now, in a 60-point square.
  static QImage frame(StudioMark& mark) { return mark.grab().toImage(); }
  void advance(double by) { seconds += by; }
  static bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y).alpha() != 0) return false;
      }
    }
    return true;
  }

  // What the window's Reduce Motion setting and clock give.
  bool reduce = false;
  double seconds = 1000;
};

// An animated mark unfolds from nothing to the assembled ring and then stands still;
// under Reduce Motion, or when not animated, it is assembled from its first frame.
TEST_F(OrnamentsTest, TheMarkUnfoldsOnceUnlessMotionIsReducedOrItIsStill) {
  StudioMark reference(false, reduceMotion(), now());
  reference.resize(60, 60);
  const QImage assembled = frame(reference);
  ASSERT_FALSE(blank(assembled));
  // The top petal sits 16.5 points above the centre.
  EXPECT_GT(assembled.pixelColor(QPointF(30, 13.5).toPoint() * assembled.devicePixelRatio()).alpha(), 0);

  const struct {
    const char* name;
    bool animated;
    bool reduceMotion;
  } cases[] = {{"animated", true, false}, {"Reduce Motion", true, true}, {"still", false, false}};
  for (const auto& c : cases) {
    reduce = c.reduceMotion;
    StudioMark mark(c.animated, reduceMotion(), now());
    mark.resize(60, 60);
    const QImage first = frame(mark);
    advance(0.1);
    const QImage early = frame(mark);
    advance(1);
    const QImage late = frame(mark);
    advance(1);
    EXPECT_EQ(frame(mark), late) << c.name << ": stands still once assembled";
    EXPECT_EQ(late, assembled) << c.name;
    if (c.animated && !c.reduceMotion) {
      EXPECT_TRUE(blank(first)) << "every petal starts clear at the centre";
      EXPECT_NE(early, first);
      EXPECT_NE(early, late);
    } else {
      EXPECT_EQ(first, assembled) << c.name;
      EXPECT_EQ(early, assembled) << c.name;
    }
  }
}

// The mark is ornament: a screen reader walking its window passes over it.
TEST_F(OrnamentsTest, TheMarkIsHiddenFromAssistiveTechnologies) {
  QWidget window;
  auto* mark = new StudioMark(true, reduceMotion(), now(), &window);
  mark->resize(46, 46);
  window.show();
  const QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(mark);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->state().invisible);
}

// A card is clear until shown, eases to opaque and stays so; under Reduce Motion it is
// opaque from the start.
TEST_F(OrnamentsTest, AnIntroductionCardFadesInOnceUnlessMotionIsReduced) {
  for (const bool reduced : {false, true}) {
    reduce = reduced;
    QWidget card;
    card.resize(40, 40);
    auto* fade = new CardIntroduction(&card, reduceMotion(), now());
    EXPECT_EQ(fade->opacity(), reduced ? 1 : 0) << reduced;
    card.show();
    fade->tick();
    EXPECT_EQ(fade->opacity(), reduced ? 1 : 0) << reduced;
    advance(CardIntroduction::kSeconds / 2);
    fade->tick();
    if (!reduced) {
      EXPECT_GT(fade->opacity(), 0.5) << "eases out";
      EXPECT_LT(fade->opacity(), 1);
    }
    advance(CardIntroduction::kSeconds);
    fade->tick();
    EXPECT_EQ(fade->opacity(), 1) << reduced;
    EXPECT_EQ(card.graphicsEffect(), nullptr) << "an opaque card is drawn directly";
    card.hide();
    card.show();
    EXPECT_EQ(fade->opacity(), 1) << "fades only once";
  }
}

}  // namespace
}  // namespace kd
