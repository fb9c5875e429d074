// What the program does on a signal that would end it: no temporary file stays behind.
#pragma once

namespace quillon {

/// Installs the handler of every signal that comes from outside and whose default ends the
/// program (Ctrl-C, termination, hangup, a closed pipe, timers, ...): it calls `stop`
/// when given (which must be async-signal-safe; the library run stops its workers there),
/// removes every temporary file, then lets the signal end the program as it would have. A signal that was ignored when the program started stays ignored (as
/// nohup expects). A file-size limit (SIGXFSZ) is ignored, so that writing past it fails
/// with an error message instead of ending the program mid-file.
void removeTemporaryFilesOnTermination(void (*stop)() = nullptr);

}  // namespace quillon
