/*
 * Fills the `make` and `refresh` callbacks of two inspector panes. `make` builds a panel for the
 * inspector's current effect app, or returns null when there is none; `refresh` gives an existing
 * panel the current app and then redraws it. The panels receive drawing callbacks that go back to
 * the renderers each time a picture is wanted, so the callbacks hold references that must stay
 * valid as long as the panes do.
 */
#include "app/FinishPanes.h"

#include "app/ModelInspector.h"
#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/Renderers.h"
#include "decorations/views/DressUpControls.h"
#include "editor/views/InspectorBindings.h"
#include "finish/LiveFinish.h"
#include "finish/LocalAppArtwork.h"
#include "live/mail/artwork/MailArtwork.h"
#include "shaders/views/ShaderControls.h"

namespace kd {

namespace {

// The decoration tiles are small: a 256-pixel live frame is plenty for them.
constexpr int kDressUpSampleSide = 256;

void addShaderPane(InspectorPanes& panes, const FinishPaneServices& s) {
  // The struct is captured by value, so the caller's `FinishPaneServices` may be a temporary; its
  // reference members still name the caller's objects, and those must live on.
  panes.shaders.make = [s](QWidget* parent) -> QWidget* {
    const std::optional<LocalApp> effectApp = s.inspector.effectApp();
    if (!effectApp) return nullptr;
    // The callbacks below are kept by the controls after this call returns; capturing through this
    // reference ties them to the renderers object itself.
    const Renderers& renderers = s.renderers;
    return new ShaderControls(
        *effectApp, binding(s.inspector, &Style::iconShader),
        {.defaults = s.defaults,
         .view = s.view,
         .engine = s.engine,
         .gallery = s.gallery,
         .composedIcon = [&renderers](const LocalApp& each) { return LocalAppArtwork(each, renderers).composedIcon(); },
         .startingArtwork =
             [&renderers](const LocalApp& each) { return LocalAppArtwork(each, renderers).appearanceOriginal(); }},
        parent);
  };
  panes.shaders.refresh = paneAs<ShaderControls>([&inspector = s.inspector](ShaderControls& controls) {
    // With no effect app the controls keep the app they last had and are still refreshed.
    if (const std::optional<LocalApp> effectApp = inspector.effectApp()) controls.setApp(*effectApp);
    controls.refresh();
  });
}

// The two `renderers.live` members are read once, when the sources are built. The lambdas go to
// the renderers on each call.
DressUpSampleSources dressUpSources(const FinishPaneServices& s) {
  const Renderers& renderers = s.renderers;
  return {
      .assistantFrame =
          [&renderers, productIcon = s.productIcon](const LocalApp& each, Product product, std::optional<double> used,
                                                    const std::optional<WeeklyCountdown>& countdown) {
            const QImage shown = base(each.style, product, std::nullopt, productIcon);
            // Without a base picture there is nothing to lay the usage and countdown over, so the
            // tile gets a null image.
            if (shown.isNull()) return QImage();
            return artwork(shown, each.style, used, {.countdown = countdown, .renderers = &renderers});
          },
      .compassStill = renderers.live.compassStill,
      .messagesFrame = renderers.live.messagesAtRest,
      .mailFrame =
          [](const MailOptions& options) {
            const std::optional<MailFrame> frame =
                MailArtwork::shared().image("arrival", 0, options.envelope(), options.writingStyle);
            // The lookup may find no frame; that too ends as a null image.
            return frame ? frame->render(kDressUpSampleSide) : QImage();
          },
      .liveFinish =
          [&renderers](const QImage& frame, const LocalApp& each) {
            // A new finish for each call: a `LiveFinish` keeps the frame it last made, and a
            // shared one would carry state from one app or decoration to the next.
            return LiveFinish(renderers).render(frame, &each, {}, std::nullopt, true, kDressUpSampleSide);
          },
      .artworkBeforeDressUp =
          [&renderers](const LocalApp& each) { return LocalAppArtwork(each, renderers).artworkBeforeDressUp(); },
      .base = [&renderers](const LocalApp& each) { return LocalAppArtwork(each, renderers).base(); }};
}

void addDressUpPane(InspectorPanes& panes, const FinishPaneServices& s) {
  // Shared by `make` and `refresh`, so that the same app, preview percent and countdown give the
  // same key in both.
  const auto sampleKey = [&inspector = s.inspector](const LocalApp& each) {
    return SampleKey{each, inspector.previewPercent(), inspector.previewCountdown()};
  };
  panes.dressUp.make = [s, sampleKey](QWidget* parent) -> QWidget* {
    const std::optional<LocalApp> effectApp = s.inspector.effectApp();
    if (!effectApp) return nullptr;
    // The product is passed only while a profile is edited. A style without decorations reads as a
    // default `DressUp`, and a write through the binding stores a value even when it equals that
    // default.
    return new DressUpControls(sampleKey(*effectApp),
                               s.inspector.profile() ? std::optional(s.inspector.product()) : std::nullopt,
                               derivedBinding<DressUp>(
                                   s.inspector, [](const Style& style) { return style.dressUp.value_or(DressUp{}); },
                                   [](Style& style, const DressUp& dressUp) { style.dressUp = dressUp; }),
                               {.sources = dressUpSources(s), .motion = s.view.motion, .clock = s.view.clock}, parent);
  };
  panes.dressUp.refresh = paneAs<DressUpControls>([&inspector = s.inspector, sampleKey](DressUpControls& controls) {
    // The key is set before the refresh, so the panel redraws for the current app and preview
    // values.
    if (const std::optional<LocalApp> effectApp = inspector.effectApp()) controls.setSampleKey(sampleKey(*effectApp));
    controls.refresh();
  });
}

}  // namespace

void addFinishPanes(InspectorPanes& panes, const FinishPaneServices& services) {
  addShaderPane(panes, services);
  addDressUpPane(panes, services);
}

}  // namespace kd
