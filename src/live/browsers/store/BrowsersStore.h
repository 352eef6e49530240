// The browsers room's part of the store: the Chrome live icon it runs and the
// Safari compass.
#pragma once

#include <memory>

namespace kd {

class ChromeLiveIcon;
struct LocalApp;
class StoreCore;

class BrowsersStore {
 public:
  explicit BrowsersStore(StoreCore& core);
  ~BrowsersStore();

  ChromeLiveIcon* chromeLive() const { return chromeLive_.get(); }
  // Runs the Chrome live icon for the applied Chrome that spins (else one with
  // edits), or stops it when there is none.
  void syncChromeLiveIcon(bool requestAccess);
  void addChromeLiveIcon();
  void setChromeSpin(bool spin, const LocalApp& app);
  void addSafari();

 private:
  StoreCore& core_;
  std::unique_ptr<ChromeLiveIcon> chromeLive_;
};

}  // namespace kd
