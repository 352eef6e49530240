// Draws the Finder face: a two-tone plate split by a profile with a nose, two eyes and
// a mouth, laid out on a 100-unit grid (origin top left, y down) that is mapped onto the
// destination. The installed Finder icon is read once, on first use, however many
// threads ask for it at once; the last few plates (everything the pose does not move)
// are kept, so a new pose draws only the eyes and mouth. The object may draw on any
// thread.
#pragma once

#include "live/finder/records/FinderPose.h"

#include <QImage>

#include <functional>
#include <memory>

class QPainter;

namespace kd {

struct FinderFace;

namespace platform {
class InstalledApps;
struct SystemPlaces;
}  // namespace platform

// Draws `face` in `pose` over `target` of `painter` and leaves the painter's state as it
// found it. A non-null `background` replaces the plate and the profile; the eyes and
// mouth are drawn over it. Never reads `usesInstalledArtwork` (see FinderFaceArtwork).
void drawFinderFace(QPainter& painter, const QRectF& target, const FinderFace& face, const FinderPose& pose,
                    const QImage& background = {});

class FinderFaceArtwork {
 public:
  // The side the installed icon is asked for.
  static constexpr int kIconSide = 512;

  // `installedIcon`: the icon the system shows for the Finder; null when it has none.
  explicit FinderFaceArtwork(QImage installedIcon = {});
  // The installed icon comes from `loadInstalledIcon`, called once, on first use.
  explicit FinderFaceArtwork(std::function<QImage()> loadInstalledIcon);
  // Reads the icon of the Finder under the system root when it is first needed; `apps`
  // must outlive the object.
  static FinderFaceArtwork installed(const platform::InstalledApps& apps, const platform::SystemPlaces& places);

  // `face` in `pose` at `side` × `side` pixels (premultiplied ARGB32, transparent outside
  // the plate) over `background` (null: none). A face that shows the installed artwork
  // gives `background` when there is one, else the installed icon at `side` (null when
  // there is none), whatever the pose.
  QImage still(const FinderFace& face, int side, const FinderPose& pose = {}, const QImage& background = {}) const;

 private:
  struct InstalledIcon;
  struct Plates;
  const QImage& installedIcon() const;

  // Shared by the copies, so that the icon is read once for all of them.
  std::shared_ptr<InstalledIcon> installedIcon_;
  // What does not move with the pose, kept for the next frames.
  std::shared_ptr<Plates> plates_;
};

}  // namespace kd
