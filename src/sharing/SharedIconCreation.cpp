/*
 * Turns one configured icon, or a set of them, into a snapshot whose `frame` function draws it at
 * a given moment of the clip. The constructor tries its scenes in a fixed order and the first
 * match wins; whatever none of them takes goes to the general scene, which layers stills, shaders,
 * faces and decorations. The frame functions hold copies of the options they need, so the subject
 * may go away, but the copied renderers still point at the same `Renderers`, which must outlive
 * them. A time of nothing asks for the still. Renderers that are absent or give a null image leave
 * the picture from the step before. A collection wraps its members' own frame functions and lays
 * their pictures out in a grid.
 */
#include "sharing/SharedIconCreation.h"

#include "live/ai/product/ThinkingPulse.h"
#include "live/finder/records/FinderPose.h"
#include "shaders/ShaderEffect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace kd::sharing {
namespace {

// The clip's length in seconds. Mail, the download gauge and the general scene divide the time by
// it, so their cycles end with the clip.
constexpr double kClip = 3;
// The side at which collection stills and the shader's resting picture are made, whatever side a
// frame is later asked at.
constexpr int kStillSide = 1024;
// The largest side of a native tile, below which the live finish is not drawn smaller.
constexpr int kFinishSide = 256;
constexpr double kPi = std::numbers::pi;

// Keeps the last good picture when a renderer gives a null image, so one failed step never blanks
// the frame.
QImage orStill(const QImage& image, const QImage& still) { return image.isNull() ? still : image; }

// The live finish of one snapshot; null without one.
LiveFrameFinish liveFinishOf(const SnapshotRenderers& r) { return r.liveFinish ? r.liveFinish() : nullptr; }

// A live icon's raw frame through the live finish; the raw frame when it gives nothing.
QImage finished(const LiveFrameFinish& finish, const QImage& raw, const LocalApp& app, int side) {
  // Without a finish the raw frame goes back at its own size, so callers cannot count on getting
  // `side` pixels.
  if (!finish || raw.isNull()) return raw;
  // A side of 64 is finished at 256, while 1024 passes through unchanged.
  return orStill(finish(raw, app, QRectF(0, 0, std::max(side, kFinishSide), std::max(side, kFinishSide))), raw);
}

// The resting artwork in the given style, or the base picture when no artwork renderer gives one.
// Usage and countdown are passed on only when the subject has no app.
QImage stillOf(const SnapshotRenderers& r, const SnapshotSubject& s, const Style& style) {
  if (!r.artwork) return s.base;
  const bool ai = !s.app;
  return orStill(r.artwork({.base = s.base,
                            .style = style,
                            .used = ai ? s.used : std::nullopt,
                            .countdown = ai ? s.countdown : std::nullopt}),
                 s.base);
}

// Requires `app.messages` to be set. The options are copied into the closure, so later changes to
// the app do not reach the clip.
CreationFrames messagesFrames(const SnapshotRenderers& r, const LocalApp& app, const QImage& still) {
  const MessagesOptions options = *app.messages;
  return [r, finish = liveFinishOf(r), app, options, still](std::optional<double> t, int side) {
    if (!r.messagesFrame) return still;
    const double time = t.value_or(0);
    // With typing on, the dots come first and the hop starts at 1.85 s; otherwise it starts at
    // 0.35 s. It lasts 0.85 s, so it ends at 2.70 s or 1.20 s.
    const double start = options.typing ? 1.85 : 0.35;
    const double e = (time - start) / 0.85;
    const bool arriving = options.arrivals && t && e >= 0 && e < 1;
    // Two hops, the second lower because (1 - e)² damps them. At 2.0 s after typing, e = 0.15 /
    // 0.85 ≈ 0.176 and the lift is about 0.103.
    const double lift = arriving ? std::abs(std::sin(2 * kPi * e)) * (1 - e) * (1 - e) * 0.17 : 0;
    const BubbleStyle style = options.artwork();
    // A native style gets its lift as a number. The others get 0 here and a ready arrival picture
    // below, so the hop is not applied twice.
    BubbleFrameInput input{.options = options, .side = side, .nativeLift = style.native() ? lift : 0};
    if (arriving && !style.native() && r.renderers->live.messagesBubbles) {
      // The stretch swings both ways, twice per direction, and fades linearly to nothing as e
      // nears 1.
      input.arrivalFrame = r.renderers->live.messagesBubbles(style, lift, (1 - e) * std::sin(4 * kPi * e) * 0.075);
    }
    // The dots stop at 1.85 s, just as the hop begins. Without arrivals they run through the whole
    // clip, and the still never shows them.
    input.typingDots = options.typing && t && (!options.arrivals || time < 1.85);
    input.phase = 5.4 * time;
    return finished(finish, orStill(r.messagesFrame(input), still), app, side);
  };
}

// Requires `app.mailActivity` to be set. Without a time the cycle and frame keep their defaults,
// which gives the still.
CreationFrames mailFrames(const SnapshotRenderers& r, const LocalApp& app, const QImage& base) {
  const MailOptions options = *app.mailActivity;
  return [r, finish = liveFinishOf(r), app, options, base](std::optional<double> t, int side) {
    MailFrameInput input{.theme = options.envelope(), .writing = options.writingStyle};
    // Held at 1, so a time past the clip's end repeats the last frame instead of running off the
    // cycle.
    const double e = t ? std::min(*t / kClip, 1.0) : 0;
    if (t) {
      // Compose wins over arrival, and arrival over fetching, when several are on.
      if (options.compose) {
        input.cycle = e < 0.5 ? MailCycle::compose : MailCycle::writing;
        // The clip holds 48 steps, 24 for composing and 24 for writing. At 2.0 s, e = 2/3 gives
        // step 32, which is frame 8 of the writing cycle.
        input.frame = e < 1 ? static_cast<int>(std::floor(48 * e)) % 24 : 0;
      } else if (options.arrival) {
        input.cycle = MailCycle::arrival;
        // Frames run from 0 to 119, and the last is reached only at the very end, where e is 1.
        input.frame = static_cast<int>(std::floor(119 * e));
      } else {
        input.cycle = options.glints ? MailCycle::glint : MailCycle::fetch;
        input.frame = static_cast<int>(std::floor(23 * e));
      }
    }
    QImage image = r.mailFrame ? orStill(r.mailFrame(input), base) : base;
    if (input.cycle == MailCycle::arrival && r.mailHighlight) {
      // Squared below, this rises from 0 to the full reflection half-way through the clip and
      // falls back to 0.
      const double glint = std::sin(kPi * e);
      image = orStill(r.mailHighlight(image, glint * glint * options.reflection), image);
    }
    return finished(finish, image, app, side);
  };
}

// Requires `app.safariCompass` to be set. The still and the moving frames come from different
// renderers, and both give way to `still` when they draw nothing.
CreationFrames compassFrames(const SnapshotRenderers& r, const LocalApp& app, const QImage& still, bool reduceMotion) {
  const SafariCompass compass = *app.safariCompass;
  return [r, finish = liveFinishOf(r), app, compass, still, reduceMotion](std::optional<double> t, int side) {
    QImage raw;
    if (!t) {
      raw = r.renderers->live.compassStill ? r.renderers->live.compassStill(compass) : QImage();
    } else if (r.compassFrame) {
      CompassFrameInput input{.compass = compass, .reduceMotion = reduceMotion, .time = *t};
      // Spinning wins over the download gauge. The spin is marked as stopped at 1.5 s once the
      // time has passed that point, while `time` itself runs on.
      if (compass.spin) {
        input.loading = true;
        if (*t > 1.5) input.loadingStopped = 1.5;
      } else {
        // The gauge fills evenly: 1.5 s gives 0.5 and 3 s gives 1.
        input.progress = *t / kClip;
      }
      raw = r.compassFrame(input);
    }
    return finished(finish, orStill(raw, still), app, side);
  };
}

// A still motion setting overrides the rest. Lights count as moving only when their pattern is not
// steady.
bool decorationsMove(const DressUp& d) {
  if (d.motion == ShaderMotion::still) return false;
  return d.eyes || d.snow.value_or(false) || d.construction.value_or(false) || d.confetti.value_or(false) ||
         (d.lights && d.lightPattern != LightPattern::steady);
}

// What the general scene draws with, prepared once.
struct GeneralScene {
  SnapshotRenderers renderers;
  SnapshotSubject subject;
  Style style;
  QImage still;
  // The app whose shader and decorations are used: the subject's own, or the one `assistantApp`
  // gives for an AI profile.
  std::optional<LocalApp> finishApp;
  ShaderScene shader;
  // Set only together with a usable `shader`.
  std::optional<ShaderEffect> effect;
  bool shaderMoves = false;
  // The shader at rest at the still's side, made with the first frame that is not the
  // finished still: a card's grid shows the finished stills alone.
  std::optional<QImage> shaderStill;
  DecorationDrawing decorations;
  bool decorationsMove = false;
  std::function<QImage(double)> orb;
  bool thinking = false;
  // Made by the first moving frame that needs it and then reused; an empty result is asked for
  // again next time.
  std::vector<QImage> strip;
  bool water = false;
  bool fillEdge = false;
  std::optional<FinderFace> face;
  bool reduceMotion = false;
  double canvasScale = 1;
  // The app's finished icon, shown while nothing moves.
  QImage finishedStill;

