// A three-way merge of token streams: the source's own bytes where the document did
// not change, new text where it did.
#pragma once

#include <string>
#include <vector>

#include "token_diff.hpp"
#include "token_stream.hpp"

namespace quillon::merge {

/// Merges two changes of `base`: `ours` (the source as written, where base is the
/// printing of the source's own document) and `theirs` (the printing of the edited
/// document). Where only ours differs from base, ours's bytes stand; where theirs
/// differs, theirs's tokens stand, with ours's layout around them and new lines indented
/// as the source indents the lines around them. The hunks are differences() of base
/// and each side.
std::string mergeStreams(const TokenStream& base, const TokenStream& ours,
                         const TokenStream& theirs, const std::vector<Hunk>& oursHunks,
                         const std::vector<Hunk>& theirsHunks);

}  // namespace quillon::merge
