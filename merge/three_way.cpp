// The merge: a sweep over the base tokens that takes each stretch from ours or theirs,
// then the text put together from those stretches.
#include "three_way.hpp"

#include <algorithm>
#include <vector>

#include "token_diff.hpp"

namespace quillon::merge {

namespace {

/// A stretch of the merged stream: ours[oursBegin, oursEnd) as written, or, when
/// `fromTheirs`, theirs[theirsBegin, theirsEnd) in place of those ours tokens.
struct Piece {
  bool fromTheirs;
  std::size_t oursBegin, oursEnd, theirsBegin, theirsEnd;
};

bool isInsertion(const Hunk& hunk) { return hunk.aBegin == hunk.aEnd; }

/// The sweep over base: common stretches, then each hunk alone when the other side
/// leaves its tokens alone, else a run of overlapping hunks of both sides, which theirs
/// decides.
class Sweep {
 public:
  Sweep(const std::vector<Hunk>& ours, const std::vector<Hunk>& theirs, std::size_t baseSize)
      : ours_(ours), theirs_(theirs), baseSize_(baseSize) {}

  std::vector<Piece> run() {
    while (o_ < ours_.size() || t_ < theirs_.size()) {
      std::size_t next = std::min(o_ < ours_.size() ? ours_[o_].aBegin : baseSize_,
                                  t_ < theirs_.size() ? theirs_[t_].aBegin : baseSize_);
      common(next);
      const Hunk* mine = o_ < ours_.size() && ours_[o_].aBegin == base_ ? &ours_[o_] : nullptr;
      const Hunk* their =
          t_ < theirs_.size() && theirs_[t_].aBegin == base_ ? &theirs_[t_] : nullptr;
      if (mine && their && isInsertion(*mine) != isInsertion(*their)) {
        // An insertion goes before the other side's change at the same place.
        if (isInsertion(*mine)) their = nullptr; else mine = nullptr;
      }
      if (mine && !their && !overlaps(*mine, t_ < theirs_.size() ? &theirs_[t_] : nullptr)) {
        takeOurs(*mine);
      } else if (their && !mine &&
                 !overlaps(*their, o_ < ours_.size() ? &ours_[o_] : nullptr)) {
        takeTheirs(*their);
      } else {
        conflict();
      }
    }
    common(baseSize_);
    return std::move(pieces_);
  }

 private:
  // Whether `other`, the next hunk of the other side, starts inside `hunk`.
  static bool overlaps(const Hunk& hunk, const Hunk* other) {
    return other && other->aBegin < hunk.aEnd;
  }

  void common(std::size_t until) {
    if (until > base_) add(false, ours_at_, ours_at_ + (until - base_), 0, 0);
    ours_at_ += until - base_;
    theirs_at_ += until - base_;
    base_ = until;
  }

  void takeOurs(const Hunk& hunk) {
    add(false, hunk.bBegin, hunk.bEnd, 0, 0);
    base_ = hunk.aEnd;
    ours_at_ = hunk.bEnd;
    theirs_at_ += hunk.aEnd - hunk.aBegin;
    ++o_;
  }

  void takeTheirs(const Hunk& hunk) {
    std::size_t replaced = hunk.aEnd - hunk.aBegin;
    add(true, ours_at_, ours_at_ + replaced, hunk.bBegin, hunk.bEnd);
    base_ = hunk.aEnd;
    ours_at_ += replaced;
    theirs_at_ = hunk.bEnd;
    ++t_;
  }

  // Hunks of both sides that overlap, or insert at one place: theirs's tokens for all of
  // the base they cover.
  void conflict() {
    std::size_t end = base_;
    long oursGrowth = 0, theirsGrowth = 0;
    bool first = true;
    for (;;) {
      bool took = false;
      if (o_ < ours_.size() && (ours_[o_].aBegin < end || (first && ours_[o_].aBegin == end))) {
        const Hunk& h = ours_[o_++];
        end = std::max(end, h.aEnd);
        oursGrowth += long(h.bEnd - h.bBegin) - long(h.aEnd - h.aBegin);
        took = true;
      }
      if (t_ < theirs_.size() &&
          (theirs_[t_].aBegin < end || (first && theirs_[t_].aBegin == end))) {
        const Hunk& h = theirs_[t_++];
        end = std::max(end, h.aEnd);
        theirsGrowth += long(h.bEnd - h.bBegin) - long(h.aEnd - h.aBegin);
        took = true;
      }
      first = false;
      if (!took) break;
    }
    std::size_t oursEnd = ours_at_ + (end - base_) + oursGrowth;
    std::size_t theirsEnd = theirs_at_ + (end - base_) + theirsGrowth;
    add(true, ours_at_, oursEnd, theirs_at_, theirsEnd);
    base_ = end;
    ours_at_ = oursEnd;
    theirs_at_ = theirsEnd;
  }

  void add(bool fromTheirs, std::size_t o0, std::size_t o1, std::size_t t0, std::size_t t1) {
    if (o0 == o1 && t0 == t1) return;
    pieces_.push_back({fromTheirs, o0, o1, t0, t1});
  }

