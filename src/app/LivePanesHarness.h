// What the live inspector panes need besides the store: the sample badge's audition, the
// Mail preview's mode, a Messages activity stand-in, Chrome's example and the badge
// alignment, added to any of the store's fixtures; livePanes() plugs the panes in as the
// program does.
#pragma once

#include "app/LiveInspectorPanes.h"
#include "app/ModelInspector.h"
#include "dock/overlay/DockBadge.h"
#include "editor/MailPreviewMode.h"
#include "live/badges/views/BadgeAudition.h"
#include "live/browsers/views/ChromeExample.h"
#include "live/messages/views/FakeMessagesActivity.h"
#include "model/ModelHarness.h"

namespace kd {

template <class Harness>
class WithLivePanes : public Harness {
 protected:
  InspectorPanes livePanes(ModelInspector& inspector) {
    InspectorPanes made;
    addLivePanes(made, {.inspector = inspector,
                        .audition = audition,
                        .mailPreview = mailPreview,
                        .messagesActivity = messagesActivity,
                        .chromeExample = chromeExample,
                        .alignment = alignment,
                        .desktop = this->standIn.system.desktop,
                        .sampleCount = {}});
    return made;
  }
  void trust(bool trusted) {
    platform::DesktopState state;
    state.trusted = trusted;
    this->standIn.desktop.setState(state);
  }

  BadgeAudition audition{[this] { return this->standIn.clock.mediaTime(); }};
  MailPreviewMode mailPreview;
  testing::FakeMessagesActivity messagesActivity;
  // The example never ends by itself here.
  ChromeExample chromeExample{this->standIn.clock, [](double, const std::function<void()>&) {}};
  dock::DockBadgeAlignment alignment{this->defaults};
};

using LivePanesHarness = WithLivePanes<ModelHarness>;

}  // namespace kd
