/*
 * Runs a table of selections against the card's sentence. The rows start from one baseline that
 * needs no access and change a few facts, so the expected text can be traced to that change.
 * Several rows combine a condition that would ask for access with one that must silence it.
 */
#include "editor/RenderingAccess.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

// These texts repeat the sentences in full, broken at other places; adjacent literals join, so the
// line breaks do not matter but the spaces do.
const QString kFinder =
    "Allow Accessibility to place Finder’s live face in the Dock and follow your pointer. You can keep editing its "
    "preview without access.";
const QString kMessages =
    "Allow Accessibility to display Messages’ live artwork, follow typing in the selected conversation, and notice "
    "unread badge changes. You can keep editing its preview without access.";
const QString kLocate =
    "Allow Accessibility to locate this app’s icon in the Dock and app switcher. You can keep editing its preview "
    "without access.";

// A missing theme has to count as the classic envelope: the row built with nullopt expects the
// sentence for locating the icon.
LocalApp mail(std::optional<MailTheme> theme, bool finish) {
  LocalApp app;
  app.mailActivity = MailOptions{};
  app.mailActivity->theme = theme;
  if (finish) app.style.iconShader = IconShader{};
  return app;
}

TEST(RenderingAccess, TheFirstDecidingStepGivesTheSentence) {
  LocalApp finder;
  finder.finderFace = FinderFace{};
  LocalApp messages;
  messages.messages = MessagesOptions{};
  // Running with native tiles allowed: only what needs the tile's place asks.
  const RenderingAccessFacts placed{.hasApplication = true, .running = true, .nativeTiles = true};
  const auto with = [&](RenderingAccessFacts facts, std::optional<LocalApp> app) {
    facts.app = std::move(app);
    return facts;
  };
  const auto changed = [&](auto edit) {
    RenderingAccessFacts facts = placed;
    edit(facts);
    return facts;
  };
  const struct {
    const char* name;
    RenderingAccessFacts facts;
    std::optional<QString> detail;
  } cases[] = {
      {"placed", placed, std::nullopt},
      {"Finder face even where placed", with(placed, finder), kFinder},
      {"Messages even where placed", with(placed, messages), kMessages},
      {"not running", changed([](auto& f) { f.running = false; }), kLocate},
      {"no native tiles", changed([](auto& f) { f.nativeTiles = false; }), kLocate},
      {"classic envelope", with(placed, mail(std::nullopt, false)), kLocate},
      {"other envelope", with(placed, mail(MailTheme::airmail, false)), std::nullopt},
      {"classic envelope with a live finish", with(placed, mail(MailTheme::classic, true)), std::nullopt},
      {"access granted", changed([&](auto& f) {
         // The Finder face asks even where tiles are placed, so getting no sentence here shows
         // that granted access is checked first.
         f.accessibilityGranted = true;
         f.app = finder;
       }),
       std::nullopt},
      {"original icon", changed([&](auto& f) {
         f.restored = true;
         f.running = false;
       }),
       std::nullopt},
      {"the program itself", changed([&](auto& f) {
         f.ownBundle = true;
         f.app = finder;
       }),
       std::nullopt},
      {"no application", changed([](auto& f) {
         // Not running would ask to locate the icon, but without an application there is none to
         // look for.
         f.hasApplication = false;
         f.running = false;
       }),
       std::nullopt},
      {"no dock to follow", changed([](auto& f) {
         f.running = false;
         // Being stopped calls for a sentence, which this text then replaces; the row after it has
         // the text but nothing to replace.
         f.missing = "No supported dock found.";
       }),
       QString("No supported dock found.")},
      {"no dock, and no card needed", changed([](auto& f) { f.missing = "No supported dock found."; }), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(renderingAccessDetail(c.facts), c.detail) << c.name;
}

}  // namespace
}  // namespace kd
