// A gallery of the Finder pane: one tile per eye, nose or mouth shape, in the shapes'
// order, three to a row, each showing the current face with that shape. A tile draws
// its sample when it is first painted after a change, so only the tiles in view draw.
// The pointer over a tile auditions its sample; a click stores that shape.
#pragma once

#include "artwork/controls/Binding.h"
#include "artwork/controls/TreatmentChoice.h"
#include "live/finder/views/FinderEditorModel.h"

#include <QWidget>

#include <vector>

namespace kd {

enum class FacePart { eyes, nose, mouth };

// The face's shape of `part` as an index into that part's cases.
int faceShape(const FinderFace& face, FacePart part);
// `face` with the shape at `index` of `part`; the classic nose leaves noseShape absent.
FinderFace withFaceShape(FinderFace face, FacePart part, int index);

// One gallery tile: its sample face, drawn when painted after it changed.
class FinderChoiceTile : public TreatmentChoice {
 public:
  FinderChoiceTile(const QString& title, const FinderStill& still, QWidget* parent = nullptr);

  const FinderFace& sample() const { return sample_; }
  // A new sample is drawn at the next paint.
  void setSample(const FinderFace& sample);
  // Whether the sample is drawn for the tile's current sample.
  bool drawn() const { return drawn_; }

  std::function<void()> entered;
  std::function<void()> left;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const FinderStill& still_;
  FinderFace sample_;
  bool drawn_ = false;
};

class FinderGallery : public QWidget {
 public:
  // `face` is the face being edited; both `still` and `audition` must outlive the gallery.
  FinderGallery(FacePart part, Binding<FinderFace> face, FinderAudition& audition, const FinderStill& still,
                QWidget* parent = nullptr);

  // Shows the bound face again: every tile's sample and which is selected.
  void refresh();
  const std::vector<FinderChoiceTile*>& tiles() const { return tiles_; }

 private:
  FacePart part_;
  Binding<FinderFace> face_;
  FinderAudition& audition_;
  std::vector<FinderChoiceTile*> tiles_;
};

}  // namespace kd
