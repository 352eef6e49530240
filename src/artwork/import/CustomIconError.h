// The failures of reading the user's own artwork, with the messages the user is shown.
#pragma once

#include <QSize>

#include <stdexcept>

namespace kd {

class CustomIconError : public std::runtime_error {
 public:
  enum class Case { unreadable, composer, tooLarge };

  explicit CustomIconError(Case c);
  // An image larger than the import takes, of `size` pixels.
  explicit CustomIconError(QSize size);

  Case errorCase() const { return case_; }

 private:
  Case case_;
};

}  // namespace kd
