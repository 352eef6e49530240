/*
 * Finds the running Mail, checks that it is the system's copy, and walks its accessibility tree to
 * fill one sample. The compose window is looked for first, and the viewer windows are searched
 * only when there is none. Attributes that are missing or of another type become empty values in
 * the small helpers, so a partial tree gives a poorer sample instead of an error.
 */
#include "live/mail/tiles/MailSample.h"

#include "live/mail/tiles/MailURL.h"
#include "platform/Accessibility.h"
#include "platform/InputState.h"
#include "platform/RunningApplications.h"
#include "platform/SystemPlaces.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace kd {

namespace {

using platform::AXElement;
using platform::AXRead;

std::vector<AXElement> elements(platform::Accessibility& ax, const AXElement& element, std::string_view attribute) {
  const AXRead read = ax.copyAttribute(element, attribute);
  const auto* list = read.as<std::vector<AXElement>>();
  // The list is copied out because the pointer refers into `read`, which ends with this function.
  // Without a list the callers' loops simply do not run.
  return list ? *list : std::vector<AXElement>{};
}

std::optional<std::string> text(platform::Accessibility& ax, const AXElement& element, std::string_view attribute) {
  const AXRead read = ax.copyAttribute(element, attribute);
  const auto* value = read.as<std::string>();
  return value ? std::optional(*value) : std::nullopt;
}

// The first child of `element` whose "AXIdentifier" is `identifier` (and whose "AXRole" is
// `role`, when given).
std::optional<AXElement> childWith(platform::Accessibility& ax, const AXElement& element, std::string_view identifier,
                                   std::string_view role = {}) {
  for (const AXElement& child : elements(ax, element, "AXChildren")) {
    // A child without an identifier gives an empty optional, which never equals a string, so it is
    // passed over.
    if (text(ax, child, "AXIdentifier") != identifier) continue;
    if (!role.empty() && text(ax, child, "AXRole") != role) continue;
    return child;
  }
  return std::nullopt;
}

struct ComposeState {
  bool open = false;
  std::optional<std::int64_t> caret;
};

ComposeState composeState(platform::Accessibility& ax, const AXElement& mail, bool active) {
  const AXRead focused = ax.copyAttribute(mail, "AXFocusedWindow");
  const auto* window = focused.as<AXElement>();
  // Only direct children of the focused window are searched, so the subject field must sit at the
  // window's top level for it to count as a compose window.
  if (!window || !childWith(ax, *window, "Mail.subjectField")) return {};
  // The window still counts as open behind another application, but its caret is left out.
  if (!active) return {true, std::nullopt};
  const AXRead field = ax.copyAttribute(mail, "AXFocusedUIElement");
  const auto* element = field.as<AXElement>();
  if (!element) return {true, std::nullopt};
  const AXRead range = ax.copyAttribute(*element, "AXSelectedTextRange");
  const auto* selection = range.as<platform::AXTextRange>();
  return {true, selection ? std::optional(selection->location) : std::nullopt};
}

bool checkingMail(platform::Accessibility& ax, const AXElement& mail) {
  for (const AXElement& window : elements(ax, mail, "AXWindows")) {
    const auto identifier = text(ax, window, "AXIdentifier");
    // Matched by prefix because the identifier goes on after it, as in
    // "Mail.messageViewer.window.1".
    if (!identifier || !identifier->starts_with("Mail.messageViewer.window.")) continue;
    const auto main = childWith(ax, window, "Main Window");
    if (!main) continue;
    // The role is needed as well, since a child of another role can carry the same identifier and
    // come first.
    const auto status = childWith(ax, *main, "_NS:10", "AXStaticText");
    if (!status) continue;
    const auto value = text(ax, *status, "AXValue");
    if (!value) continue;
    // Trim full stops, ellipses and spaces from both ends.
    QString words = QString::fromStdString(*value);
    const auto trimmed = [](QChar c) { return c == u'.' || c == u'\u2026' || c == u' '; };
    while (!words.isEmpty() && trimmed(words.front())) words.remove(0, 1);
    while (!words.isEmpty() && trimmed(words.back())) words.chop(1);
    // The whole text must match after trimming: " Checking for Mail… " counts, "Checking for Mail
    // accounts" does not.
    if (words == QStringLiteral("Checking for Mail")) return true;
  }
  return false;
}

}  // namespace

MailSample MailSample::read(const Sources& sources) {
  const auto mail = platform::firstApplication(sources.running, kMailBundleIdentifier);
  if (!mail) return {};
  // The empty path is ruled out first because toLocalFile() gives an empty string for a URL that
  // is not a local file, and two empty strings would match.
  if (mail->bundlePath.empty() || mail->bundlePath != mailURL(sources.places).toLocalFile().toStdString()) return {};
  const auto front = sources.running.frontmost();
  const bool active = front && front->pid == mail->pid;
  const AXElement element = sources.accessibility.applicationElement(mail->pid);
  const ComposeState compose = composeState(sources.accessibility, element, active);
  if (compose.open) {
    // Fetching is reported as false here without looking at the viewer windows.
    return {true, compose.caret, active ? std::optional(sources.input.keyDownCount()) : std::nullopt, false};
  }
  return {false, std::nullopt, std::nullopt, checkingMail(sources.accessibility, element)};
}

}  // namespace kd
