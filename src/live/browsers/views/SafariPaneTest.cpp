/*
 * Checks when the pane shows its access card, and puts four panes beside a live preview for a
 * screenshot. The first test builds a fresh pane for each case, over a face held in a local
 * variable and a trust it sets by hand. The second needs a real display and checks only that the
 * window gets exposed before the picture is kept.
 */
#include "live/browsers/views/SafariPane.h"

#include "artwork/controls/PermissionCard.h"
#include "platform/AccessibilityTrust.h"

#include "artwork/controls/ControlTesting.h"
#include "live/browsers/views/SafariPreview.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

namespace kd {
namespace {

// Overrides isTrusted() alone; what the pane reads from missing() comes from the base class.
struct Trust final : platform::AccessibilityTrust {
  bool isTrusted() const override { return trusted; }
  bool trusted = false;
};

TEST(SafariPane, TheCardShowsOnlyInActivityWithSpinAndNoTrust) {
  struct Case {
    const char* name;
    QString section;
    bool spin;
    bool trusted;
    bool card;
  };
  // The first row meets all three conditions, and each later row breaks just one of them, so a
  // failure points at that condition.
  const std::vector<Case> cases = {
      {"spin without access", "Activity", true, false, true},
      {"spin with access", "Activity", true, true, false},
      {"no spin", "Activity", false, false, false},
      {"another section", "Presets", true, false, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    SafariCompass face = SafariCompass::preset(SafariCompass::Preset::juice);
    face.spin = each.spin;
    Trust trust;
    trust.trusted = each.trusted;
    SafariSamples samples;
    SafariPane pane(
        {[&] { return face; }, [&](const SafariCompass& next) { face = next; }}, nullptr, samples, trust,
        [](const std::string&) {}, each.section);
    // The pane itself is never shown, so isVisible() would be false in every case; isVisibleTo()
    // asks whether the card would appear along with the pane. Outside "Activity" card() is null
    // and the check stops there.
    const bool shown = pane.card() && pane.card()->isVisibleTo(&pane);
    EXPECT_EQ(shown, each.card);
    if (shown) {
      // Spelled out rather than taken from kCardDetail, so that a change to the wording fails
      // here.
      EXPECT_EQ(pane.card()->detail(), QString::fromUtf8("Allow Accessibility to follow Safari’s page-loading state "
                                                         "and move the compass needle. You can preview its motion "
                                                         "without access."));
    }
  }
}

TEST(SafariPane, Screenshot) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  platform::ManualClock clock;
  platform::StandInDesktop desktop(clock);
  SafariCompass face = SafariCompass::preset(SafariCompass::Preset::juice);
  face.frameTint = GradientStop{0.8, 0.4, 0.1};
  SafariSamples samples;
  const Binding<SafariCompass> bound{[&] { return face; }, [&](const SafariCompass& next) { face = next; }};
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  // Each string is one column, split at the bar: "Presets" stands above "Activity", and "Case &
  // dial" above "Needle".
  for (const char* sections : {"Presets|Activity", "Case & dial|Needle"}) {
    auto* column = new QVBoxLayout;
    for (const QString& section : QString(sections).split('|'))
      column->addWidget(new SafariPane(
          bound, nullptr, samples, desktop.trust(), [](const std::string&) {}, section));
    column->addStretch();
    row->addLayout(column);
  }
  const Renderers renderers;
  auto* preview = new SafariPreview(nullptr, clock, desktop.motion(), renderers);
  preview->setFixedSize(180, 180);
  preview->setFace(face);
  // Set on the preview directly, as nothing here connects it to the samples object the panes
  // switch.
  preview->setSamples(true, true);
  row->addWidget(preview, 0, Qt::AlignTop);
  window.resize(900, 640);
  window.move(40, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Runs the event loop a little longer after exposure, so that pending paints and frame timer
  // ticks are handled before the capture.
  QTest::qWait(150);
  testing::keepScreenshot(window.frameGeometry().adjusted(-5, -5, 5, 5), "safari-panes");
}

}  // namespace
}  // namespace kd
