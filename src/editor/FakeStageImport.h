// A StageImport that records the files dropped, and runs an import while a test says so.
#pragma once

#include "editor/StageImport.h"

#include <QUrl>

#include <vector>

namespace kd {

class FakeStageImport : public StageImport {
 public:
  bool importing() const override { return importRunning; }
  void importBaseIcon(const QUrl& file) override { imports.push_back(file); }

  bool importRunning = false;
  std::vector<QUrl> imports;
};

}  // namespace kd