  // Not const, because it fills `shaderStill` and `strip` as it goes.
  QImage frame(std::optional<double> t, int side);
};

// Builds the picture in layers: the still or resting shader, then the thinking strip or orb, then
// the face or moving shader, then the pulsing artwork, and last the decorations. Later steps
// replace or cover earlier ones, so their order matters.
QImage GeneralScene::frame(std::optional<double> t, int side) {
  if (!t && !finishedStill.isNull()) return finishedStill;
  const double m = t.value_or(0);
  // One full turn over the clip, so motion driven by `angle` or `pulse` ends where it began. The
  // pulse goes from 0 to 1 at 1.5 s and back.
  const double angle = 2 * kPi * m / kClip;
  const double pulse = 0.5 - 0.5 * std::cos(angle);
  // The result is stored even when it is null, so a shader that fails at rest is not run again for
  // this; `still` then stands in.
  if (shader && !shaderStill) shaderStill = shader(QImage(), kStillSide, effect == ShaderEffect::water ? 0.43 : 0, {});
  QImage image = shader ? orStill(*shaderStill, still) : still;
  QImage sceneInput;
  // `thinking` is set only for a subject with a profile, which is why the profile can be
  // dereferenced below.
  if (thinking && t && renderers.thinkingStrip) {
    if (strip.empty()) {
      strip = renderers.thinkingStrip({.base = subject.base,
                                       .style = style,
                                       .used = subject.used,
                                       .product = subject.profile->product,
                                       .countdown = subject.countdown});
    }
    if (!strip.empty()) {
      // Thirty cells a second, wrapping round: with 7 cells, 1.0 s gives 30 mod 7 = 2.
      image = strip[static_cast<size_t>(std::floor(30 * *t)) % strip.size()];
      // Hands the new picture to the shader below. While `sceneInput` stays null, the shader gets
      // no new picture.
      sceneInput = image;
    }
  }
  if (orb && t) {
    image = orStill(orb(*t), image);
    sceneInput = image;
  }
  bool animatedShader = false;
  auto shaderPointer = [&] {
    // Gold gets a pointer that circles once per clip, starting at (0, -1) and reaching (1, 0) at
    // 0.75 s.
    return effect == ShaderEffect::gold ? QPointF(std::sin(angle), -std::cos(angle)) : QPointF();
  };
  auto shaderTime = [&] {
    // An effect that reacts to interaction without flowing follows the pulse instead of the clock.
    // This dereferences `t`, so call it only where a time is known to be set.
    return effect && reactsToInteraction(*effect) && !flowsWhileInteracting(*effect) ? pulse : *t;
  };
  if (face && finishApp && t && renderers.renderers->live.finderStill) {
    const QImage background = renderers.finderBackground ? renderers.finderBackground(*finishApp) : QImage();
    image = orStill(
        renderers.renderers->live.finderStill(*face, greetingPose(*face, *t, reduceMotion), side, background), image);
    // The face is a new picture on each frame, so the shader must run over it again even when the
    // shader itself is at rest.
    if (shader) {
      const bool animated = shaderMoves;
      image = orStill(shader(image, side, animated ? shaderTime() : (effect == ShaderEffect::water ? 0.43 : 0),
                             animated ? shaderPointer() : QPointF()),
                      image);
      animatedShader = animated;
    }
  } else if (shader && shaderMoves && t) {
    const QImage shaded = shader(sceneInput, side, shaderTime(), shaderPointer());
    // A null result keeps the picture so far and leaves the artwork pass below free to run.
    if (!shaded.isNull()) {
      image = shaded;
      animatedShader = true;
    }
  }
  // Redraws the artwork with moving water and glow. It is skipped after the thinking strip or a
  // moving shader, whose picture it would replace.
  if (!thinking && t && (water || fillEdge) && !animatedShader && renderers.artwork) {
    image = orStill(renderers.artwork({.base = subject.base,
                                       .style = style,
                                       .used = subject.used,
                                       .countdown = subject.countdown,
                                       .glowPhase = pulse,
                                       .motionLight = pulse,
                                       .waterTime = *t,
                                       .waterTilt = 0.15 * std::sin(angle),
                                       .side = side}),
                    image);
  }
  if (decorations) {
    DecorationMoment moment;
    // Without a time, or with nothing that moves, the decorations get the default moment.
    if (decorationsMove && t) {
      moment = {.time = *t,
                .gaze = QPointF(std::sin(2 * *t), 0.5 * std::cos(2 * *t)),
                .snowPhase = std::min(*t / 2, 1.0),
                .confettiElapsed = *t,
                .beacon = (std::cos(3.3 * *t) + 1) / 2};
    }
    QImage layered(side, side, QImage::Format_ARGB32_Premultiplied);
    layered.fill(Qt::transparent);
    QPainter painter(&layered);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), image);
    // The icon's own area, centred in a canvas that may be larger. A side of 300 with a canvas
    // scale of 1.5 gives 200, inset by 50.
    const double inner = side / canvasScale;
    decorations(painter, QRectF((side - inner) / 2, (side - inner) / 2, inner, inner), moment);
    // Qt copies an image in full while it is being painted on; ending the painter first lets the
    // assignment share the pixels.
    painter.end();
    image = layered;
  }
  return image;
}