  const std::vector<Hunk>& ours_;
  const std::vector<Hunk>& theirs_;
  std::size_t baseSize_;
  std::size_t o_ = 0, t_ = 0;  // the next hunk of each side
  std::size_t base_ = 0, ours_at_ = 0, theirs_at_ = 0;
  std::vector<Piece> pieces_;
};

bool endsLine(const std::string& text) {
  return text.empty() || text.back() == '\n' || text.back() == '\r';
}

bool hasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

/// Puts the text together: ours's tokens with all their layout, theirs's tokens with
/// the printer's layout between them, shifted to the source's indentation.
class Assembly {
 public:
  Assembly(const TokenStream& ours, const TokenStream& theirs)
      : ours_(ours), theirs_(theirs), lineBreak_(lineBreakOf(ours.text())) {}

  std::string build(const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) {
      if (!piece.fromTheirs) {
        for (std::size_t k = piece.oursBegin; k < piece.oursEnd; ++k) keep(k);
      } else if (piece.theirsBegin == piece.theirsEnd) {
        drop(piece);
      } else if (piece.oursBegin < piece.oursEnd) {
        replace(piece);
      } else {
        insert(piece);
      }
    }
    out_ += ours_.ending();
    return std::move(out_);
  }

 private:
  static std::string lineBreakOf(std::string_view text) {
    std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
  }

  void keep(std::size_t k) {
    out_ += ours_.leading(k);
    out_ += ours_.token(k);
    out_ += ours_.trailing(k);
    lastOurs_ = k;
    haveOurs_ = true;
  }

  // In place of ours's tokens: their layout around theirs's tokens.
  void replace(const Piece& piece) {
    out_ += ours_.leading(piece.oursBegin);
    tokensFrom(piece.theirsBegin, piece.theirsEnd,
               std::string(ours_.indentation(piece.oursBegin)));
    out_ += ours_.trailing(piece.oursEnd - 1);
    lastOurs_ = piece.oursEnd - 1;
    haveOurs_ = true;
  }

  // New tokens between two of ours: on lines of their own where the printer puts them
  // on lines of their own, indented as the source line before them is, shifted by the
  // printer's change of indentation.
  void insert(const Piece& piece) {
    std::size_t t0 = piece.theirsBegin, t1 = piece.theirsEnd;
    std::string indentation = haveOurs_ ? shifted(std::string(ours_.indentation(lastOurs_)),
                                                  theirs_.indentation(t0 == 0 ? 0 : t0 - 1),
                                                  theirs_.indentation(t0))
                                        : std::string(theirs_.indentation(t0));
    if (t0 == 0 || hasLineBreak(layoutBefore(t0))) {
      if (!endsLine(out_)) out_ += lineBreak_;
      out_ += indentation;
    } else {
      out_ += layoutBefore(t0);
    }
    tokensFrom(t0, t1, indentation);
    bool lineEnds = t1 < theirs_.size() ? hasLineBreak(layoutBefore(t1))
                                        : hasLineBreak(theirs_.trailing(t1 - 1)) ||
                                              hasLineBreak(theirs_.ending());
    if (lineEnds) out_ += lineBreak_;
  }

  // Ours's tokens left out with their layout; a line break among it stays when the
  // output's line would otherwise run on into the next line.
  void drop(const Piece& piece) {
    if (piece.oursBegin == 0) out_ += ours_.leading(0);  // the file's head stays
    if (!endsLine(out_) && hasLineBreak(ours_.trailing(piece.oursEnd - 1))) out_ += lineBreak_;
  }

  // theirs[t0, t1): the first token as it is, each later one after the printer's layout,
  // its new lines indented relative to `indentation`, the indentation given to t0's line.
  void tokensFrom(std::size_t t0, std::size_t t1, const std::string& indentation) {
    std::string_view base = theirs_.indentation(t0);
    for (std::size_t t = t0; t < t1; ++t) {
      if (t > t0) {
        std::string_view layout = layoutBefore(t);
        std::size_t lastBreak = layout.find_last_of("\r\n");
        if (lastBreak == std::string_view::npos) {
          out_ += layout;
        } else {
          out_ += lineBreak_;
          out_ += shifted(indentation, base, layout.substr(lastBreak + 1));
        }
      }
      out_ += theirs_.token(t);
    }
  }

  // The printer's indentation `printed`, moved by as much as `printedBase` is moved to
  // `indentation`.
  static std::string shifted(const std::string& indentation, std::string_view printedBase,
                             std::string_view printed) {
    if (printed.size() >= printedBase.size())
      return indentation + std::string(printed.size() - printedBase.size(), ' ');
    std::size_t less = printedBase.size() - printed.size();
    if (indentation.size() >= less) return indentation.substr(0, indentation.size() - less);
    return std::string(printed);
  }

  std::string_view layoutBefore(std::size_t t) const {
    if (t == 0) return theirs_.leading(0);
    std::string_view text = theirs_.text();
    std::size_t from = static_cast<std::size_t>(theirs_.token(t - 1).data() - text.data()) +
                       theirs_.token(t - 1).size();
    std::size_t to = static_cast<std::size_t>(theirs_.token(t).data() - text.data());
    return text.substr(from, to - from);
  }

  const TokenStream& ours_;
  const TokenStream& theirs_;
  const std::string lineBreak_;
  std::string out_;
  std::size_t lastOurs_ = 0;
  bool haveOurs_ = false;
};

}  // namespace

std::string mergeStreams(const TokenStream& base, const TokenStream& ours,
                         const TokenStream& theirs, const std::vector<Hunk>& oursHunks,
                         const std::vector<Hunk>& theirsHunks) {
  std::vector<Piece> pieces = Sweep(oursHunks, theirsHunks, base.size()).run();
  return Assembly(ours, theirs).build(pieces);
}

}  // namespace quillon::merge
