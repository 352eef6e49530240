// The glyph of the icon-library tile and the library sheet's title: four grey squares in
// a two-by-two grid on the dark rounded glyph plate.
#pragma once

#include <QWidget>

namespace kd {

class IconLibraryGlyph : public QWidget {
 public:
  explicit IconLibraryGlyph(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kd