void generalScene(SharedIconCreation& creation, const SnapshotRenderers& r, const SnapshotSubject& s,
                  const Style& style, bool reduceMotion) {
  // Held by a shared pointer, so copies of the creation share one scene and its caches. Their
  // frames must not be asked for at the same time either.
  auto scene = std::make_shared<GeneralScene>();
  scene->renderers = r;
  scene->subject = s;
  scene->style = style;
  scene->reduceMotion = reduceMotion;
  scene->still = stillOf(r, s, style);
  scene->finishApp = s.app;
  if (!s.app && s.profile && r.assistantApp) scene->finishApp = r.assistantApp(*s.profile);
  const auto& app = scene->finishApp;
  if (app && app->activeShader() && r.shaderScene) {
    const IconShader& shader = *app->activeShader();
    scene->shader = r.shaderScene(*app, shader, scene->still);
    // An empty scene leaves the effect unset and the canvas at its normal size, as if the app had
    // no shader.
    if (scene->shader) {
      scene->effect = shader.effect;
      scene->canvasScale = shader.canvasScale();
      scene->shaderMoves =
          shader.effect != ShaderEffect::gloss && shader.motion != ShaderMotion::still && shader.strength > 0;
    }
  }
  if (app && app->activeDressUp() && r.decorations) {
    scene->decorations = r.decorations(*app, *app->activeDressUp(), scene->still);
    scene->decorationsMove = scene->decorations && decorationsMove(*app->activeDressUp());
  }
  if (s.app && s.app->chromeSpin.value_or(false) && r.renderers->live.chromeOrb) {
    scene->orb = r.renderers->live.chromeOrb(scene->still);
  }
  if (!s.app && s.profile) {
    const Product product = s.profile->product;
    // The chat product thinks whatever the preference says; the others follow it.
    scene->thinking = product == Product::chat || s.preferences.thinkingPulse;
    // Water needs a known usage, and 0 counts as known. The fill edge needs one strictly between 0
    // and 100.
    scene->water = s.used && style.usesWater();
    scene->fillEdge = style.fillEdge.value_or(false) && s.used && *s.used > 0 && *s.used < 100;
  }
  if (s.app && s.app->finderFace && !s.app->finderFace->usesInstalledArtwork.value_or(false)) {
    scene->face = s.app->finderFace;
  }
  // With a face this stays null, so even the still is built layer by layer.
  if (s.app && !scene->face && r.finishedIcon) scene->finishedStill = r.finishedIcon(*s.app);
  // Following the pointer alone does not count as movement; the face has to blink or idle.
  const bool faceMoves = scene->face && (scene->face->blinks || scene->face->idles) && !reduceMotion;
  creation.canvasScale = scene->canvasScale;
  creation.artworkMoves = faceMoves || scene->shaderMoves || scene->decorationsMove || scene->orb != nullptr ||
                          scene->water || scene->fillEdge || scene->thinking;
  creation.frame = [scene](std::optional<double> t, int side) { return scene->frame(t, side); };
}

}  // namespace

