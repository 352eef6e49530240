// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

namespace kd::testing {

// Writes `bytes` to `path`, making its folders; a failure fails the running test.
inline void writeFile(const std::string& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write " << path;
}

class TestFolder {
 public:
  TestFolder() : dir_(QDir::tempPath() + "/kaleidrop-test-XXXXXX") {}

  std::string path() const { return dir_.path().toStdString(); }
  // The path of `name` inside the folder.
  std::string file(const std::string& name) const { return path() + "/" + name; }
  // Writes a file inside the folder, making its folders; returns its path.
  std::string write(const std::string& relative, const QByteArray& bytes) const {
    writeFile(file(relative), bytes);
    return file(relative);
  }
  // Writes a file as above that its owner may run; returns its path.
  std::string writeProgram(const std::string& relative, const QByteArray& bytes) const {
    QFile(QString::fromStdString(write(relative, bytes)))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file(relative);
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace kd::testing
