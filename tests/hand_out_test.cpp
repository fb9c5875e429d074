// The order in which a library run hands out its files: every file exactly once, the
// large ones first and largest first, the others in runs of neighbours that shrink
// towards the end, and files given back out again before the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "hand_out.hpp"

namespace quillon::library {
namespace {

constexpr std::uintmax_t kLarge = HandOut::kLargeFile;

// Asks the workers for files in turn until none is left; answers each worker's files in
// the order it got them.
std::map<std::size_t, std::vector<std::size_t>> dealAll(HandOut& handOut, std::size_t workers) {
  std::map<std::size_t, std::vector<std::size_t>> got;
  for (bool any = true; any;) {
    any = false;
    for (std::size_t worker = 0; worker < workers; ++worker) {
      if (std::optional<std::size_t> file = handOut.next(worker)) {
        got[worker].push_back(*file);
        any = true;
      }
    }
  }
  return got;
}

TEST(HandOut, EveryFileGoesOutOnceTheLargeFirstAndLargestFirst) {
  std::vector<std::uintmax_t> sizes(100, 10);
  sizes[70] = kLarge;
  sizes[20] = 3 * kLarge;
  sizes[95] = 2 * kLarge;
  HandOut handOut(sizes, 4);
  std::vector<std::size_t> firsts;
  for (std::size_t worker = 0; worker < 4; ++worker) firsts.push_back(*handOut.next(worker));
  EXPECT_EQ(firsts, (std::vector<std::size_t>{20, 95, 70, 0}));

  std::map<std::size_t, std::vector<std::size_t>> got = dealAll(handOut, 4);
  std::vector<std::size_t> all(firsts);
  for (const auto& [worker, files] : got) all.insert(all.end(), files.begin(), files.end());
  std::sort(all.begin(), all.end());
  std::vector<std::size_t> every(100);
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
  EXPECT_EQ(all, every);
  EXPECT_EQ(handOut.left(), 0u);
  EXPECT_EQ(handOut.next(0), std::nullopt);
}

// 20 small files, 2 workers asking in turn: each run is half of what is left shared
// among the two (5, 3, 3, 2, then single files).
TEST(HandOut, SmallFilesGoOutInRunsOfNeighboursThatShrink) {
  HandOut handOut(std::vector<std::uintmax_t>(20, 1), 2);
  std::map<std::size_t, std::vector<std::size_t>> got = dealAll(handOut, 2);
  EXPECT_EQ(got[0], (std::vector<std::size_t>{0, 1, 2, 3, 4, 11, 12, 14, 16, 18}));
  EXPECT_EQ(got[1], (std::vector<std::size_t>{5, 6, 7, 8, 9, 10, 13, 15, 17, 19}));
}

TEST(HandOut, FilesGivenBackGoOutFirstAndAReleasedRunGoesToOthers) {
  HandOut handOut(std::vector<std::uintmax_t>(40, 1), 2);
  EXPECT_EQ(handOut.next(0), 0u);
  EXPECT_EQ(handOut.next(0), 1u);
  EXPECT_EQ(handOut.next(1), 10u);  // worker 0's run is 0..9
  EXPECT_EQ(handOut.left(), 37u);
  handOut.giveBack(1);
  handOut.giveBack(0);
  EXPECT_EQ(handOut.left(), 39u);
  EXPECT_EQ(handOut.next(1), 0u);
  EXPECT_EQ(handOut.next(1), 1u);
  // Worker 0 ended: the rest of its run, 2..9, goes to worker 1 in order.
  handOut.release(0);
  EXPECT_EQ(handOut.left(), 37u);
  for (std::size_t file = 2; file < 10; ++file) EXPECT_EQ(handOut.next(1), file);
  EXPECT_EQ(handOut.next(1), 11u);
}

TEST(HandOut, TakeAllTakesWhatHasNotGoneOut) {
  HandOut handOut(std::vector<std::uintmax_t>(20, 1), 2);
  ASSERT_EQ(handOut.next(0), 0u);
  ASSERT_EQ(handOut.next(1), 5u);  // worker 0's run is 0..4
  handOut.giveBack(5);
  std::vector<std::size_t> rest = handOut.takeAll();
  std::sort(rest.begin(), rest.end());
  std::vector<std::size_t> expected;
  for (std::size_t file = 1; file < 20; ++file) expected.push_back(file);
  EXPECT_EQ(rest, expected);
  EXPECT_EQ(handOut.left(), 0u);
  EXPECT_EQ(handOut.next(0), std::nullopt);
  EXPECT_EQ(handOut.next(1), std::nullopt);
}

}  // namespace
}  // namespace quillon::library
