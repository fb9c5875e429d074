// Parsing each class of a source while the one before it is walked.
#include "class_reader.hpp"

#include <sys/resource.h>

#include <algorithm>

namespace quillon {

namespace {

// The parser recurses as deep as the source nests, up to its nesting limit: its thread
// gets the stack the program's own thread would have (8 MB unless the limit is larger),
// and not the smaller default of a thread when the limit is unlimited.
std::size_t parserStackSize() {
  constexpr std::size_t kDefault = std::size_t{8} << 20;
  constexpr std::size_t kLargest = std::size_t{1} << 30;
  struct rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kDefault;
  return std::clamp(static_cast<std::size_t>(limit.rlim_cur), kDefault, kLargest);
}

}  // namespace

ClassReader::ClassReader(ModelicaParser& parser, ModelicaLexer& lexer, NodeArena& nodes,
                         bool streaming)
    : parser_(parser), lexer_(lexer), nodes_(nodes), streaming_(streaming) {}

ClassReader::~ClassReader() {
  if (!threadStarted_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  join();
}

void ClassReader::startThread() {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  auto serving = [](void* reader) -> void* {
    auto* self = static_cast<ClassReader*>(reader);
    if (self->streaming_) {
      self->serveStreaming();
    } else {
      self->serve();
    }
    return nullptr;
  };
  threadStarted_ = pthread_attr_setstacksize(&attributes, parserStackSize()) == 0 &&
                   pthread_create(&thread_, &attributes, serving, this) == 0;
  pthread_attr_destroy(&attributes);
}

// The first class is parsed here; the thread starts only when another class follows it.
// Without a thread (none could be made) each class is parsed here once the one before
// is done, as it would be without a reader.
MyAST* ClassReader::next() {
  if (!started_) {
    started_ = true;
    MyAST* first = parser_.stored_definition_next();
    if (!first) return nullptr;
    try {
      if (parser_.atEnd()) return first;
    } catch (...) {
      failure_ = std::current_exception();  // its place is after the first class
      return first;
    }
    nodes_.turn();
    startThread();  // without one, the next class is parsed by next() itself
    return first;
  }
  if (!threadStarted_) {
    if (failure_) std::rethrow_exception(failure_);
    lexer_.releaseTextBefore(parser_.firstHeldText());
    MyAST* definition = parser_.stored_definition_next();
    nodes_.turn();
    return definition;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return ready_; });
  ready_ = false;
  MyAST* definition = parsed_;
  std::exception_ptr failure = failure_;
  if (!definition) {
    lock.unlock();
    join();
    if (failure) std::rethrow_exception(failure);
    return nullptr;
  }
  taken_ = true;
  lock.unlock();
  changed_.notify_all();
  return definition;
}

// Without a thread (none could be made) the classes are handed out whole after all.
ClassItems* ClassReader::nextStreamed() {
  if (streaming_ && !started_) {
    started_ = true;
    startThread();  // the thread reads streaming_: it changes only if none starts
    if (!threadStarted_) started_ = streaming_ = false;
  }
  if (!streaming_) {
    ClassItems& items = items_[0];
    items.reset();
    MyAST* definition = next();
    if (!definition) return nullptr;
    if (definition->getType() == FINAL) {
      items.markFinal();
      definition = definition->getNextSibling();
    }
    for (MyAST* child = definition->getFirstChild(); child; child = child->getNextSibling()) {
      items.add(child);
    }
    items.finish(definition);
    return &items;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return ready_; });
  ClassItems* items = announced_;
  std::exception_ptr failure = failure_;
  if (!items) {
    lock.unlock();  // the end stays announced: a further call answers it again
    join();
    if (failure) std::rethrow_exception(failure);
    return nullptr;
  }
  ready_ = false;
  taken_ = true;
  lock.unlock();
  changed_.notify_all();
  return items;
}

void ClassReader::join() {
  if (!threadStarted_) return;
  pthread_join(thread_, nullptr);
  threadStarted_ = false;
}

// Reads the class's first token before the class, so that the text from that token on
// is known to be the class's.
void ClassReader::parseNext() {
  MyAST* definition = nullptr;
  std::exception_ptr failure;
  try {
    parser_.atEnd();
    classText_ = parser_.firstHeldText();
    definition = parser_.stored_definition_next();
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  parsed_ = definition;
  failure_ = failure;
  ready_ = true;
}

// The nodes of the class in use are in the arena's other storage; once the caller takes
// the class parsed here, the one before it is done, and its storage and the text before
// the class taken can go.
void ClassReader::serve() {
  for (;;) {
    parseNext();
    changed_.notify_all();
    std::unique_lock<std::mutex> lock(mutex_);
    if (!parsed_) return;
    changed_.wait(lock, [this] { return taken_ || stopping_; });
    if (stopping_) return;
    taken_ = false;
    lock.unlock();
    lexer_.releaseTextBefore(classText_);
    nodes_.turn();
  }
}

void ClassReader::announce(ClassItems* items, std::exception_ptr failure) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    announced_ = items;
    failure_ = failure;
    ready_ = true;
  }
  changed_.notify_all();
}

bool ClassReader::waitUntilTaken() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return taken_ || stopping_; });
  taken_ = false;
  return !stopping_;
}

// Class k is announced once the caller has taken class k - 1, so that it is done with
// class k - 2, whose storage and text can go: class k is parsed into that storage while
// the caller may still walk class k - 1. A syntax error cuts the class short; it is
// announced in place of the next class.
void ClassReader::serveStreaming() {
  const char* previousText = nullptr;  // the first text of the class before
  for (std::size_t k = 0;; ++k) {
    if (k > 0) {
      if (!waitUntilTaken()) return;
      lexer_.releaseTextBefore(previousText);
      nodes_.turn();
    }
    ClassItems& items = items_[k % 2];
    items.reset();
    bool classFollows = false;
    try {
      classFollows = parser_.classAhead();
      previousText = parser_.firstHeldText();
      if (!classFollows) parser_.stored_definition_next();  // matches the end of input
    } catch (...) {
      announce(nullptr, std::current_exception());
      return;
    }
    if (!classFollows) {
      announce(nullptr, nullptr);
      return;
    }
    announce(&items, nullptr);
    try {
      items.finish(parser_.stored_definition_next(&items));
    } catch (...) {
      items.fail();
      if (!waitUntilTaken()) return;
      announce(nullptr, std::current_exception());
      return;
    }
  }
}

}  // namespace quillon
