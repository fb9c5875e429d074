// quillon --all: the library run on the console.
#pragma once

#include "options.hpp"

namespace quillon {

/// Translates every file the operands name (see --help), prints the progress line on a
/// terminal, the failures and the summary, writes the report; answers the exit status.
int runAll(const Options& options, const std::string& dtdSystemId);

}  // namespace quillon
