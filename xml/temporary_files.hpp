// The table of temporary files being written, which a signal handler reads to remove them:
// every file is named in the table before it exists, so none can be left behind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace quillon {

/// Makes room for `count` files at once in memory that processes forked afterwards share
/// with this one, so that a process can remove the files of another that ended. Call it
/// before forking; the table grows by itself beyond that, in memory of the process alone.
void reserveTemporaryFiles(std::size_t count);

/// Names `name` in the table, owned by this process, and answers the table's copy, in which
/// the file is to be made (its last characters filled in as it is); nullptr with errno set
/// when the name is longer than a path can be (ENAMETOOLONG) or no memory is left (ENOMEM).
char* claimTemporaryFile(std::string_view name);

/// Takes a name that claimTemporaryFile answered out of the table, once its file is gone
/// or has become the output.
void releaseTemporaryFile(char* name);

/// Removes every temporary file of this process. Async-signal-safe: for a signal handler.
/// The outputs themselves are never touched: a document replaces its output only when
/// complete.
void removeTemporaryFiles();

/// Removes the temporary files of `process`, a process forked after reserveTemporaryFiles
/// that has ended, and frees their places. Async-signal-safe.
void removeTemporaryFilesOf(pid_t process);

}  // namespace quillon
