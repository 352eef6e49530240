// The error of a file that cannot be read or written, with a message fit for the
// status line.
#pragma once

#include <stdexcept>
#include <string>

namespace kd {

class FileError : public std::runtime_error {
 public:
  // `error` is the errno value of the failed call; a read also fails with EINVAL for a
  // file that is not regular and EFBIG for one larger than the reader takes.
  FileError(const std::string& path, int error, bool writing);

  int error() const { return error_; }
  // True when the file does not exist, which many readers take as "empty".
  bool missing() const;

 private:
  int error_;
};

}  // namespace kd
