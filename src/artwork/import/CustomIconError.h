// The failures of reading the user's own artwork, with the messages the user is shown.
#pragma once

#include <stdexcept>

namespace kd {

class CustomIconError : public std::runtime_error {
 public:
  enum class Case { unreadable, composer };

  explicit CustomIconError(Case c);

  Case errorCase() const { return case_; }

 private:
  Case case_;
};

}  // namespace kd
