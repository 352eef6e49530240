// The glyph of the original-artwork tile: the app's own artwork trimmed to its visible
// content, so a small icon with wide transparent margins still fills the glyph frame.
// The thumbnail is computed once per key, when the glyph is first shown or its key
// changes; without artwork an outlined app square stands in.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kd {

class OriginalArtworkGlyph : public QWidget {
 public:
  using Source = std::function<std::optional<QImage>()>;

  OriginalArtworkGlyph(QString key, Source source, QWidget* parent = nullptr);

  // A new key (the artwork behind it changed) computes the thumbnail again.
  void setKey(const QString& key);
  const std::optional<QImage>& thumbnail() const { return thumbnail_; }

  // The image drawn centred and scaled into 64 x 64 pixels, cropped to the pixels whose
  // alpha exceeds 47; unchanged when it is null or nothing in it is that opaque.
  static QImage trimmedThumbnail(const QImage& image);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void computeIfStale();

  QString key_;
  Source source_;
  std::optional<QString> computedKey_;
  std::optional<QImage> thumbnail_;
};

}  // namespace kd
