// quillon --check: a syntax check that writes nothing, its failures in the compiler form.
#pragma once

#include <string>

#include "options.hpp"

namespace quillon {

/// The failure line of a run, "FILE:LINE:COLUMN: text" or "FILE: text", as
/// "FILE:LINE:COLUMN: error: text" or "FILE: error: text". `path` is the file's name as
/// the line begins with it, so that a colon within the name misleads nothing.
std::string compilerForm(const std::string& path, const std::string& failure);

/// Checks the one SOURCE of the operands: prints its failure in the compiler form on
/// standard error, or nothing; answers the exit status.
int runCheck(const Options& options);

}  // namespace quillon
