#include "game/rules/Tray.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/rules/Tools.h"

namespace tt::rules {
namespace {

// A script of tray events, one word each:
//   "t<kind>"  tap a tile of that kind (ids 0, 1, 2... in tap order)
//   "l<id>"    the tile lands
//   "r"        the oldest vanishing triple leaves and the tray closes up
//   "u"        undo
// Expected: the tray's kinds in slot order, the refused taps and whether it is lost.
struct Case {
  const char* name;
  const char* script;
  std::vector<int> tray;
  int refused;
  bool lost;
};

struct Script {
  Tray tray;
  std::vector<int> vanishing;  // ids, in the order the triples started
  int refused = 0, nextId = 0;
  bool lost = false;

  void Take(const Tray::Outcome& o) {
    for (int i = 0; i < o.triples * 3; ++i) vanishing.push_back(o.ids[i]);
    lost = lost || o.lost;
  }
  void Play(const std::string& script) {
    std::istringstream in(script);
    std::string w;
    while (in >> w) {
      int n = w.size() > 1 ? std::stoi(w.substr(1)) : 0;
      switch (w[0]) {
        case 't':
          if (tray.Take(nextId, n) < 0) ++refused;
          ++nextId;
          break;
        case 'l': Take(tray.Land(n)); break;
        case 'r':
          for (int i = 0; i < 3 && !vanishing.empty(); ++i) {
            tray.Remove(vanishing.front());
            vanishing.erase(vanishing.begin());
          }
          Take(tray.CloseUp());
          break;
        case 'u': tray.Undo(); break;
      }
    }
  }
  std::vector<int> Kinds() const {
    std::vector<int> k;
    for (int i = 0; i < tray.size(); ++i) k.push_back(tray[i].kind);
    return k;
  }
};

const Case kCases[] = {
    {"a kind joins its group", "t1 t2 t3 t2 l0 l1 l2 l3", {1, 2, 2, 3}, 0, false},
    {"the third landing vanishes with its left pair", "t1 t1 t1 l0 l1 l2 r", {}, 0, false},
    {"the later tapped landing first takes the two in the air", "t1 t1 t1 l2 r", {}, 0, false},
    {"a fourth of a waiting triple goes to the right end", "t1 t1 t1 t2 t1 l0 l1 l2 l3 l4", {1, 1, 1, 2, 1}, 0, false},
    {"... and stays after the triple left", "t1 t1 t1 t2 t1 l0 l1 l2 l3 l4 r", {2, 1}, 0, false},
    // Taps 1 1 2 1 1 (kinds): the middle three go first, the outer two meet a third 1.
    // Six of a kind tapped fast: the middle three vanish first (the fourth lands first), the
    // outer three have all landed when they meet.
    {"a triple that meets on closing up vanishes", "t1 t1 t1 t1 t1 t1 l3 l0 l4 l5 r r", {}, 0, false},
    {"... which it did not before the close-up", "t1 t1 t1 t1 t1 t1 l3 l0 l4 l5", {1, 1, 1, 1, 1, 1}, 0, false},
    {"seven without a triple lose when the last lands", "t1 t2 t3 t4 t5 t6 t7 l0 l1 l2 l3 l4 l5 l6", {1, 2, 3, 4, 5, 6, 7}, 0, true},
    {"no loss while the last tapped is in the air", "t1 t2 t3 t4 t5 t6 t7 l0 l1 l2 l3 l4 l5", {1, 2, 3, 4, 5, 6, 7}, 0, false},
    {"a full tray refuses the eighth", "t1 t2 t3 t4 t5 t6 t7 t8", {1, 2, 3, 4, 5, 6, 7}, 1, false},
    {"a waiting triple lets a further tap in", "t1 t2 t3 t4 t5 t5 t5 t6", {1, 2, 3, 4, 5, 5, 5, 6}, 0, false},
    {"but never past seven once it has gone", "t1 t2 t3 t4 t5 t5 t5 t6 t7 t8 t9", {1, 2, 3, 4, 5, 5, 5, 6, 7, 8}, 1, false},
    {"seven left after a triple lose on closing up",
     "t1 t2 t3 t4 t5 t5 t5 t6 t7 l0 l1 l2 l3 l4 l5 l6 l7 l8 r", {1, 2, 3, 4, 6, 7}, 0, false},
    {"undo takes back the last tap", "t1 t2 t3 l0 l1 l2 u", {1, 2}, 0, false},
    {"undo skips a vanishing triple", "t2 t1 t1 t1 l0 l1 l2 l3 u", {1, 1, 1}, 0, false},
};

TEST(Tray, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Script r;
    r.Play(c.script);
    EXPECT_EQ(r.Kinds(), c.tray);
    EXPECT_EQ(r.refused, c.refused);
    EXPECT_EQ(r.lost, c.lost);
    EXPECT_EQ(r.tray.lost(), c.lost);
  }
}

TEST(Tray, SevenLeftAfterATripleLoseOnClosingUp) {
  // Four single kinds, a triple, then three more singles: ten tiles, seven once the
  // triple has gone; nothing decides the loss before the close-up.
  Script r;
  r.Play("t1 t2 t3 t4 t5 t5 t5 t6 t7 t8");
  ASSERT_EQ(r.refused, 0);
  for (int id = 0; id < 10; ++id) r.Take(r.tray.Land(id));
  EXPECT_FALSE(r.lost);
  r.Play("r");
  EXPECT_TRUE(r.lost);
  EXPECT_EQ(r.Kinds(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8}));
}

