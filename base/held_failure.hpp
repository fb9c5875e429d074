// The first failure of a run of steps, held back to be reported later.
#pragma once

#include <exception>

namespace quillon {

/// Runs steps until one throws, then skips the rest; the exception is kept, to be
/// rethrown when its turn to be reported comes.
class HeldFailure {
 public:
  template <typename Step>
  void run(Step step) {
    if (failure_) return;
    try {
      step();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  /// Whether a step has thrown.
  bool failed() const { return static_cast<bool>(failure_); }
  /// Rethrows the held exception, if there is one.
  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::exception_ptr failure_;
};

}  // namespace quillon
