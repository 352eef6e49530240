#include "settings/dock/AppIconShaderRenderer.h"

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
  if (shader(style) == ShaderEffect::foil) return static_cast<float>(0.45 + 0.8 * std::sin(0.7 * seconds));
  return static_cast<float>(0.55 + 0.4 * std::sin(0.45 * seconds));
}

std::unique_ptr<AppIconShaderRenderer> AppIconShaderRenderer::make(AppIconStyle style, AppIconArtwork& artwork,
                                                                   ShaderEngine& engine) {
  const std::optional<ShaderEffect> effect = shader(style);
  if (!effect) return nullptr;
  const QImage base = artwork.variant("mixtape-base");
  const QImage glyph = artwork.variant(style == AppIconStyle::liquidGlass ? "color-glyph" : "mono-glyph");
  if (base.isNull() || glyph.isNull()) return nullptr;
  QImage input(kAppIconSide, kAppIconSide, QImage::Format_ARGB32_Premultiplied);
  input.fill(Qt::transparent);
  QPainter painter(&input);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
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
  return std::unique_ptr<AppIconShaderRenderer>(
      new AppIconShaderRenderer(style, std::move(scene), std::move(bitmap), std::move(still)));
}

AppIconShaderRenderer::AppIconShaderRenderer(AppIconStyle style, std::shared_ptr<IconShaderScene> scene,
                                             std::unique_ptr<ShaderBitmap> bitmap, QImage still)
    : style_(style), scene_(std::move(scene)), bitmap_(std::move(bitmap)), still_(std::move(still)), latest_(still_) {}

AppIconShaderRenderer::~AppIconShaderRenderer() = default;

const QImage& AppIconShaderRenderer::frame(double seconds) {
  if (QImage done = bitmap_->takeFrame(); !done.isNull()) latest_ = std::move(done);
  if (seconds - lastRequest_ < kFrameInterval || bitmap_->isPending()) return latest_;
  if (bitmap_->submit(appIconShaderTime(style_, seconds), QPointF(0, 0))) lastRequest_ = seconds;
  return latest_;
}

}  // namespace kd