SnapshotPreferences snapshotPreferences(const SnapshotRenderers& r, const std::optional<LiveProfile>& profile) {
  // Thinking is on when there is no profile or no defaults store to ask.
  return {.reduceMotion = r.motion != nullptr && r.motion->reduceMotion(),
          .thinkingPulse = !profile || !r.defaults || r.defaults->get(thinkingPulseKey(profile->product))};
}

bool badgeMoves(const EditorBadgeState& badge) {
  // Needs both a count and some heat. The off, glow and wax effects count as still.
  return badge.count > 0 && badge.heat > 0 && badge.effect != BadgeEffect::off && badge.effect != BadgeEffect::glow &&
         badge.effect != BadgeEffect::wax;
}

// Tries the scenes in order: the untouched original, Messages, Mail, the Safari compass, live
// playback, then the general scene. An app's style and name win over a profile's.
SharedIconCreation::SharedIconCreation(const SnapshotRenderers& r, const SnapshotSubject& s)
    : id(QUuid::createUuid()), dark(s.dark), badge(s.badge) {
  const Style style = s.app ? s.app->style : s.profile ? s.profile->style : Style();
  name = s.app ? s.app->name() : s.profile ? s.profile->name : "Icon";
  if (s.app) original = QImage::fromData(s.app->original);
  if (original.isNull() && s.profile && r.productIcon) original = r.productIcon(s.profile->product);
  const bool reduceMotion = s.preferences.reduceMotion;

  // An original that does not decode falls through to the scenes below.
  if (s.app && s.app->showsOriginal.value_or(false) && !original.isNull()) {
    frame = [image = original](std::optional<double>, int) { return image; };
    return;
  }
  if (s.app && s.app->messages) {
    // Only the dots and the arrival move in the clip: its finish is drawn still.
    artworkMoves = s.app->messages->typing || s.app->messages->arrivals;
    frame = messagesFrames(r, *s.app, stillOf(r, s, style));
    return;
  }
  // Custom artwork, or Mail with all three activities off, goes on to the general scene.
  if (s.app && s.app->mailActivity && style.source() != ArtworkSource::custom &&
      (s.app->mailActivity->compose || s.app->mailActivity->arrival || s.app->mailActivity->fetching)) {
    artworkMoves = true;
    frame = mailFrames(r, *s.app, s.base);
    return;
  }
  if (s.app && s.app->safariCompass &&
      (s.app->safariCompass->spin || s.app->safariCompass->download != SafariCompass::Download::off)) {
    artworkMoves = true;
    frame = compassFrames(r, *s.app, stillOf(r, s, style), reduceMotion);
    return;
  }
  if (s.app && s.app->livePlayer() && r.playback) {
    // Playback without a frame function also falls through to the general scene.
    if (std::optional<SharedPlayback> playback = r.playback(*s.app, *s.app->livePlayer());
        playback && playback->frame) {
      artworkMoves = playback->moves;
      // The still is the playback at time 0, and the side asked for is ignored.
      frame = [play = playback->frame](std::optional<double> t, int) { return play(t.value_or(0)); };
      return;
    }
  }
  generalScene(*this, r, s, style, reduceMotion);
}

