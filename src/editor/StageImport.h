// What a drop on the preview stage needs: the inspector's artwork import, one at a time
// whether chosen there or dropped here. The app adapts it (ModelStage); tests use
// FakeStageImport.
#pragma once

class QUrl;

namespace kd {

class StageImport {
 public:
  virtual ~StageImport() = default;

  // Whether an artwork import runs now.
  virtual bool importing() const = 0;
  virtual void importBaseIcon(const QUrl& file) = 0;
};

}  // namespace kd
