// The children of one class's tree, handed from the thread that parses the class to the
// one that walks it, each as soon as it is parsed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <vector>

#include "MyAST.hpp"

namespace quillon {

/// Thrown to the walker of a class that a syntax error cut short; the error itself is
/// reported by the ClassReader, as every syntax error is.
class ClassCutShort : public std::exception {
 public:
  const char* what() const noexcept override { return "class cut short by a syntax error"; }
};

/// The children of one CLASS_DEFINITION node, in order, each handed over once the parser
/// has completed it: from then on the parser changes nothing of it but its link to the
/// next sibling, which the walker does not follow (it takes the children from here).
/// The parser's thread adds them and then finishes or fails the class; the walker's
/// thread takes them.
class ClassItems {
 public:
  // The parser's side.
  /// "final" stands before the class; said before the first child.
  void markFinal();
  void add(MyAST* child);
  /// The class is complete: `whole` is its tree, ["final"] CLASS_DEFINITION.
  void finish(MyAST* whole);
  /// A syntax error ends the class here.
  void fail();

  // The walker's side.
  /// The next child, once it is parsed; null after the last. Throws ClassCutShort where
  /// a syntax error ended the class.
  MyAST* next();
  /// Whether "final" stands before the class, once the first child is parsed.
  bool isFinal();
  /// The whole tree, once next() has answered null.
  MyAST* whole() const { return whole_; }

  /// Empties it for the next class; neither side may be using it.
  void reset();

 private:
  /// Waits until a batch of children is added or the class ends.
  void waitForMore(std::unique_lock<std::mutex>& lock);
  static constexpr std::size_t kWakingBatch = 16;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<MyAST*> added_;  // added and not yet taken
  bool final_ = false;
  bool finished_ = false;
  bool failed_ = false;
  MyAST* whole_ = nullptr;

  // The walker's alone: the children taken in one go, and the next of them.
  std::vector<MyAST*> taken_;
  std::size_t nextTaken_ = 0;
};

}  // namespace quillon
