/*
 * Drives the inspector through bindings that record each write, and checks both what is stored and
 * which preview mode follows. The tests cover showing the panel without a write, each control on
 * its own, and several controls used in turn on one panel.
 */
#include "live/mail/views/MailInspector.h"

#include "artwork/controls/ControlTesting.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <functional>
#include <vector>

namespace kd {
namespace {

// The options and the preview mode the inspector edits, with every write.
struct Bound {
  // Both values must outlive the inspector that is bound to them, so each test declares its Bound
  // first.
  testing::BoundValue<MailOptions> options;
  testing::BoundValue<QString> mode{"idle"};
};

// Emits the signal by hand, since setCurrentIndex() would not send activated. The box itself moves
// only when the inspector's refresh() sets the row.
void choose(QComboBox* box, const QString& title) { emit box->activated(box->findText(title)); }

TEST(MailInspector, ShowingItChangesNothing) {
  // Glints are on and arrival is off, so the panel has to set the slider, the combo box and the
  // captions away from their blank state, which would expose an accidental write.
  Bound bound{.options = {{.arrival = false, .glints = true}}};
  MailInspector inspector(bound.options.binding(), bound.mode.binding());
  inspector.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
  EXPECT_TRUE(bound.options.writes.empty());
  EXPECT_TRUE(bound.mode.writes.empty());
  EXPECT_TRUE(inspector.highlightRow()->isHidden()) << "no highlight while arrival is off";
  EXPECT_EQ(inspector.checking()->currentText(), "Sparkle");
  EXPECT_EQ(inspector.checkingCaption()->text(), "Two glints follow the flap seam.");
}

// Each interaction writes one whole value and switches the preview to what it edits.
TEST(MailInspector, EachControlWritesItsFieldsAndSwitchesThePreview) {
  // Both checking flags start on, so the Off case can show that both are cleared. Fields a case
  // leaves out of its stored value must still have their defaults.
  const MailOptions start{.fetching = true, .glints = true};
  const struct {
    const char* name;
    std::function<void(MailInspector&)> act;
    MailOptions stored;
    QString mode;
  } cases[] = {
      {"composing off",
       [](MailInspector& i) { QTest::mouseClick(i.compose(), Qt::LeftButton); },
       {.compose = false, .glints = true},
       "idle"},
      {"arrival off",
       [](MailInspector& i) { QTest::mouseClick(i.arrival(), Qt::LeftButton); },
       {.arrival = false, .glints = true},
       "idle"},
      {"highlight",
       [](MailInspector& i) { i.highlight()->setValue(300); },
       {.glints = true, .reflection = 0.3},
       "arrival"},
      {"Off also turns the glints off",
       [](MailInspector& i) { choose(i.checking(), "Off"); },
       {.fetching = false, .glints = false},
       "idle"},
      {"Trace", [](MailInspector& i) { choose(i.checking(), "Trace"); }, {.glints = false}, "fetch"},
      {"Sparkle again", [](MailInspector& i) { choose(i.checking(), "Sparkle"); }, {.glints = true}, "fetch"},
  };
  // Each case gets fresh values and a fresh panel, so no write carries over to the next.
  for (const auto& c : cases) {
    Bound bound{.options = {start}};
    MailInspector inspector(bound.options.binding(), bound.mode.binding());
    inspector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    c.act(inspector);
    // Exactly one write also proves that refresh() does not echo: setValue(300) stores 300 / 1000
    // = 0.3, and setting the slider again stays silent.
    ASSERT_EQ(bound.options.writes.size(), 1u) << c.name;
    EXPECT_EQ(bound.options.value, c.stored) << c.name;
    EXPECT_EQ(bound.mode.writes, std::vector{c.mode}) << c.name;
  }
}

TEST(MailInspector, SwitchingBackOnPreviewsTheAnimation) {
  // With everything off, each step below has to switch its own animation on.
  Bound bound{.options = {{.compose = false, .arrival = false, .fetching = false}}};
  MailInspector inspector(bound.options.binding(), bound.mode.binding());
  inspector.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
  EXPECT_TRUE(inspector.checkingCaption()->isHidden());
  QTest::mouseClick(inspector.compose(), Qt::LeftButton);
  QTest::mouseClick(inspector.arrival(), Qt::LeftButton);
  EXPECT_FALSE(inspector.highlightRow()->isHidden());
  choose(inspector.checking(), "Trace");
  // Three actions give three modes in order, with no idle between them.
  EXPECT_EQ(bound.mode.writes, (std::vector<QString>{"compose", "arrival", "fetch"}));
  EXPECT_EQ(inspector.checkingCaption()->text(), "Light travels along the flap seam.");
  EXPECT_FALSE(inspector.checkingCaption()->isHidden());
}

}  // namespace
}  // namespace kd
