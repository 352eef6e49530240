// Every Accessibility card that offers access: where the trust says what keeps the program
// from the Dock, no permission could mend it, so the card says that and offers no button;
// otherwise it asks as before. A change of what is missing reaches a card already shown.
#include "artwork/controls/PermissionCard.h"
#include "editor/views/AccessCardPane.h"
#include "live/ai/views/ThinkingSection.h"
#include "live/browsers/views/ChromeConnectionStatus.h"
#include "live/browsers/views/SafariPane.h"
#include "platform/AccessibilityTrust.h"
#include "platform/MediaTime.h"
#include "platform/UserDefaults.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>

namespace kd {
namespace {

constexpr const char* kNoDock = "No supported dock found.";

// Never trusted, so the cards have a reason to ask for access. The text can change while a card is
// shown, because the cards ask for it again through callbacks or a reference.
struct Trust final : platform::AccessibilityTrust {
  bool isTrusted() const override { return false; }
  std::optional<std::string> missing() const override { return missingText; }
  std::optional<std::string> missingText;
};

// Reports the accessibility state at all times and does nothing else. changed() emits the signal
// that makes the connection status look again.
class AccessibilityLive final : public ChromeLiveIcon {
 public:
  QUrl chromeURL() const override { return {}; }
  void configure(std::optional<bool>, const QImage&, const std::optional<LocalApp>&) override {}
  void requestPermissions() override {}
  void stop() override {}
  ChromeActivity activity() const override { return ChromeActivity::accessibility; }
  QImage editorFrame(bool) override { return {}; }
  void changed() { emit activityChanged(); }
};

// One card's owner, shown as the program shows it; `refresh` shows the trust again.
struct Shown {
  // The void pointer still destroys the owner as its real type. The two functions below hold raw
  // pointers into it, so they may be called only while it lives.
  std::shared_ptr<void> owner;
  // Asked anew each time rather than stored, because a refresh can replace the card, as
  // AccessCardPane does.
  std::function<PermissionCard*()> card;
  std::function<void()> refresh;
};

// Holds references only, so the trust, defaults and clock must outlive what is built from them.
struct Needs {
  const Trust& trust;
  UserDefaults& defaults;
  const platform::Clock& clock;
};

Shown thinking(const Needs& n) {
  // The state callback reads the trust on each call, which is how a later change reaches the
  // section. The gallery's start never calls back, so no strip ever arrives, and the other
  // services do nothing.
  auto section = std::make_shared<ThinkingSection>(ThinkingSectionServices{
      .state = [&trust = n.trust] { return ThinkingSectionState{.missing = trust.missing()}; },
      .setStyle = [](const Style&) {},
      .playPreview = [](bool) {},
      .requestAccess = [] {},
      .openSystemURL = [](const std::string&) {},
      .defaults = n.defaults,
      .gallery = {.start = [](const StripRequest&,
                              const std::function<void(std::optional<ThinkingStrip>)>&) { return std::stop_source(); },
                  .base = [](const Style&, Product) { return QImage(); },
                  .productIcon = [](Product) { return QImage(); },
                  .clock = n.clock}});
  return {section, [s = section.get()] { return s->card(); }, [s = section.get()] { s->refresh(); }};
}

Shown chrome(const Needs& n) {
  auto live = std::make_shared<AccessibilityLive>();
  // The status refers to the live icon, so the deleter holds a share of it: the status is deleted
  // first, and the icon can go only once the deleter itself is released.
  auto status = std::shared_ptr<ChromeConnectionStatus>(
      new ChromeConnectionStatus(*live, {.enableAccess = [] {},
                                         .openSystemURL = [](const std::string&) {},
                                         .missing = [&trust = n.trust] { return trust.missing(); }}),
      [live](ChromeConnectionStatus* shown) { delete shown; });
  // Refreshing goes through the live icon's signal here, not through a call on the status.
  return {status, [s = status.get()] { return s->card(); }, [l = live.get()] { l->changed(); }};
}

Shown safari(const Needs& n) {
  struct Owner {
    SafariCompass face = [] {
      SafariCompass spinning = SafariCompass::preset(SafariCompass::Preset::juice);
      spinning.spin = true;
      return spinning;
    }();
    SafariSamples samples;
    std::unique_ptr<SafariPane> pane;  // last, so it goes first
  };
  auto owner = std::make_shared<Owner>();
  // The binding reads the face from the owner and drops writes, so the face keeps spinning through
  // the whole test.
  owner->pane = std::make_unique<SafariPane>(
      Binding<SafariCompass>{[o = owner.get()] { return o->face; }, [](const SafariCompass&) {}}, nullptr,
      owner->samples, n.trust, [](const std::string&) {}, "Activity");
  return {owner, [p = owner->pane.get()] { return p->card(); }, [p = owner->pane.get()] { p->refresh(); }};
}

Shown inspectorPane(const Needs& n) {
  // due is constantly true, so the card stays visible and only its content is under test. The pane
  // becomes the parent of the bare widget and deletes it; the null refresh function is skipped.
  auto pane = std::make_shared<AccessCardPane>(
      AccessCardPane::Card{.detail = "Allow Accessibility to read this app’s Dock badge.",
                           .due = [] { return true; },
                           .openSystemURL = [](const std::string&) {},
                           .missing = [&trust = n.trust] { return trust.missing(); }},
      new QWidget, nullptr);
  return {pane, [p = pane.get()] { return p->card(); }, [p = pane.get()] { p->refresh(); }};
}

// Each of the four cards is built twice, once with nothing missing and once with a missing dock,
// and each time is checked in its first state and then in the opposite one. That covers the change
// in both directions, 16 checks in all.
TEST(AccessCards, SayWhatIsMissingInsteadOfOfferingAButton) {
  const struct {
    const char* name;
    Shown (*show)(const Needs&);
    QString firstButton;  // while nothing is missing
  } cards[] = {
      {"Thinking section", thinking, "Enable Access…"},
      {"Chrome's status", chrome, "Enable Access…"},
      {"Safari's activity", safari, "Open Settings…"},
      {"an inspector pane", inspectorPane, "Open Settings…"},
  };
  testing::TestFolder folder;
  // Declared after the folder, so it is destroyed before the folder that holds its file.
  UserDefaults defaults(folder.file("defaults.json"));
  platform::ManualClock clock{0};
  for (const auto& c : cards) {
    for (const bool missingFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (missingFirst ? ", missing first" : ", nothing missing first"));
      Trust trust;
      // Set before the card is built, so the first pass checks the state it was built in and the
      // second pass flips it.
      trust.missingText = missingFirst ? std::optional<std::string>(kNoDock) : std::nullopt;
      const Shown shown = c.show({trust, defaults, clock});
      for (const bool missing : {missingFirst, !missingFirst}) {
        trust.missingText = missing ? std::optional<std::string>(kNoDock) : std::nullopt;
        shown.refresh();
        // Fetched after the refresh, since an earlier pointer may belong to a card that has been
        // deleted.
        const PermissionCard* card = shown.card();
        ASSERT_NE(card, nullptr);
        if (missing) {
          EXPECT_EQ(card->detail(), kNoDock);
          EXPECT_EQ(card->status(), AccessEvidence::unavailable);
          EXPECT_TRUE(card->buttons().isEmpty());
        } else {
          // The usual wording differs from card to card, so this only asks that the missing text
          // is gone.
          EXPECT_NE(card->detail(), kNoDock);
          EXPECT_EQ(card->status(), AccessEvidence::needed);
          // Stops the test here, because front() on the next line needs at least one button.
          ASSERT_FALSE(card->buttons().isEmpty());
          EXPECT_EQ(card->buttons().front()->text(), c.firstButton);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kd
