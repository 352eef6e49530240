// Every picture of the Mail envelope: each theme's idle envelope, the frames of its
// animation cycles and the reflection laid over it when mail arrives, from the bundled
// resources (or a folder laid out like them). A frame is the idle envelope with one small
// patch over part of it; patches are decoded on demand and cached.
//
// A theme folder "MailFrames/<theme>" holds idle.png and, per cycle, "<cycle>.frames" (the
// patches' encoded images one after another) and "<cycle>.json" (one element per frame:
// [offset, length, x, y, w, h] of integers; the byte range of its patch and the rectangle it
// covers on a 1024 × 1024 canvas, y from the top). "MailArtwork/reflection.png" is the
// reflection. Every fault falls back to the idle envelope, for that frame only.
//
// Safe to use from several threads.
#pragma once

#include "live/mail/artwork/MailThemeFiles.h"
#include "live/mail/records/MailOptions.h"

#include <QCache>
#include <QImage>
#include <QRect>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

class QPainter;
class QRectF;

namespace kd {

// One envelope frame on a 1024 × 1024 canvas.
struct MailFrame {
  QImage idle;
  QImage patch;  // null: the idle envelope alone
  QRect rect;    // where the patch goes, y from the top

  // Draws the idle envelope stretched over `target`, then the patch over its part.
  void draw(QPainter& painter, const QRectF& target) const;
  // The frame at `side` × `side` pixels.
  QImage render(int side) const;
};

class MailArtwork {
 public:
  // Reads from `root` ("MailFrames/…" and "MailArtwork/…" below it).
  explicit MailArtwork(QString root = kMailResourceRoot);
  ~MailArtwork();
  MailArtwork(const MailArtwork&) = delete;
  MailArtwork& operator=(const MailArtwork&) = delete;

  // The bundled artwork, for the whole process.
  static MailArtwork& shared();

  // Frame `index` of cycle `name` ("arrival", "compose", "writing", "fetch", "glint", or
  // "idle") for `theme`; "compose" and "writing" take the writing style's variant. Frame 0
  // (but of "writing") is the idle envelope. None only when the theme has no idle picture.
  std::optional<MailFrame> image(std::string_view name, int index, MailTheme theme,
                                 std::optional<MailWritingStyle> writing);
  // The reflection picture, if bundled.
  const QImage& reflection();
  // `image` with the reflection laid over it source-atop at opacity `amount`; `image`
  // itself when amount is 0.001 or less or there is no reflection.
  QImage highlight(const QImage& image, double amount);

 private:
  struct Cycle;
  const std::map<MailTheme, QImage>& idle();
  std::shared_ptr<const Cycle> cycle(const QString& key, const QString& folder, const QString& name);

  QString root_;
  std::once_flag idleOnce_;
  std::map<MailTheme, QImage> idle_;
  std::once_flag reflectionOnce_;
  QImage reflection_;
  std::mutex mutex_;
  QCache<QString, std::shared_ptr<const Cycle>> cycles_;
  QCache<QString, MailFrame> pictures_;
};

}  // namespace kd
