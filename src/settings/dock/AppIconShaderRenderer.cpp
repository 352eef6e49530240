/*
 * Renders a reward style's finish over the program's artwork without making the caller wait for a
 * frame. make() composes the input picture, builds the scene and its full-side target, and takes
 * the still that stands in until a first frame is done. frame() then picks the full-side output or
 * the one for a smaller side, and advance() collects a finished picture before it asks for
 * another. Both outputs draw from the same scene but keep their own newest picture and request
 * time.
 */
#include "settings/dock/AppIconShaderRenderer.h"

#include "platform/MainThread.h"
#include "settings/dock/AppIconArtwork.h"
#include "shaders/render/IconShaderScene.h"
#include "shaders/render/ShaderBitmap.h"

#include <QCoreApplication>
#include <QPainter>
#include <QUrl>
#include <QUuid>

#include <cmath>

namespace kd {
namespace {

constexpr double kFrameInterval = 1.0 / 30;
constexpr float kStillTime = 0.45f;
constexpr int kTextureSide = 512;

}  // namespace

float appIconShaderTime(AppIconStyle style, double seconds) {
  // The foil swings between -0.35 and 1.25 about every 9 s, the others between 0.15 and 0.95 about
  // every 14 s.
  if (shader(style) == ShaderEffect::foil) return static_cast<float>(0.45 + 0.8 * std::sin(0.7 * seconds));
  return static_cast<float>(0.55 + 0.4 * std::sin(0.45 * seconds));
}

std::unique_ptr<AppIconShaderRenderer> AppIconShaderRenderer::make(AppIconStyle style, AppIconArtwork& artwork,
                                                                   ShaderEngine& engine) {
  KD_ASSERT_MAIN_THREAD();
  const std::optional<ShaderEffect> effect = shader(style);
  if (!effect) return nullptr;
  const QImage base = artwork.variant("mixtape-base");
  const QImage glyph = artwork.variant(style == AppIconStyle::liquidGlass ? "color-glyph" : "mono-glyph");
  // variant() gives null for a missing picture instead of the idle icon, which is what lets this
  // fail.
  if (base.isNull() || glyph.isNull()) return nullptr;
  QImage input(kAppIconSide, kAppIconSide, QImage::Format_ARGB32_Premultiplied);
  input.fill(Qt::transparent);
  QPainter painter(&input);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The base goes first, as the glyph is blended over it.
  painter.drawImage(input.rect(), base);
  painter.drawImage(input.rect(), glyph);
  painter.end();
  // The program described as an app of its own, every option at its default.
  LocalApp program;
  program.id = QUuid::createUuid();
  program.url = QUrl::fromLocalFile(QCoreApplication::applicationFilePath());
  program.bundleID = "co.pellwick.Metrigon";
  const IconShader settings{.effect = *effect, .strength = 1, .motion = ShaderMotion::always};
  std::shared_ptr<IconShaderScene> scene =
      IconShaderScene::make(engine, {program, input, settings, {}}, 0, kAppIconSide, kTextureSide);
  if (!scene) return nullptr;
  std::unique_ptr<ShaderBitmap> bitmap = ShaderBitmap::make(scene, kAppIconSide);
  QImage still = scene->snapshot(kAppIconSide, kStillTime);
  if (!bitmap || still.isNull()) return nullptr;
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<AppIconShaderRenderer>(
      new AppIconShaderRenderer(style, std::move(scene), std::move(bitmap), std::move(still)));
}

// still_ is declared before full_, so it is already set when full_ copies it as its first picture.
// Moving that declaration would leave full_.latest without one.
AppIconShaderRenderer::AppIconShaderRenderer(AppIconStyle style, std::shared_ptr<IconShaderScene> scene,
                                             std::unique_ptr<ShaderBitmap> bitmap, QImage still)
    : style_(style), scene_(std::move(scene)), still_(std::move(still)), full_{std::move(bitmap), still_} {}

// Defined here because the header only declares ShaderBitmap, which the unique_ptr members must
// see in full to delete.
AppIconShaderRenderer::~AppIconShaderRenderer() = default;

const QImage& AppIconShaderRenderer::frame(double seconds, int side) {
  KD_ASSERT_MAIN_THREAD();
  if (side < 1 || side >= full_.bitmap->side()) return advance(full_, seconds);
  // A preview is rendered at the pixels it shows rather than scaled down from the full
  // side; a frame under way at another side is collected first.
  if (shown_.bitmap && shown_.bitmap->side() != side) {
    if (QImage done = shown_.bitmap->takeFrame(); !done.isNull()) shown_.latest = std::move(done);
    // Replacing the target now would lose its frame, so the picture of the former side is returned
    // and the change waits for a later call.
    if (shown_.bitmap->isPending()) return shown_.latest;
  }
  if (!shown_.bitmap || shown_.bitmap->side() != side) {
    shown_.bitmap = ShaderBitmap::make(scene_, side);
    // The smaller target is tried again on the next call.
    if (!shown_.bitmap) return advance(full_, seconds);
    // A new target has no earlier request to keep its distance from, so its first one is due at
    // once.
    shown_.lastRequest = -std::numeric_limits<double>::infinity();
    if (shown_.latest.isNull()) shown_.latest = full_.latest;
  }
  return advance(shown_, seconds);
}

const QImage& AppIconShaderRenderer::advance(Output& output, double seconds) {
  if (QImage done = output.bitmap->takeFrame(); !done.isNull()) output.latest = std::move(done);
  // After a request at 10, a call at 10.01 only collects; one at 10.04 may ask again if nothing is
  // pending.
  if (seconds - output.lastRequest < kFrameInterval || output.bitmap->isPending()) return output.latest;
  // A refused request leaves lastRequest alone, so the next call tries again without waiting.
  if (output.bitmap->submit(appIconShaderTime(style_, seconds), QPointF(0, 0))) output.lastRequest = seconds;
  return output.latest;
}

}  // namespace kd
