// The classes of a source, each parsed while the one before it is being used.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <exception>
#include <mutex>

#include "ModelicaLexer.hpp"
#include "ModelicaParser.hpp"
#include "MyAST.hpp"
#include "class_items.hpp"

namespace quillon {

/// Hands out the classes of a source one at a time, after its within clause has been
/// parsed: ["final"] CLASS_DEFINITION trees, then null at the end of input. While the
/// caller walks one class, a thread of the reader's own parses the next into the other
/// storage of the node arena; a source of one class is parsed without a thread. The
/// thread is joined before next() answers null or throws, and when the reader is
/// destroyed, so that none outlives it.
///
/// A reader made `streaming` hands out each class as it is parsed instead, through
/// nextStreamed(): the thread parses every class, and the caller walks the children of
/// one while the rest of it is parsed.
class ClassReader {
 public:
  ClassReader(ModelicaParser& parser, ModelicaLexer& lexer, NodeArena& nodes,
              bool streaming = false);
  ~ClassReader();
  ClassReader(const ClassReader&) = delete;
  ClassReader& operator=(const ClassReader&) = delete;

  /// The next class, or null after the last. The class answered before may no longer be
  /// used, nor its nodes' text. A syntax error leaves here, after every class before it.
  MyAST* next();
  /// The next class of a streaming reader, its children still being parsed, or null
  /// after the last. The class answered before may no longer be used. A syntax error
  /// between classes leaves here; one within a class cuts its children short (see
  /// ClassItems) and leaves here at the next call.
  ClassItems* nextStreamed();

 private:
  /// Parses the next class and holds it, or the failure, until next() takes it.
  void parseNext();
  /// The thread: parses each class once the caller has taken the one before.
  void serve();
  /// The thread of a streaming reader: announces each class, then parses it.
  void serveStreaming();
  /// Tells the caller of the next class (null at the end), or of a failure.
  void announce(ClassItems* items, std::exception_ptr failure);
  /// Waits until the caller has taken the class announced; false when the reader stops.
  bool waitUntilTaken();
  void startThread();
  void join();

  ModelicaParser& parser_;
  ModelicaLexer& lexer_;
  NodeArena& nodes_;
  bool started_ = false;
  /// The text of the first token of the class parsed last: the source text before it
  /// is no longer needed once the class before that one is done.
  const char* classText_ = nullptr;

  // Between the handing over of one class and the next, only the thread touches the
  // parser, the lexer and the arena.
  pthread_t thread_{};
  bool threadStarted_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;   // a class (or the end, or a failure) waits to be taken
  bool taken_ = false;   // the caller took it: the thread may go on to the next
  bool stopping_ = false;
  MyAST* parsed_ = nullptr;
  std::exception_ptr failure_;

  // Streaming: the children of the class announced, and of the one before, which the
  // caller may still be walking.
  bool streaming_ = false;
  ClassItems items_[2];
  ClassItems* announced_ = nullptr;
};

}  // namespace quillon
