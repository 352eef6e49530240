/*
 * Draws one icon with one shader effect into a QImage, in bands of rows run by the engine. make
 * and preview set the texture first, then derive the effect's extra data from a picture, and
 * render the still last, because the still is drawn through the same path as later frames. That
 * path gathers the scene's state and the caller's time, pointer, wake and strokes into a
 * FinishFrame, which renderFinishRows reads. A null texture_ marks a scene that only holds its
 * still, and drawing and replacing turn it away. The engine is held by reference, so it must
 * outlive its scenes.
 */
#include "shaders/render/IconShaderScene.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace kd {

namespace {

// The roof line as a 192 × 1 data texture: red the roof's height, green 255 where found.
std::shared_ptr<const ShaderTexture> roofTexture(const QImage& picture) {
  const std::optional<RoofLine> roof = roofLine(picture);
  // A picture with no roof line gives null, which makes analyse fail, so no scene is built for an
  // effect that needs the roof.
  if (!roof) return nullptr;
  QImage texels(RoofLine::kWidth, 1, QImage::Format_ARGB32);
  auto* row = reinterpret_cast<QRgb*>(texels.scanLine(0));
  for (int x = 0; x < RoofLine::kWidth; ++x)
    row[x] =
        qRgba(roof->texels[static_cast<std::size_t>(x) * 2], roof->texels[static_cast<std::size_t>(x) * 2 + 1], 0, 255);
  return ShaderTexture::data(std::move(texels));
}

// The grain-direction map as a 128 × 128 data texture.
std::shared_ptr<const ShaderTexture> grainTexture(const QImage& picture) {
  const std::optional<GrainMap> map = woodGrainMap(picture);
  if (!map) return nullptr;
  QImage texels(GrainMap::kSide, GrainMap::kSide, QImage::Format_ARGB32);
  for (int y = 0; y < GrainMap::kSide; ++y) {
    auto* row = reinterpret_cast<QRgb*>(texels.scanLine(y));
    for (int x = 0; x < GrainMap::kSide; ++x) {
      // Four bytes per texel, row by row: with a side of 128, x 2 and y 1 start at (128 + 2) × 4 =
      // 520.
      const std::uint8_t* t =
          &map->texels[(static_cast<std::size_t>(y) * GrainMap::kSide + static_cast<std::size_t>(x)) * 4];
      // The fourth byte is data too, so the image is plain ARGB32; a premultiplied format would
      // tie the other three to it.
      row[x] = qRgba(t[0], t[1], t[2], t[3]);
    }
  }
  return ShaderTexture::data(std::move(texels));
}

}  // namespace

// Needs only settings_ to be set beforehand. The roof or the grain takes the place of the
// fallback, which is used by effects that need neither.
bool IconShaderScene::analyse(const QImage& picture, const std::shared_ptr<const ShaderTexture>& fallbackReverse) {
  const ShaderEffect effect = settings_.effect;
  if (effect == ShaderEffect::gloss) glossFace_ = kd::glossFace(picture);
  if (std::optional<MaterialTufts> tufts = materialTufts(effect, picture))
    tufts_ = std::make_shared<const MaterialTufts>(std::move(*tufts));
  if (usesRoof(effect))
    reverse_ = roofTexture(picture);
  else if (usesGrainDirection(effect))
    reverse_ = grainTexture(picture);
  else
    reverse_ = fallbackReverse;
  return reverse_ != nullptr;
}

bool IconShaderScene::renderStill(int side, float time) {
  QImage frame = snapshot(side, time);
  if (frame.isNull()) return false;
  // Replaced only once the new frame exists, so a failed render keeps the previous still.
  still_ = std::move(frame);
  return true;
}

