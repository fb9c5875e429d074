// Myers' O(ND) difference algorithm in linear space (the middle snake found from both
// ends, then each half solved alone), on numbered tokens.
#include "token_diff.hpp"

#include <algorithm>

namespace quillon::merge {

namespace {

using Tokens = std::vector<std::uint32_t>;

class Differ {
 public:
  Differ(const Tokens& a, const Tokens& b)
      : a_(a), b_(b), budget_(64 * static_cast<long>(a.size() + b.size()) + (1 << 20)) {}

  /// Marks the tokens of a[a0, a1) and b[b0, b1) that belong to the common sequence.
  void solve(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
    while (a0 < a1 && b0 < b1 && a_[a0] == b_[b0]) pair(a0++, b0++);
    std::size_t tail = 0;
    while (a1 - tail > a0 && b1 - tail > b0 && a_[a1 - tail - 1] == b_[b1 - tail - 1]) ++tail;
    for (std::size_t k = 1; k <= tail; ++k) pair(a1 - k, b1 - k);
    a1 -= tail;
    b1 -= tail;
    if (a0 == a1 || b0 == b1) return;
    std::size_t x, y;
    if (!middle(a0, a1, b0, b1, x, y)) return;  // over budget: the rest differs
    solve(a0, x, b0, y);
    solve(x, a1, y, b1);
  }

  std::vector<std::size_t> partnerOfA;  // in b, or kNone
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void start() { partnerOfA.assign(a_.size(), kNone); }

 private:
  void pair(std::size_t i, std::size_t j) { partnerOfA[i] = j; }

  // The point where a forward and a backward path of a shortest script meet, as in
  // "An O(ND) Difference Algorithm and Its Variations" (Myers 1986), section 4b.
  bool middle(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1, std::size_t& x,
              std::size_t& y) {
    const long n = static_cast<long>(a1 - a0), m = static_cast<long>(b1 - b0);
    const long maxD = (n + m + 1) / 2, offset = maxD + 1, length = 2 * maxD + 3;
    forward_.assign(static_cast<std::size_t>(length), -1);
    backward_.assign(static_cast<std::size_t>(length), -1);
    forward_[offset + 1] = 0;
    backward_[offset + 1] = 0;
    const long delta = n - m;
    const bool odd = delta % 2 != 0;
    long k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    for (long d = 0; d <= maxD; ++d) {
      budget_ -= 2 * d + 1;
      if (budget_ < 0) return false;
      for (long k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
        long i = offset + k1;
        long x1 = (k1 == -d || (k1 != d && forward_[i - 1] < forward_[i + 1]))
                      ? forward_[i + 1]
                      : forward_[i - 1] + 1;
        long y1 = x1 - k1;
        while (x1 < n && y1 < m && a_[a0 + x1] == b_[b0 + y1]) ++x1, ++y1, --budget_;
        forward_[i] = x1;
        if (x1 > n) {
          k1end += 2;
        } else if (y1 > m) {
          k1start += 2;
        } else if (odd) {
          long j = offset + delta - k1;
          if (j >= 0 && j < length && backward_[j] != -1 && x1 >= n - backward_[j]) {
            x = a0 + x1, y = b0 + y1;
            return true;
          }
        }
      }
      for (long k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
        long i = offset + k2;
        long x2 = (k2 == -d || (k2 != d && backward_[i - 1] < backward_[i + 1]))
                      ? backward_[i + 1]
                      : backward_[i - 1] + 1;
        long y2 = x2 - k2;
        while (x2 < n && y2 < m && a_[a1 - x2 - 1] == b_[b1 - y2 - 1]) ++x2, ++y2, --budget_;
        backward_[i] = x2;
        if (x2 > n) {
          k2end += 2;
        } else if (y2 > m) {
          k2start += 2;
        } else if (!odd) {
          long j = offset + delta - k2;
          if (j >= 0 && j < length && forward_[j] != -1) {
            long x1 = forward_[j], y1 = offset + x1 - j;
            if (x1 >= n - x2) {
              x = a0 + x1, y = b0 + y1;
              return true;
            }
          }
        }
      }
    }
    return false;
  }

  const Tokens& a_;
  const Tokens& b_;
  long budget_;  ///< steps left; past them the rest is one hunk
  std::vector<long> forward_, backward_;
};

// Slides a hunk that only removes (from `seq`, its range [begin, end)) or only adds
// along the run of equal tokens it may shift over; prefers the last place where it
// ends at `closer`, else leaves it where it is.
void slide(const Tokens& seq, std::size_t& begin, std::size_t& end, std::uint32_t closer) {
  if (begin == end) return;
  std::size_t first = begin, last = begin;
  while (first > 0 && seq[first - 1] == seq[first - 1 + (end - begin)]) --first;
  while (last + (end - begin) < seq.size() && seq[last] == seq[last + (end - begin)]) ++last;
  std::size_t length = end - begin;
  for (std::size_t at = last + 1; at-- > first;) {
    if (seq[at + length - 1] == closer) {
      begin = at;
      end = at + length;
      return;
    }
  }
}

}  // namespace

std::vector<Hunk> differences(const Tokens& a, const Tokens& b, std::uint32_t closer) {
  Differ differ(a, b);
  differ.start();
  differ.solve(0, a.size(), 0, b.size());
  std::vector<Hunk> hunks;
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    std::size_t i1 = i, j1 = j;
    while (i1 < a.size() && differ.partnerOfA[i1] == Differ::kNone) ++i1;
    j1 = i1 < a.size() ? differ.partnerOfA[i1] : b.size();
    if (i1 > i || j1 > j) hunks.push_back({i, i1, j, j1});
    if (i1 == a.size()) break;
    i = i1 + 1;
    j = j1 + 1;
  }
  // A hunk that only removes or only adds may shift while its neighbours stay in
  // common; it never passes another hunk, since the tokens it passes are common ones.
  for (std::size_t h = 0; h < hunks.size(); ++h) {
    Hunk& hunk = hunks[h];
    std::size_t lowA = h == 0 ? 0 : hunks[h - 1].aEnd, lowB = h == 0 ? 0 : hunks[h - 1].bEnd;
    std::size_t highA = h + 1 < hunks.size() ? hunks[h + 1].aBegin : a.size();
    std::size_t highB = h + 1 < hunks.size() ? hunks[h + 1].bBegin : b.size();
    if (hunk.bBegin == hunk.bEnd) {
      Tokens window(a.begin() + lowA, a.begin() + highA);
      std::size_t begin = hunk.aBegin - lowA, end = hunk.aEnd - lowA;
      slide(window, begin, end, closer);
      std::size_t shift = begin + lowA - hunk.aBegin;  // may wrap: unsigned arithmetic
      hunk.aBegin += shift, hunk.aEnd += shift, hunk.bBegin += shift, hunk.bEnd += shift;
    } else if (hunk.aBegin == hunk.aEnd) {
      Tokens window(b.begin() + lowB, b.begin() + highB);
      std::size_t begin = hunk.bBegin - lowB, end = hunk.bEnd - lowB;
      slide(window, begin, end, closer);
      std::size_t shift = begin + lowB - hunk.bBegin;
      hunk.aBegin += shift, hunk.aEnd += shift, hunk.bBegin += shift, hunk.bEnd += shift;
    }
  }
  return hunks;
}

std::size_t commonCount(const std::vector<Hunk>& hunks, std::size_t aSize) {
  std::size_t removed = 0;
  for (const Hunk& hunk : hunks) removed += hunk.aEnd - hunk.aBegin;
  return aSize - removed;
}

}  // namespace quillon::merge
