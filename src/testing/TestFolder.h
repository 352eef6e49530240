// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <QTemporaryDir>

#include <string>

namespace kd::testing {

class TestFolder {
 public:
  TestFolder() : dir_(QDir::tempPath() + "/kaleidrop-test-XXXXXX") {}

  std::string path() const { return dir_.path().toStdString(); }
  // The path of `name` inside the folder.
  std::string file(const std::string& name) const { return path() + "/" + name; }

 private:
  QTemporaryDir dir_;
};

}  // namespace kd::testing
