// The live finish: lays a live icon's frame (Mail, Messages, Safari, the AI applications…)
// over the finish its application was given — the live activity moved onto the custom
// artwork (the difference of the live and idle frames added onto it), the colour
// treatment and the emblem, then the shader and the decorations. Each tile, view or
// preview that may show such an application owns one and hands it every frame it draws;
// unchanged inputs reuse what was made.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "records/LocalApp.h"

#include <QImage>
#include <QRectF>

#include <optional>

namespace kd {

class LiveFinish {
 public:
  // Uses the idle artwork of the live icons, the shader pass and the decoration overlay of
  // `renderers`; a pass without its renderer hands its picture on unchanged.
  explicit LiveFinish(Renderers renderers = {});
  LiveFinish(const LiveFinish&) = delete;
  LiveFinish& operator=(const LiveFinish&) = delete;

  // The finished frame of `image`, the live frame just drawn, for `app`, the record with
  // its style for the appearance on display: a square of resolution() pixels, or `image`
  // itself when no finish applies (no image, no record, or a record without a live finish).
  // `area` is where the frame shows on screen (may be empty), `selected` whether its
  // switcher button is the selected one (none: unknown), `editor` whether it is an editor
  // preview, `minimumSide` the smallest side in pixels the caller accepts.
  QImage render(const QImage& image, const LocalApp* app, const QRectF& area, std::optional<bool> selected, bool editor,
                int minimumSide);

  // The side of the frames made for the current record.
  int resolution() const { return resolution_; }

 private:
  // `image` stretched over resolution() pixels each way; null for a null image.
  QImage normalized(const QImage& image) const;
  // The idle artwork of the record's live feature: the compass, else the Messages bubbles.
  QImage idleImage(const LocalApp& app) const;
  // Starts the shader and the decorations of `app` over `base`.
  void start(const LocalApp& app, const QImage& base);
  // The live frame with the custom artwork, the treatment and the emblem applied.
  QImage adjustedBase(const QImage& image, const LocalApp& app) const;

  Renderers renderers_;
  std::optional<LocalApp> configuration_;
  // The shader and decorations of the current record; empty when it has none.
  ShaderFrames shader_;
  DecorationFrames decorations_;
  // The base last handed to the shader, which is handed a base only when it changes.
  QImage previousInput_;
  int resolution_ = 256;
  // The live frame `adjusted_` was made from; the same image again (its cache key) reuses it.
  QImage previousRaw_;
  QImage adjusted_;
  QImage custom_;
  QImage neutral_;
};

}  // namespace kd