std::shared_ptr<IconShaderScene> IconShaderScene::make(ShaderEngine& engine, const Source& source, double epoch,
                                                       int snapshotSide, int textureSide) {
  const std::optional<IconShader> settings = source.settings ? source.settings : source.app.activeShader();
  if (!settings || source.input.isNull()) return nullptr;
  std::shared_ptr<IconShaderScene> scene(new IconShaderScene(engine, *settings));
  scene->epoch_ = epoch;
  scene->texture_ = ShaderTexture::upload(source.input, textureSide);
  if (!scene->texture_) return nullptr;
  // Sharing the input's own pointer matters: replaceInput compares the two to tell whether the
  // second picture must follow.
  std::shared_ptr<const ShaderTexture> second = scene->texture_;
  if (settings->effect == ShaderEffect::lenticular && (source.app.hasArtworkEdits() || source.app.finderFace)) {
    // The starting artwork shows from the other side; without it the input does.
    const QImage original = QImage::fromData(source.startingArtwork, "PNG");
    // Missing or unreadable PNG data leaves the input as the second picture instead of failing the
    // scene.
    if (auto uploaded = ShaderTexture::upload(original, textureSide)) second = std::move(uploaded);
  }
  if (!scene->analyse(source.input, second)) return nullptr;
  const LocalApp& app = source.app;
  scene->style_ = app.style;
  scene->finderFace_ = app.finderFace;
  scene->bubbles_ = app.messages;
  if (app.mailActivity) scene->mailTheme_ = app.mailActivity->envelope();
  scene->compass_ = app.safariCompass;
  // Must come before renderStill, since snapshot derives the device pixel ratio from it.
  scene->pointSize_ = source.input.deviceIndependentSize();
  scene->still_ = source.input;
  if (!scene->renderStill(snapshotSide, scene->stillTime())) return nullptr;
  return scene;
}

std::shared_ptr<IconShaderScene> IconShaderScene::preview(const IconShaderScene& source, ShaderEffect effect,
                                                          const QImage& artwork, int side, double epoch) {
  if (artwork.isNull() || side < 1) return nullptr;
  std::shared_ptr<IconShaderScene> scene(
      new IconShaderScene(source.engine_, IconShader{effect, 1, ShaderMotion::always}));
  scene->epoch_ = epoch;
  // The texture is shared with the source scene, not uploaded again; artwork serves only the
  // analysis.
  scene->texture_ = source.texture_;
  scene->style_ = source.style_;
  if (!scene->analyse(artwork, source.reverse_)) return nullptr;
  scene->pointSize_ = source.pointSize_;
  scene->still_ = source.still_;
  // The larger side makes room for the wider canvas: a side of 64 gives 93.44, so 94 pixels, for
  // fire and 89.6, so 90, for snow.
  const double scale = effect == ShaderEffect::fire ? 1.46 : effect == ShaderEffect::snow ? 1.4 : 1;
  // Given here because stillTime would return 0 for water under the motion `always` set above.
  const float time = effect == ShaderEffect::water ? 0.43f : 0;
  if (!scene->renderStill(static_cast<int>(std::ceil(side * scale)), time)) return nullptr;
  return scene;
}

std::shared_ptr<IconShaderScene> IconShaderScene::stillOnly() const {
  std::shared_ptr<IconShaderScene> scene(new IconShaderScene(engine_, settings_));
  scene->style_ = style_;
  scene->compass_ = compass_;
  scene->bubbles_ = bubbles_;
  scene->mailTheme_ = mailTheme_;
  scene->finderFace_ = finderFace_;
  scene->epoch_ = epoch_;
  scene->still_ = still_;
  scene->pointSize_ = pointSize_;
  scene->glossFace_ = glossFace_;
  // The constructor gives each scene a fresh cache, which a scene that never draws has no use for.
  scene->fields_.reset();
  return scene;
}

