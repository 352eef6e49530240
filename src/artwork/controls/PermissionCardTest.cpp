/*
 * Checks which buttons a card offers in a given state and what a click on them does. The first
 * test runs a table of states, titles and actions through the constructor and compares the button
 * texts and state label; the second clicks Open Settings and records the address passed to the
 * callback. Both click real buttons, whose handlers run before click() returns, so results can be
 * compared at once.
 */
#include "artwork/controls/PermissionCard.h"

#include <gtest/gtest.h>
#include <QPushButton>

#include <optional>
#include <vector>

namespace kd {
namespace {

TEST(PermissionCard, ShowsItsOwnButtonOnlyWithTitleAndActionAndOpenSettingsWhileNeeded) {
  const struct Case {
    const char* name;
    AccessEvidence status;
    std::optional<QString> title;
    // Kept apart from the title so that the table can give one without the other; neither alone
    // may produce a button.
    bool hasAction;
    QStringList buttons;
    QString label;
  } cases[] = {
      {"allowed", AccessEvidence::allowed, {}, false, {}, "Allowed"},
      {"on use", AccessEvidence::onUse, {}, false, {}, "Checked on use"},
      {"not checked", AccessEvidence::unavailable, {}, false, {}, "Not checked"},
      {"needed", AccessEvidence::needed, {}, false, {"Open Settings…"}, "Access needed"},
      {"own action",
       AccessEvidence::needed,
       "Enable Access…",
       true,
       {"Enable Access…", "Open Settings…"},
       "Access needed"},
      {"title without action", AccessEvidence::allowed, "Enable Access…", false, {}, "Allowed"},
      {"action without title", AccessEvidence::allowed, {}, true, {}, "Allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ran = 0;
    std::function<void()> action;
    // Without this assignment the std::function stays empty, which the card treats as having no
    // action.
    if (c.hasAction) action = [&ran] { ++ran; };
    const PermissionCard card(PermissionKind::accessibility, c.status, "Used by tests.", c.title, action,
                              [](const std::string&) {});
    QStringList buttons;
    for (const QPushButton* button : card.buttons()) buttons << button->text();
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(card.statusText(), c.label);
    // Only with both parts is the first button the card's own; in the plain needed case the first
    // would be Open Settings.
    if (c.title && c.hasAction) {
      card.buttons().front()->click();
      EXPECT_EQ(ran, 1);
    }
  }
}

TEST(PermissionCard, OpenSettingsHandsTheKindsPrivacyPaneToTheWorkspace) {
  for (const auto& [kind, address, accessible] :
       {std::tuple{PermissionKind::accessibility,
                   "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
                   "Open Accessibility settings"},
        std::tuple{PermissionKind::automation,
                   "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation",
                   "Open Automation settings"}}) {
    std::vector<std::string> opened;
    const PermissionCard card(kind, AccessEvidence::needed, "", {}, {},
                              [&opened](const std::string& url) { opened.push_back(url); });
    // An assertion rather than an expectation, since front() below must not run on an empty list.
    ASSERT_EQ(card.buttons().size(), 1);
    EXPECT_EQ(card.buttons().front()->accessibleName(), accessible);
    card.buttons().front()->click();
    // Comparing the whole list also checks that one click makes exactly one call.
    EXPECT_EQ(opened, std::vector<std::string>{address});
  }
}

}  // namespace
}  // namespace kd
