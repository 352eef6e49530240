// The failures of turning a share card into a picture or a film, with the messages the
// user is shown, and the error of an export the user cancelled.
#pragma once

#include <memory>
#include <stdexcept>

namespace kd::sharing {

class CreationExportError : public std::runtime_error {
 public:
  enum class Case { render, encode };

  explicit CreationExportError(Case c);

  Case errorCase() const { return case_; }

 private:
  Case case_;
};

// Thrown when the caller's cancellation stopped the work.
class CreationCancelled : public std::runtime_error {
 public:
  CreationCancelled();
};

// Held by the caller and by the work it hands it to; copies share one flag. Main thread.
class CreationCancellation {
 public:
  void cancel() { *cancelled_ = true; }
  bool cancelled() const { return *cancelled_; }

 private:
  std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};

}  // namespace kd::sharing