FinishFrame IconShaderScene::frame(float time, QPointF pointer, std::array<float, 4> wake,
                                   std::vector<SnowStroke> strokes, double canvasScale) const {
  FinishFrame f;
  f.effect = settings_.effect;
  f.time = time;
  f.strength = static_cast<float>(std::clamp(settings_.strength, 0.0, 1.0));
  // std::clamp lets NaN through because its comparisons are all false; the negated test catches
  // it.
  if (!(f.strength >= 0)) f.strength = 0;  // NaN
  f.pointerX = static_cast<float>(pointer.x());
  f.pointerY = static_cast<float>(pointer.y());
  f.canvasScale = static_cast<float>(canvasScale);
  f.wake = wake;
  f.strokes = std::move(strokes);
  f.glossFace = glossFace_;
  f.input = texture_;
  f.reverse = reverse_;
  f.material = engine_.material(settings_.effect);
  // An effect for which the engine has no material reads the input in its place, so the binding
  // isn't null when drawing.
  if (!f.material) f.material = texture_;
  f.tufts = tufts_;
  f.fields = fields_;
  return f;
}

bool IconShaderScene::draw(QImage& target, float time, QPointF pointer, std::array<float, 4> wake,
                           std::vector<SnowStroke> strokes, std::optional<double> canvasScale) const {
  if (!texture_ || target.isNull() || target.format() != QImage::Format_ARGB32_Premultiplied) return false;
  const FinishFrame f = frame(time, pointer, wake, std::move(strokes), canvasScale.value_or(settings_.canvasScale()));
  // The bands share f and target by reference, so both must stay alive and unchanged until all of
  // them are done.
  engine_.forRowBands(target.width(), target.height(),
                      [&](int first, int end) { renderFinishRows(target, f, first, end); });
  return true;
}

QImage IconShaderScene::snapshot(int side, float time, QPointF pointer) const {
  if (side < 1 || !texture_) return {};
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  FinishFrame f = frame(time, pointer, kNoWake, {}, settings_.canvasScale());
  // A one-off picture (a still, a thumbnail): its values are worked out for this frame
  // alone rather than kept with the scene's.
  f.fields = std::make_shared<FinishFieldsCache>();
  engine_.forRowBands(side, side, [&](int first, int end) { renderFinishRows(image, f, first, end); });
  // A 512 pixel frame of a 128 point icon gets ratio 4 and so still measures 128 points. Without a
  // positive width the ratio is left alone.
  if (pointSize_.width() > 0) image.setDevicePixelRatio(side / pointSize_.width());
  return image;
}

float IconShaderScene::stillTime() const {
  return settings_.effect == ShaderEffect::water && settings_.motion == ShaderMotion::still ? 0.43f : 0;
}

void IconShaderScene::replaceInput(const QImage& image) {
  if (!texture_) return;
  std::shared_ptr<const ShaderTexture> uploaded = ShaderTexture::upload(image, texture_->width());
  if (!uploaded) return;
  // Has to run before texture_ is overwritten, or the comparison with the old input is lost.
  if (reverse_ == texture_) reverse_ = uploaded;
  texture_ = std::move(uploaded);
}

void IconShaderScene::replaceSettings(const IconShader& settings) {
  if (!texture_ || settings == settings_ || settings.effect != settings_.effect ||
      settings.canvasScale() != settings_.canvasScale()) {
    return;
  }
  // The new settings go in first because renderStill reads them through frame; if it fails, the
  // old ones return, so settings and still stay in step.
  const IconShader before = std::exchange(settings_, settings);
  if (!renderStill(still_.width(), stillTime())) settings_ = before;
}

bool IconShaderScene::matches(const LocalApp& app) const {
  // Without mail activity the scene must have no theme either, so gaining or losing it counts as a
  // mismatch.
  const bool sameMail = app.mailActivity ? mailTheme_ == app.mailActivity->envelope() : !mailTheme_;
  return style_ == app.style && bubbles_ == app.messages && finderFace_ == app.finderFace && sameMail &&
         compass_ == app.safariCompass;
}

}  // namespace kd
