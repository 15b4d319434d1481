#include "tools/levels/Play.h"

#include "tools/levels/Board.h"
#include "tools/levels/Deal.h"
#include "tools/levels/TrayRules.h"

#include "engine/core/Random.h"
#include "game/rules/Tools.h"
#include "game/rules/Tray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tt::levels {
namespace {

// One row of loose tiles (nothing covers anything), kinds as given.
struct Loose {
  explicit Loose(const std::vector<int>& kinds) : kinds(kinds) {
    std::vector<GridPos> row;
    for (size_t i = 0; i < kinds.size(); ++i) row.push_back({static_cast<int>(2 * (i % 9)), static_cast<int>(2 * (i / 9))});
    level = MakeLevel({row}, 1);
    BuildBoard(level, board);
  }
  std::vector<int> TrayKinds(const PlaySim& s) const {
    std::vector<int> out;
    for (int i = 0; i < s.TrayCount(); ++i) out.push_back(s.KindOf(s.TrayAt(i)));
    return out;
  }
  std::vector<int> kinds;
  GameLevel level;
  Board board;
};

// rules::Tray played as the bots play it: each tile lands at once and a vanished triple
// leaves at once. The tiles that left, or -1 when refused.
int TakeTheLongWay(rules::Tray& t, int id, int kind) {
  int slot = t.Take(id, kind);
  if (slot < 0) return -1;
  int left = 0;
  rules::Tray::Outcome o = t.LandAt(slot);
  while (o.triples > 0) {
    for (int i = 0; i < o.triples * 3; ++i) t.Remove(o.ids[i]);
    left += o.triples * 3;
    if (o.lost) break;
    o = t.CloseUp();
  }
  return left;
}

void ExpectSameTray(const rules::Tray& a, const rules::Tray& b) {
  ASSERT_EQ(a.size(), b.size());
  for (int i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].id, b[i].id) << "slot " << i;
    EXPECT_EQ(a[i].kind, b[i].kind) << "slot " << i;
    EXPECT_EQ(a[i].landed, b[i].landed) << "slot " << i;
    EXPECT_EQ(a[i].vanishing, b[i].vanishing) << "slot " << i;
  }
  ASSERT_EQ(a.queueSize(), b.queueSize());
  for (int i = 0; i < a.queueSize(); ++i) EXPECT_EQ(a.queueAt(i), b.queueAt(i)) << "queue " << i;
  EXPECT_EQ(a.lost(), b.lost());
}

void ExpectSameTray(const BotTray& lean, const rules::Tray& ref) {
  ASSERT_EQ(lean.size(), ref.size());
  int counts[16] = {};
  for (int i = 0; i < ref.size(); ++i) {
    EXPECT_EQ(lean.IdAt(i), ref[i].id) << "slot " << i;
    EXPECT_EQ(lean.KindAt(i), ref[i].kind) << "slot " << i;
    ++counts[ref[i].kind];
  }
  for (int k = 1; k < 16; ++k) EXPECT_EQ(lean.CountOf(k), counts[k]) << "kind " << k;
  ASSERT_EQ(lean.queueSize(), ref.queueSize());
  for (int i = 0; i < ref.queueSize(); ++i) EXPECT_EQ(lean.queueAt(i), ref.queueAt(i)) << "queue " << i;
  EXPECT_EQ(lean.lost(), ref.lost());
  if (!ref.lost()) ExpectSameTray(lean.ToRules(), ref);  // the rules' own checks see the same tray
}

