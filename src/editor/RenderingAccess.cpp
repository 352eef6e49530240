/*
 * Decides whether to ask for access and in which words. An inner function works through early
 * returns from the exemptions to the app-specific sentences and then the general one; the public
 * function may swap that sentence for the reason the Dock cannot be used.
 */
#include "editor/RenderingAccess.h"

namespace kd {

namespace {

std::optional<QString> accessSentence(const RenderingAccessFacts& facts) {
  if (facts.restored || facts.accessibilityGranted || !facts.hasApplication || facts.ownBundle) return std::nullopt;
  const LocalApp* app = facts.app ? &*facts.app : nullptr;
  if (app && app->finderFace) {
    return "Allow Accessibility to place Finder’s live face in the Dock and follow your pointer. You can keep "
           "editing its preview without access.";
  }
  if (app && app->messages) {
    return "Allow Accessibility to display Messages’ live artwork, follow typing in the selected conversation, and "
           "notice unread badge changes. You can keep editing its preview without access.";
  }
  // The classic envelope is drawn over the tile from a panel, which must find the tile.
  const bool classicMail =
      app && app->mailActivity && app->mailActivity->envelope() == MailTheme::classic && !app->hasLiveFinish();
  // An app that runs with native tiles needs no access, unless its envelope has to be laid over
  // the tile.
  if (!facts.running || !facts.nativeTiles || classicMail) {
    return "Allow Accessibility to locate this app’s icon in the Dock and app switcher. You can keep editing its "
           "preview without access.";
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> renderingAccessDetail(const RenderingAccessFacts& facts) {
  std::optional<QString> sentence = accessSentence(facts);
  // The reason replaces a sentence that was due and does not create a card by itself, so exempt
  // selections stay without one.
  if (sentence && facts.missing) return QString::fromStdString(*facts.missing);
  return sentence;
}

}  // namespace kd