SharedIconCreation::SharedIconCreation(std::vector<SharedIconCreation> members)
    : SharedIconCreation(members, [&members] {
        std::vector<QImage> stills;
        stills.reserve(members.size());
        for (const SharedIconCreation& member : members) stills.push_back(member.collectionStill());
        return stills;
      }()) {}

SharedIconCreation::SharedIconCreation(std::vector<SharedIconCreation> members, std::vector<QImage> stills)
    : id(QUuid::createUuid()), name("Icon Card"), isCollection(true), dark(true) {
  // `members` is empty after the move, so everything below reads `shared`. Copies of the
  // collection share these vectors.
  auto shared = std::make_shared<const std::vector<SharedIconCreation>>(std::move(members));
  artworkMoves = std::any_of(shared->begin(), shared->end(),
                             [](const SharedIconCreation& m) { return m.artworkMoves || badgeMoves(m.badge); });
  auto shownStills = std::make_shared<const std::vector<QImage>>(std::move(stills));
  original = creationGrid(kStillSide, std::nullopt, *shared, *shownStills, true);
  // Drawn once at 1024 and returned for a request without a time, whatever its side.
  const QImage still = creationGrid(kStillSide, std::nullopt, *shared, *shownStills, false);
  frame = [shared, shownStills, still](std::optional<double> t, int side) {
    return t ? creationGrid(side, t, *shared, *shownStills, false) : still;
  };
}