TEST(BotTray, IsTheRulesTrayPlayedOneLandingAtATime) {
  // Random taps of few kinds with undos, Match's taps (planned on either tray) and fresh
  // trays; after every step both must hold the same tiles in the same order, agree on the
  // tiles that left and on the loss.
  uint64_t s = 987654321;
  auto next = [&](int n) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((s >> 33) % static_cast<uint64_t>(n));
  };
  int vanished = 0, losses = 0, matches = 0, undos = 0, refused = 0;
  BotTray lean;
  rules::Tray ref;
  int id = 0;
  for (int step = 0; step < 40000; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    int op = next(20), kinds = 3 + (step / 1000) % 8;
    auto tap = [&](int kind) {
      int want = TakeTheLongWay(ref, id, kind);
      EXPECT_EQ(lean.Take(id, kind), want);
      vanished += want == 3;
      refused += want == -1;
      id = (id + 1) % 256;  // far more ids than a tray holds
    };
    if (op < 14) {
      tap(1 + next(kinds));
    } else if (op < 16) {
      int a = ref.Undo();
      EXPECT_EQ(lean.Undo(), a);
      undos += a >= 0;
    } else if (op < 18) {
      if (ref.lost()) continue;
      rules::MatchPlan p = rules::PlanMatch(ref), q = rules::PlanMatch(lean.ToRules());
      ASSERT_EQ(static_cast<int>(p.what), static_cast<int>(q.what));
      EXPECT_EQ(p.kind, q.kind);
      EXPECT_EQ(p.needed, q.needed);
      if (p.what == rules::MatchPlan::Kind::DrawFromBoard) p.kind = 1 + next(kinds);
      for (int i = 0; i < p.needed; ++i) tap(p.kind);
      matches += p.what != rules::MatchPlan::Kind::Refused;
    } else if (ref.lost() || op == 18) {
      losses += ref.lost();
      ref.Clear();
      lean.Clear();
    }
    ExpectSameTray(lean, ref);
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(vanished, 1000);
  EXPECT_GT(losses, 100);
  EXPECT_GT(matches, 1000);
  EXPECT_GT(undos, 1000);
  EXPECT_GT(refused, 10);
}

TEST(BotTray, RefusesWhatItCannotHold) {
  BotTray t;
  EXPECT_EQ(t.Take(0, 0), -1);
  EXPECT_EQ(t.Take(0, 256), -1);
  EXPECT_EQ(t.Take(256, 1), -1);
  EXPECT_EQ(t.Take(-1, 1), -1);
  EXPECT_EQ(t.size(), 0);
  EXPECT_EQ(t.Undo(), -1);
  EXPECT_EQ(t.Take(255, 255), 0);
  EXPECT_EQ(t.CountOf(255), 1);
}

