/*
 * Fills an InspectorPanes with closures that build, refresh and sum up the live rows over the
 * store's bindings and the stage's services. addLivePanes runs one helper per group of rows, and a
 * row's controls are built only when its make is called with a parent. Each refresh goes through
 * paneAs with the same type that make returns, so the two must change together. The closures copy
 * LivePaneServices, but its members are references, so they share one audition, one Mail preview
 * mode and one trust with the rest of the program.
 */
#include "app/LiveInspectorPanes.h"

#include "app/ModelInspector.h"
#include "editor/MailPreviewMode.h"
#include "editor/views/AccessCardPane.h"
#include "json/EnumCases.h"
#include "live/ai/views/ThinkingPulseAccess.h"
#include "live/badges/views/BadgeAudition.h"
#include "live/badges/views/BadgeInspector.h"
#include "live/browsers/views/ChromeExample.h"
#include "live/browsers/views/PageLoadingPane.h"
#include "live/mail/views/MailInspector.h"
#include "live/mail/views/MailPresetGallery.h"
#include "live/messages/views/MessagesInspector.h"
#include "live/music/views/PlayerInspector.h"
#include "platform/DesktopServices.h"

namespace kd {

namespace {

constexpr const char* kBadgeCardDetail =
    "Allow Accessibility to read this app’s Dock badge and trigger the selected effect. You can preview the effect "
    "without access.";
constexpr const char* kMailCardDetail =
    "Allow Accessibility to follow Mail’s compose windows, unread badge and checking-for-mail status. You can "
    "preview the envelope animations without access.";

// The function keeps a reference to the services, so it must not outlive them.
std::function<void(const std::string&)> systemURLs(platform::DesktopServices& desktop) {
  return [&desktop](const std::string& url) { desktop.workspace.openURL(url); };
}

// Trust is held by reference and asked at each call, so the answer follows a change made after the
// pane was built.
std::function<std::optional<std::string>()> missingAccess(const platform::DesktopServices& desktop) {
  return [&trust = desktop.trust] { return trust.missing(); };
}

void addBadgePane(InspectorPanes& panes, const LivePaneServices& s) {
  panes.badges.make = [s](QWidget* parent) -> QWidget* {
    Binding<BadgeOptions> stored = s.inspector.badgeOptions();
    // The inspector edits through this wrapped binding: a set stores the value first and then
    // touches the audition, so the audition moves only once the store has been given the new
    // options. The original binding is copied in, since these closures live on after make returns.
    Binding<BadgeOptions> options{stored.get, [stored, &audition = s.audition](const BadgeOptions& value) {
                                    stored.set(value);
                                    audition.touch();
                                  }};
    auto* inspector = new BadgeInspector(
        options, s.sampleCount ? s.sampleCount() : std::nullopt,
        [&audition = s.audition, &inspector = s.inspector] {
          audition.preview();
          inspector.previewBadgeOnDock();
        },
        s.alignment, s.desktop.motion);
    // Access is asked first: the options are read only while it is missing.
    const auto due = [&trust = s.desktop.trust, stored] {
      // Untrusted with the fire effect gives true; untrusted with the effect off gives false, as
      // nothing then needs the access.
      return !trust.isTrusted() && stored.get().effect != BadgeEffect::off;
    };
    // The callback holds a bare pointer, so the inspector must live for as long as the card pane
    // may call it.
    return new AccessCardPane(
        {kBadgeCardDetail, due, systemURLs(s.desktop), missingAccess(s.desktop)}, inspector,
        [inspector] { inspector->refresh(); }, parent);
  };
  // The type named here is the outer card pane, not BadgeInspector; the inspector is refreshed
  // through the callback handed over above.
  panes.badges.refresh = paneAs<AccessCardPane>(&AccessCardPane::refresh);
  panes.badges.summary = [&inspector = s.inspector] {
    return std::string(rawValue(inspector.badgeOptions().get().effect));
  };
}

void addMailPanes(InspectorPanes& panes, const LivePaneServices& s) {
  panes.mailEnvelope.make = [s](QWidget* parent) -> QWidget* {
    return new MailPresetGallery(
        s.inspector.mailOptions(), false,
        [&mode = s.mailPreview, &inspector = s.inspector] {
          // Back to the idle preview, then the artwork source is set to the original. The style is
          // read, changed in one field and written back whole, which keeps its other fields.
          mode.setMode("idle");
          Style style = inspector.style();
          style.artworkSource = ArtworkSource::original;
          inspector.setStyle(style);
        },
        kMailResourceRoot, parent);
  };
  panes.mailEnvelope.refresh = paneAs<MailPresetGallery>(&MailPresetGallery::refresh);
  panes.mailWriting.make = [s](QWidget* parent) -> QWidget* {
    // The same gallery class with the flag turned on. Its callback only switches the preview to
    // composing and leaves the style alone.
    return new MailPresetGallery(
        s.inspector.mailOptions(), true, [&mode = s.mailPreview] { mode.setMode("compose"); }, kMailResourceRoot,
        parent);
  };
  panes.mailWriting.refresh = paneAs<MailPresetGallery>(&MailPresetGallery::refresh);
  panes.mailActivity.make = [s](QWidget* parent) -> QWidget* {
    const Binding<MailOptions> options = s.inspector.mailOptions();
    // This getter and setter reach the same preview mode that both galleries set.
    auto* rules = new MailInspector(options, {[&mode = s.mailPreview] { return mode.mode(); },
                                              [&mode = s.mailPreview](const QString& shown) { mode.setMode(shown); }});
    const auto due = [&trust = s.desktop.trust, options] {
      // Trust is asked first, so the options are read only while access is missing. One rule is
      // enough: compose off, arrival on and fetching off give true, all three off give false.
      if (trust.isTrusted()) return false;
      const MailOptions rulesOn = options.get();
      return rulesOn.compose || rulesOn.arrival || rulesOn.fetching;
    };
    return new AccessCardPane(
        {kMailCardDetail, due, systemURLs(s.desktop), missingAccess(s.desktop)}, rules, [rules] { rules->refresh(); },
        parent);
  };
  panes.mailActivity.refresh = paneAs<AccessCardPane>(&AccessCardPane::refresh);
}

void addMessagesPanes(InspectorPanes& panes, const LivePaneServices& s) {
  for (const bool activity : {false, true}) {
    InspectorPane& pane = activity ? panes.messagesActivity : panes.messagesBubble;
    // The flag is captured by value because the loop variable ends with each pass, while make is
    // called later.
    pane.make = [s, activity](QWidget* parent) -> QWidget* {
      return new MessagesInspector(s.inspector.messagesOptions(), s.messagesActivity, activity, parent);
    };
    pane.refresh = paneAs<MessagesInspector>(&MessagesInspector::refresh);
  }
}

void addPlayerPane(InspectorPanes& panes, const LivePaneServices& s) {
  panes.nowPlaying.make = [s](QWidget* parent) -> QWidget* {
    PlayerOptionsEditor* editor = s.inspector.playerEditor();
    // This test must stay first: the next line dereferences the selected app and its live player,
    // and counts on both being there whenever there is an editor.
    if (editor == nullptr) return nullptr;
    return new PlayerInspector(*editor, *s.inspector.localApp()->livePlayer(), systemURLs(s.desktop), parent);
  };
  // After releasing the editor (a fresh start) the store makes the app's editor anew.
  panes.nowPlaying.refresh = paneAs<PlayerInspector>([&inspector = s.inspector](PlayerInspector& pane) {
    if (PlayerOptionsEditor* editor = inspector.playerEditor()) pane.setEditor(*editor);
  });
}

void addPageLoadingPane(InspectorPanes& panes, const LivePaneServices& s) {
  // Bound to the services object itself rather than to the parameter, so the closures that capture
  // it stay valid after this function returns.
  platform::DesktopServices& desktop = s.desktop;
  const PageLoadingActions actions{
      .setSpin = [&inspector = s.inspector](bool spin, const LocalApp& app) { inspector.setChromeSpin(spin, app); },
      .live = [&inspector = s.inspector] { return inspector.chromeLive(); },
      .preview = [&example = s.chromeExample](const LocalApp&) { example.start(); },
      // The system's prompt first, as every other "Enable Access…".
      .status = {.enableAccess = [&desktop] { ThinkingPulseAccess::request(desktop.trust, desktop.workspace); },
                 .openSystemURL = systemURLs(desktop),
                 .missing = missingAccess(desktop)}};
  panes.pageLoading.make = [actions, &inspector = s.inspector](QWidget* parent) -> QWidget* {
    const std::optional<LocalApp> selected = inspector.localApp();
    if (!selected) return nullptr;
    return new PageLoadingPane(*selected, actions, parent);
  };
  // The pane was built from a copy of the app's record, so each refresh hands it the present one;
  // with no app selected it keeps what it has.
  panes.pageLoading.refresh = paneAs<PageLoadingPane>([&inspector = s.inspector](PageLoadingPane& pane) {
    if (const std::optional<LocalApp> selected = inspector.localApp()) pane.setApp(*selected);
  });
}

}  // namespace

// The helpers set different members of the panes, so their order does not matter.
void addLivePanes(InspectorPanes& panes, const LivePaneServices& services) {
  addBadgePane(panes, services);
  addMailPanes(panes, services);
  addMessagesPanes(panes, services);
  addPlayerPane(panes, services);
  addPageLoadingPane(panes, services);
}

}  // namespace kd
