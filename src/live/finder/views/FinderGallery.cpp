/*
 * Builds a grid of preview tiles for one part of the face, where a tile's index is the position of
 * its shape in enumCases for that part's enum. The helpers translate between index, title and
 * value. Hovering puts a tile's sample in the audition; a click clears that and writes the changed
 * face through the binding. The tiles are made once, and the owner calls refresh() when the bound
 * face changes, which hands out new samples and leaves the drawing to each tile's paintEvent.
 */
#include "live/finder/views/FinderGallery.h"

#include "artwork/controls/AppearancePreviewGrid.h"
#include "json/EnumCases.h"

#include <QGridLayout>

namespace kd {
namespace {

constexpr int kSampleSide = 160;

template <class E>
QString caseTitle(int index) {
  const std::string_view raw = enumCases(E{})[static_cast<std::size_t>(index)].raw;
  return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

int caseCount(FacePart part) {
  switch (part) {
    case FacePart::eyes:
      return static_cast<int>(enumCases(FinderFace::Eyes{}).size());
    case FacePart::nose:
      return static_cast<int>(enumCases(FinderFace::Nose{}).size());
    case FacePart::mouth:
      return static_cast<int>(enumCases(FinderFace::Mouth{}).size());
  }
  return 0;
}

QString shapeTitle(FacePart part, int index) {
  switch (part) {
    case FacePart::eyes:
      return caseTitle<FinderFace::Eyes>(index);
    case FacePart::nose:
      return caseTitle<FinderFace::Nose>(index);
    case FacePart::mouth:
      return caseTitle<FinderFace::Mouth>(index);
  }
  return {};
}

// A value missing from the table yields 0, so the first tile would show as selected.
template <class E>
int caseIndex(E value) {
  const auto cases = enumCases(E{});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].value == value) return static_cast<int>(i);
  }
  return 0;
}

// The index is not checked: it must lie between 0 and the number of cases minus one.
template <class E>
E caseAt(int index) {
  return enumCases(E{})[static_cast<std::size_t>(index)].value;
}

}  // namespace

int faceShape(const FinderFace& face, FacePart part) {
  switch (part) {
    case FacePart::eyes:
      return caseIndex(face.eyes);
    case FacePart::nose:
      return caseIndex(face.nose());
    case FacePart::mouth:
      return caseIndex(face.mouth);
  }
  return 0;
}

FinderFace withFaceShape(FinderFace face, FacePart part, int index) {
  switch (part) {
    case FacePart::eyes:
      face.eyes = caseAt<FinderFace::Eyes>(index);
      break;
    case FacePart::nose:
      face.setNose(caseAt<FinderFace::Nose>(index));
      break;
    case FacePart::mouth:
      face.mouth = caseAt<FinderFace::Mouth>(index);
      break;
  }
  return face;
}

FinderChoiceTile::FinderChoiceTile(const QString& title, const FinderStill& still, QWidget* parent)
    : TreatmentChoice(title, parent), still_(still) {}

void FinderChoiceTile::setSample(const FinderFace& sample) {
  // An unchanged sample keeps its picture, so a refresh that altered nothing costs no rendering.
  if (drawn_ && sample == sample_) return;
  sample_ = sample;
  drawn_ = false;
  update();
}

void FinderChoiceTile::paintEvent(QPaintEvent* event) {
  if (!drawn_) {
    setPreview(still_ ? still_(sample_, FinderPose{}, kSampleSide) : QImage());
    // Set even when there is no renderer and the picture is empty, so later paints reuse the
    // result until the sample changes.
    drawn_ = true;
  }
  TreatmentChoice::paintEvent(event);
}

void FinderChoiceTile::enterEvent(QEnterEvent* event) {
  TreatmentChoice::enterEvent(event);
  if (entered) entered();
}

void FinderChoiceTile::leaveEvent(QEvent* event) {
  TreatmentChoice::leaveEvent(event);
  if (left) left();
}

FinderGallery::FinderGallery(FacePart part, Binding<FinderFace> face, FinderAudition& audition,
                             const FinderStill& still, QWidget* parent)
    : QWidget(parent), part_(part), face_(std::move(face)), audition_(audition) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  AppearancePreviewGrid::columns.apply(*grid);
  for (int index = 0; index < caseCount(part); ++index) {
    auto* tile = new FinderChoiceTile(shapeTitle(part, index), still, this);
    // usesInstalledArtwork has three states, and absent counts as drawn, like false. While
    // installed artwork is on show, even the selected tile auditions, since its sample is a drawn
    // face.
    tile->entered = [this, tile] {
      const bool drawnFace = face_.get().usesInstalledArtwork != true;
      // A selected tile of a drawn face looks like the face already shown.
      audition_.set(tile->isSelected() && drawnFace ? std::nullopt : std::optional(tile->sample()));
    };
    tile->left = [this, tile] {
      // Another tile may have put its own sample there already.
      if (audition_.face() == tile->sample()) audition_.set(std::nullopt);
    };
    // Reads the bound face at the click, so edits made since the tile was built are kept and only
    // this part's shape changes.
    connect(tile, &TreatmentChoice::clicked, this, [this, index] {
      audition_.set(std::nullopt);
      face_.set(withFaceShape(face_.get(), part_, index));
    });
    grid->addWidget(tile, AppearancePreviewGrid::columns.row(index), AppearancePreviewGrid::columns.column(index));
    tiles_.push_back(tile);
  }
  refresh();
}

void FinderGallery::refresh() {
  FinderFace face = face_.get();
  const int selected = faceShape(face, part_);
  // Cleared on this copy only, so the samples are drawn faces while the stored one may still show
  // installed artwork.
  face.usesInstalledArtwork = std::nullopt;
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    const int index = static_cast<int>(i);
    tiles_[i]->setSample(withFaceShape(face, part_, index));
    tiles_[i]->setSelected(index == selected);
  }
}

}  // namespace kd
