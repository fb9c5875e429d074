// The tokens two texts have in common, found as a shortest edit script finds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon::merge {

/// A stretch where two token sequences differ: a[aBegin, aEnd) stands where b has
/// b[bBegin, bEnd); either may be empty, not both.
struct Hunk {
  std::size_t aBegin, aEnd, bBegin, bEnd;
};

/// The hunks that turn `a` into `b`, in order, with as few tokens removed and added as
/// Myers' algorithm finds within a budget of work proportional to the sizes (past it,
/// what is left is one hunk: still a correct script, only a longer one). A hunk that only
/// removes or only adds is moved, among the places where it does the same, to end at a
/// token numbered `closer` (the ";" that ends an item) if it can.
std::vector<Hunk> differences(const std::vector<std::uint32_t>& a,
                              const std::vector<std::uint32_t>& b, std::uint32_t closer);

/// How many tokens the hunks leave in common of a sequence of `aSize` tokens.
std::size_t commonCount(const std::vector<Hunk>& hunks, std::size_t aSize);

}  // namespace quillon::merge