TEST(Tray, ToolsAreRefusedOnceLostUntilRevive) {
  Script r;
  r.Play("t1 t2 t3 t4 t5 t6 t7 l0 l1 l2 l3 l4 l5 l6");
  ASSERT_TRUE(r.tray.lost());
  EXPECT_FALSE(ToolAllowed(r.tray));
  EXPECT_LT(r.tray.Take(99, 1), 0) << "no tap after the loss";
  r.tray.Revive();
  EXPECT_TRUE(ToolAllowed(r.tray));
  for (int i = 0; i < kReviveUndos; ++i) r.tray.Undo();
  EXPECT_EQ(r.Kinds(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_GE(r.tray.Take(7, 9), 0);
}

// The long way a tap goes when each tile lands at once and a vanished triple leaves at once:
// the tiles that left, or -1 when refused.
int TakeTheLongWay(Tray& t, int id, int kind) {
  int slot = t.Take(id, kind);
  if (slot < 0) return -1;
  int left = 0;
  Tray::Outcome o = t.LandAt(slot);
  while (o.triples > 0) {
    for (int i = 0; i < o.triples * 3; ++i) t.Remove(o.ids[i]);
    left += o.triples * 3;
    if (o.lost) break;
    o = t.CloseUp();
  }
  return left;
}

void ExpectSameTray(const Tray& a, const Tray& b) {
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

TEST(Tray, TakeSettledIsTheLongWayInOneStep) {
  // Random taps of few kinds, most landing at once, some left in the air (so that the short
  // way must step aside), with undos and revives; both trays must agree after every step.
  uint64_t s = 12345;
  auto next = [&](int n) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((s >> 33) % static_cast<uint64_t>(n));
  };
  int shortWays = 0, declined = 0, vanished = 0, losses = 0;
  for (int game = 0; game < 300; ++game) {
    Tray fast, slow;
    std::vector<int> inAir;
    int id = 0;
    for (int step = 0; step < 80; ++step) {
      SCOPED_TRACE(testing::Message() << "game " << game << " step " << step);
      int op = next(20), kind = 1 + next(game % 2 ? 4 : 7);
      if (op < 14) {
        int got = fast.TakeSettled(id, kind);
        if (got == Tray::kNotSettled) {
          ++declined;
          got = TakeTheLongWay(fast, id, kind);
        } else {
          ++shortWays;
        }
        EXPECT_EQ(got, TakeTheLongWay(slow, id, kind));
        vanished += got == 3;
        ++id;
      } else if (op < 16) {
        int a = fast.Take(id, kind), b = slow.Take(id, kind);
        EXPECT_EQ(a, b);
        if (a >= 0) inAir.push_back(id);
        ++id;
      } else if (op < 18 && !inAir.empty()) {
        int j = next(static_cast<int>(inAir.size()));
        int t = inAir[static_cast<size_t>(j)];
        inAir.erase(inAir.begin() + j);
        for (Tray* tr : {&fast, &slow}) {
          Tray::Outcome o = tr->Land(t);
          while (o.triples > 0 && !o.lost) {
            for (int i = 0; i < o.triples * 3; ++i) tr->Remove(o.ids[i]);
            o = tr->CloseUp();
          }
        }
      } else if (op == 18) {
        EXPECT_EQ(fast.Undo(), slow.Undo());
      } else if (fast.lost()) {
        ++losses;
        fast.Revive();
        slow.Revive();
      }
      ExpectSameTray(fast, slow);
      if (testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(shortWays, 1000);
  EXPECT_GT(declined, 100);
  EXPECT_GT(vanished, 100);
  EXPECT_GT(losses, 10);
}

TEST(Tray, MatchPlans) {
  struct M {
    const char* script;
    MatchPlan::Kind what;
    int kind, needed;
  };
  const M cases[] = {
      {"", MatchPlan::Kind::DrawFromBoard, -1, 3},
      {"t4 t2 t2", MatchPlan::Kind::OfKind, 2, 1},
      {"t4 t2", MatchPlan::Kind::OfKind, 4, 2},
      {"t1 t2 t3 t4 t5 t6", MatchPlan::Kind::Refused, -1, 0},
      {"t1 t2 t3 t4 t5 t5", MatchPlan::Kind::OfKind, 5, 1},
  };
  for (const M& m : cases) {
    SCOPED_TRACE(m.script);
    Script r;
    r.Play(m.script);
    MatchPlan p = PlanMatch(r.tray);
    EXPECT_EQ(p.what, m.what);
    if (m.what != MatchPlan::Kind::Refused) {
      EXPECT_EQ(p.needed, m.needed);
    }
    if (m.what == MatchPlan::Kind::OfKind) {
      EXPECT_EQ(p.kind, m.kind);
    }
  }
}

}  // namespace
}  // namespace tt::rules
