// The spinning orb of Chrome's live icon: the coloured ring around the icon's centre
// turns, once every 1.5 s, while a page loads. The artwork is stretched once to a
// 512 × 512 premultiplied source; each frame is one pass of the kernel over it, sampled
// bilinearly at pixel centres with y up and transparent outside. The centre disc and
// everything beyond the ring stay as they were, and the icon's alpha never changes, so
// its outline stays put.
#pragma once

#include <QImage>

#include <memory>

namespace kd {

class ChromeOrb {
 public:
  static constexpr int kSide = 512;
  // The ring turns once in this many seconds.
  static constexpr double kTurnSeconds = 1.5;

  // `artwork` of any size and aspect; a null image gives an orb that never turns.
  explicit ChromeOrb(const QImage& artwork);
  ~ChromeOrb();
  ChromeOrb(const ChromeOrb&) = delete;
  ChromeOrb& operator=(const ChromeOrb&) = delete;

  // The artwork as it was handed in.
  const QImage& base() const { return base_; }
  // The frame at `time` seconds (any real number; frames repeat every kTurnSeconds), a
  // 512 × 512 premultiplied image; the base when there is no source.
  QImage image(double time) const;

  // The prepared artwork the kernel samples.
  struct Source;

 private:
  QImage base_;
  std::unique_ptr<const Source> source_;
};

}  // namespace kd
