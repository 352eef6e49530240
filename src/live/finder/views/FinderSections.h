// The tabs of the Finder pane, in their order, with their labels and the symbols the
// program draws for them.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <array>
#include <optional>

namespace kd {

enum class FinderSection { face, eyes, nose, mouth, motion, style };

inline constexpr std::array<FinderSection, 6> kFinderSections = {FinderSection::face,   FinderSection::eyes,
                                                                 FinderSection::nose,   FinderSection::mouth,
                                                                 FinderSection::motion, FinderSection::style};

// "Face", "Eyes", "Nose", "Mouth", "Motion", "Style".
QString sectionLabel(FinderSection section);
// "Edit " and the label in lower case.
QString sectionToolTip(FinderSection section);
// The section with that exact label; none for any other text.
std::optional<FinderSection> sectionWithLabel(const QString& label);
// The tab's symbol in `color` on a transparent square of `side` device-independent
// pixels at `devicePixelRatio`: a smiling face, two eyes, a nose, a mouth, a pointer
// with motion lines, a palette.
QPixmap sectionSymbol(FinderSection section, const QColor& color, int side, qreal devicePixelRatio);

}  // namespace kd
