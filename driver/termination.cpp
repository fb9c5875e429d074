// The handler of the signals that end the program from outside. Signals of a crash
// (SIGSEGV, SIGBUS, SIGABRT, ...) are left to their default: the program's state is not to
// be trusted then, and in a library run the run removes the temporary file of the worker
// that crashed.
#include "termination.hpp"

#include <signal.h>

#include <vector>

#include "temporary_files.hpp"

namespace quillon {

namespace {

void (*stopBeforeRemoving)() = nullptr;

std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGUSR1,
                              SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

// Only async-signal-safe calls: kill, waitpid, unlink, sigaction, raise. The signal stays
// blocked until the handler returns and then ends the program with its default action.
extern "C" void onTermination(int signal) {
  if (stopBeforeRemoving) stopBeforeRemoving();
  removeTemporaryFiles();
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

}  // namespace

void removeTemporaryFilesOnTermination(void (*stop)()) {
  stopBeforeRemoving = stop;
  const std::vector<int> signals = endingSignals();
  struct sigaction action = {};
  action.sa_handler = onTermination;
  sigemptyset(&action.sa_mask);
  for (int signal : signals) sigaddset(&action.sa_mask, signal);  // one handler at a time
  for (int signal : signals) {
    struct sigaction before;
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace quillon
