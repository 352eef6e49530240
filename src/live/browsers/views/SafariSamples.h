// The Safari compass's two samples, a page load and a download: the editor's own state,
// which the stage's preview shows and the Safari pane switches. They survive switching
// sections; "Restore Original Icon" turns both off.
#pragma once

#include "editor/StagePart.h"

namespace kd {

class SafariSamples : public StagePart {
  Q_OBJECT

 public:
  bool loading() const { return loading_; }
  bool download() const { return download_; }
  void setLoading(bool on) { set(loading_, on); }
  void setDownload(bool on) { set(download_, on); }
  // Both off, as a new editor has them.
  void reset() {
    if (!loading_ && !download_) return;
    loading_ = download_ = false;
    emit changed();
  }

  void lend(PlaybackState& state) const override {
    state.safariSampleDownload = download_;
    state.safariSampleLoading = loading_;
  }

 private:
  void set(bool& flag, bool on) {
    if (flag == on) return;
    flag = on;
    emit changed();
  }

  bool loading_ = false;
  bool download_ = false;
};

}  // namespace kd