QImage SharedIconCreation::collectionStill() const { return frame(std::nullopt, kStillSide); }

bool SharedIconCreation::hasMotion() const { return artworkMoves || badgeMoves(badge); }

QRectF gridCell(int side, int count, int index, double scale) {
  const int n = std::max(1, count);
  // The smallest square that holds them all sets the columns: 5 members give 3 columns and 2 rows.
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const int rows = (n + columns - 1) / columns;
  const double cell = static_cast<double>(side) / columns;
  const int row = index / columns;
  const int column = index % columns;
  // A short last row is centred. With 5 members at side 1024 it holds 2, so it starts at x ≈
  // 170.7.
  const int inRow = std::min(columns, n - row * columns);
  const double x = (side - inRow * cell) / 2 + column * cell;
  // Row 0 is at the top, where y is highest. In the same grid its cells start at y = 512.
  const double y = (side + rows * cell) / 2 - (row + 1) * cell;
  const double scaled = cell * scale;
  return {x + (cell - scaled) / 2, y + (cell - scaled) / 2, scaled, scaled};
}

// Unless `originals` is set, `stills` needs one picture per member, as it is indexed by member.
QImage creationGrid(int side, std::optional<double> time, const std::vector<SharedIconCreation>& members,
                    const std::vector<QImage>& stills, bool originals) {
  QImage grid(side, side, QImage::Format_ARGB32_Premultiplied);
  grid.fill(Qt::transparent);
  QPainter painter(&grid);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int count = static_cast<int>(members.size());
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(1, count)))));
  // Three columns at side 1024 ask for 341 pixels; at side 64 they would give 21, which is raised
  // to 32.
  const int cellSide = std::max(32, static_cast<int>(std::floor(static_cast<double>(side) / columns)));
  for (int i = 0; i < count; ++i) {
    const SharedIconCreation& member = members[static_cast<size_t>(i)];
    QImage image;
    if (originals) {
      image = member.original;
    } else if (!time || !member.hasMotion()) {
      // Members that do not move keep their still in a moving grid too, which saves drawing them
      // again.
      image = stills[static_cast<size_t>(i)];
    } else {
      image = member.frame(time, cellSide);
    }
    // 0.88 leaves a gap between icons. A larger canvas gets a larger rectangle, so the icon inside
    // it stays the size of its neighbours; the originals have no overflow to allow for.
    const QRectF cell = gridCell(side, count, i, 0.88 * (originals ? 1 : member.canvasScale));
    // The grid's rectangles count y from the bottom; the painter's from the top.
    if (!image.isNull()) painter.drawImage(QRectF(cell.x(), side - cell.bottom(), cell.width(), cell.height()), image);
  }
  return grid;
}

}  // namespace kd::sharing
