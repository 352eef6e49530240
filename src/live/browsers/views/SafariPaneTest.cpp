#include "live/browsers/views/SafariPane.h"

#include "artwork/controls/PermissionCard.h"
#include "platform/AccessibilityTrust.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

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
    const bool shown = pane.card() && pane.card()->isVisibleTo(&pane);
    EXPECT_EQ(shown, each.card);
    if (shown) {
      EXPECT_EQ(pane.card()->detail(), QString::fromUtf8("Allow Accessibility to follow Safari’s page-loading state "
                                                         "and move the compass needle. You can preview its motion "
                                                         "without access."));
    }
  }
}

}  // namespace
}  // namespace kd