TEST(PlaySim, TileJoinsItsKindAndTriplesVanish) {
  // Kinds: A B C B A A ...
  Loose b({1, 2, 3, 2, 1, 1, 2, 3, 3});
  PlaySim s(b.board);
  s.Start(b.kinds);
  s.Tap(0);
  s.Tap(1);
  s.Tap(2);
  s.Tap(3);  // second B goes next to the first, C moves right
  EXPECT_EQ(b.TrayKinds(s), (std::vector<int>{1, 2, 2, 3}));
  s.Tap(4);
  EXPECT_EQ(b.TrayKinds(s), (std::vector<int>{1, 1, 2, 2, 3}));
  s.Tap(5);  // third A: the triple vanishes
  EXPECT_EQ(b.TrayKinds(s), (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(s.TilesLeft(), 6);
}

TEST(PlaySim, SeventhTileWithoutTripleLosesAndTheEighthIsRefused) {
  Loose b({1, 1, 2, 3, 4, 5, 6, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6});
  PlaySim s(b.board);
  s.Start(b.kinds);
  for (int t = 0; t < 6; ++t) s.Tap(t);  // A A B C D E
  EXPECT_FALSE(s.Lost());
  EXPECT_TRUE(s.Loses(6));
  EXPECT_TRUE(s.Loses(8)) << "a second B makes seven without a triple";
  EXPECT_FALSE(s.Loses(7)) << "the third A completes a triple";
  s.Tap(6);
  EXPECT_TRUE(s.Lost());
  EXPECT_FALSE(s.Tap(7));
}

TEST(PlaySim, SeventhTileCompletingATripleIsFine) {
  Loose b({1, 2, 2, 3, 3, 4, 4, 2, 3, 4, 1, 1});
  PlaySim s(b.board);
  s.Start(b.kinds);
  for (int t = 0; t < 7; ++t) s.Tap(t);  // A BB CC DD: seven, no triple
  EXPECT_TRUE(s.Lost());
  PlaySim s2(b.board);
  s2.Start(b.kinds);
  for (int t : {0, 1, 2, 3, 4, 5}) s2.Tap(t);  // A BB CC D
  s2.Tap(7);                                   // third B: 7 in the tray, one triple
  EXPECT_FALSE(s2.Lost());
  EXPECT_EQ(s2.TrayCount(), 4);
}

TEST(PlaySim, UndoReturnsTheNewestTileAndCoversAgain) {
  // Layer 0: two tiles; layer 1: one tile over both.
  GameLevel lv = MakeLevel({{{0, 0}, {2, 0}, {6, 0}}, {{1, 1}, {8, 1}, {10, 1}}}, 2);
  Board board;
  ASSERT_TRUE(BuildBoard(lv, board));
  PlaySim s(board);
  s.Start({1, 1, 2, 2, 2, 1});
  EXPECT_FALSE(s.Uncovered(0));
  s.Tap(3);  // the top tile: both below are free
  EXPECT_TRUE(s.Uncovered(0));
  EXPECT_TRUE(s.Uncovered(1));
  s.Tap(0);
  int back = -1;
  ASSERT_TRUE(s.Undo(&back));
  EXPECT_EQ(back, 0);
  EXPECT_TRUE(s.Uncovered(0));
  ASSERT_TRUE(s.Undo(&back));
  EXPECT_EQ(back, 3);
  EXPECT_FALSE(s.Uncovered(0)) << "the returned tile covers again";
  EXPECT_FALSE(s.Uncovered(1));
  EXPECT_FALSE(s.Undo());
}

TEST(PlaySim, UndoSkipsTilesAlreadyMatched) {
  Loose b({1, 1, 1, 2, 2, 2});
  PlaySim s(b.board);
  s.Start(b.kinds);
  s.Tap(3);
  s.Tap(0);
  s.Tap(1);
  s.Tap(2);  // A triple vanishes; B remains
  int back = -1;
  ASSERT_TRUE(s.Undo(&back));
  EXPECT_EQ(back, 3);
  EXPECT_FALSE(s.Undo());
}

TEST(PlaySim, ResetShufflesOnlyBoardKinds) {
  Loose b({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
  PlaySim s(b.board);
  s.Start(b.kinds);
  s.Tap(0);
  s.Tap(3);
  BotRng rng(3);
  bool changed = false;
  for (int round = 0; round < 5; ++round) {
    s.Reset(rng);
    std::map<int, int> onBoard;
    for (int t = 0; t < s.size(); ++t)
      if (s.OnBoard(t)) ++onBoard[s.KindOf(t)];
    EXPECT_EQ(onBoard, (std::map<int, int>{{1, 2}, {2, 2}, {3, 3}, {4, 3}}));
    EXPECT_EQ(b.TrayKinds(s), (std::vector<int>{1, 2}));
    for (int t = 0; t < s.size(); ++t) changed = changed || (s.OnBoard(t) && s.KindOf(t) != b.kinds[static_cast<size_t>(t)]);
  }
  EXPECT_TRUE(changed);
}

TEST(PlaySim, MatchPicksTheKindAsTheGameDoes) {
  struct Case {
    const char* what;
    std::vector<int> taps;  // into a tray of loose tiles first
    bool acts;
    std::vector<int> trayAfter;
  };
  // Kinds on the board: A A A B B B C C C D D D E E E F F F.
  const std::vector<int> kinds = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6};
  const Case cases[] = {
      {"empty tray: a whole triple of one kind", {}, true, {}},
      {"A B B: one more B", {0, 3, 4}, true, {1}},
      {"six singles: refused", {0, 3, 6, 9, 12, 15}, false, {1, 2, 3, 4, 5, 6}},
      {"five singles: two more of the leftmost", {3, 0, 6, 9, 12}, true, {1, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    Loose b(kinds);
    PlaySim s(b.board);
    s.Start(b.kinds);
    for (int t : c.taps) s.Tap(t);
    BotRng rng(11);
    int before = s.TilesLeft();
    EXPECT_EQ(s.Match(rng), c.acts) << c.what;
    EXPECT_EQ(b.TrayKinds(s), c.trayAfter) << c.what;
    EXPECT_EQ(s.TilesLeft(), c.acts ? before - 3 : before) << c.what;
  }
}

TEST(PlaySim, MatchTakesCoveredTiles) {
  // The only other tiles of kind 1 lie under a tile of kind 2.
  GameLevel lv = MakeLevel({{{0, 0}, {2, 0}, {10, 0}, {12, 0}, {14, 0}, {16, 0}}, {{1, 1}, {8, 1}, {8, 4}}}, 3);
  Board board;
  ASSERT_TRUE(BuildBoard(lv, board));
  PlaySim s(board);
  s.Start({1, 1, 3, 3, 3, 2, 2, 1, 2});
  s.Tap(7);
  BotRng rng(1);
  ASSERT_TRUE(s.Match(rng));
  EXPECT_EQ(s.TrayCount(), 0);
  EXPECT_FALSE(s.OnBoard(0));
  EXPECT_FALSE(s.OnBoard(1));
}

TEST(BotPlayer, BotsClearLooseBoardsAndAgreeWithThePlainRules) {
  // With every tile free a greedy player can always take triples: it must always win.
  std::vector<int> kinds;
  for (int k = 1; k <= 6; ++k) kinds.insert(kinds.end(), 3, k);
  Loose b(kinds);
  BotPlayer p(b.board);
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Random::Seed(seed);
    std::vector<int> k = b.kinds;
    std::vector<int> dealt = RandomList(k);
    EXPECT_TRUE(p.Play(BotKind::Greedy, dealt, {}, seed).won);
    EXPECT_TRUE(p.Play(BotKind::Lookahead, dealt, {}, seed).won);
  }
}

TEST(BotPlayer, ToolsOnlyHelp) {
  // On stacked boards, one of each tool never makes a bot lose a deal it won without, in
  // the same seeded play up to the first tool use; over many deals it wins more.
  GameLevel lv = MakeLevel({{{0, 0}, {4, 0}, {8, 0}, {12, 0}, {16, 0}, {0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}},
                             {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {16, 0}, {0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}},
                             {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {16, 0}, {0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}}},
                            9);
  Board board;
  ASSERT_TRUE(BuildBoard(lv, board));
  BotPlayer p(board);
  int without = 0, with = 0, used = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    std::vector<int> kinds = DealWithSeed(lv.Types, 0, 0, seed);
    PlayResult a = p.Play(BotKind::Greedy, kinds, {}, seed);
    PlayResult b = p.Play(BotKind::Greedy, kinds, ToolCounts::Default(), seed);
    without += a.won;
    with += b.won;
    used += b.toolsUsed[0] + b.toolsUsed[1] + b.toolsUsed[2];
    if (a.won) {
      EXPECT_TRUE(b.won) << "seed " << seed;
    }
    EXPECT_LE(b.toolsUsed[0], 1);
    EXPECT_LE(b.toolsUsed[1], 1);
    EXPECT_LE(b.toolsUsed[2], 1);
  }
  EXPECT_GT(with, without);
  EXPECT_GT(used, 0);
}

TEST(BotPlayer, WinsOnlyByLegalPlay) {
  // The bots' games, replayed tap by tap through the plain rules, must be legal wins. Greedy
  // without tools is replayed from the simulator's tray (an independent check of its rules).
  GameLevel lv = MakeLevel({{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}},
                             {{1, 1}, {3, 1}, {5, 1}, {7, 1}, {9, 1}},
                             {{2, 2}, {4, 2}, {6, 2}}},
                            4);
  ASSERT_EQ(lv.Count, 18);
  Board board;
  ASSERT_TRUE(BuildBoard(lv, board));
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    std::vector<int> kinds = DealWithSeed(lv.Types, 0, 0, seed);
    PlaySim s(board);
    s.Start(kinds);
    trayrules::Game g(lv.Positions, kinds);
    BotRng rng(seed);
    while (!s.Over()) {
      int avail[kMaxTiles];
      int m = s.Available(avail);
      ASSERT_GT(m, 0);
      int t = avail[rng.Below(m)];
      ASSERT_TRUE(g.Tap(t)) << "the simulator offered a tile the rules do not allow";
      s.Tap(t);
      std::vector<int> tray;
      for (int i = 0; i < s.TrayCount(); ++i) tray.push_back(s.KindOf(s.TrayAt(i)));
      ASSERT_EQ(tray, g.tray) << "seed " << seed;
      ASSERT_EQ(s.Lost(), g.lost);
    }
    EXPECT_EQ(s.Won(), g.Won());
  }
}

}  // namespace
}  // namespace tt::levels
