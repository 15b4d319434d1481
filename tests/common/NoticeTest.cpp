// Notices, data updates and the singleton registry.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/core/BaseControl.h"
#include "common/core/BaseModel.h"
#include "common/notice/NoticeCenter.h"
#include "engine/log/Log.h"

namespace tt {
namespace {

// Checks the delivery of notices, the data updates a model sends to its views, and the lifetime of
// registered singletons. Receivers register handlers with the one NoticeCenter, which passes a
// notice number and a std::any payload to them in turn; views register with DemoModel and get just
// the number. Both write to a journal vector owned by the test, so a single comparison covers who
// was called, in what order and with what. The fixture empties the singleton registry before and
// after each of its tests, so the center, the model and the controls are built anew on first use.
class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override { SingletonRegistry::ResetAll(); }
  void TearDown() override { SingletonRegistry::ResetAll(); }
  // Looks the instance up on each call instead of keeping a reference, so it also works after a
  // test has called ResetAll() and the old center is gone.
  NoticeCenter& Center() { return NoticeCenter::Instance(); }
};

struct Receiver {
  std::string name;
  std::vector<std::string>* journal;
  // The payload part is optional: NoticeCast gives null when the payload holds another type, and
  // the entry then ends after the notice name. Win yields "game:GameProgress:Win", while an int
  // payload of 3 yields "a:GotGoldMahjong".
  void OnNotice(ENotice n, const std::any& payload) {
    std::string entry = name + ":" + std::string(ENoticeName(n));
    if (auto* p = NoticeCast<GameProgress>(payload)) entry += std::string(":") + GameProgressName(*p);
    journal->push_back(entry);
  }
  // Builds a new handler on each call. Remove() still finds the registered one, because handlers
  // are matched by owner and method and not by being the same object.
  NoticeHandler Handler() { return NoticeHandler::Of(this, &Receiver::OnNotice); }
};

TEST_F(NoticeTest, DeliversInRegistrationOrderOnlyToThatNumber) {
  std::vector<std::string> journal;
  Receiver game{"game", &journal}, guide{"guide", &journal}, loading{"loading", &journal};
  Center().Register(ENotice::GameProgress, game.Handler());
  Center().Register(ENotice::GameProgress, guide.Handler());
  // Registered under another number, so its absence from the journal shows that delivery is
  // filtered by notice.
  Center().Register(ENotice::ABData, loading.Handler());

  Center().SentNotification(ENotice::GameProgress, GameProgress::Win);
  EXPECT_EQ(journal, (std::vector<std::string>{"game:GameProgress:Win", "guide:GameProgress:Win"}));

  journal.clear();
  // Sending without listeners must neither fail nor leave an empty entry behind, which HasNotice()
  // would then report.
  Center().SentNotification(ENotice::OpenAdShow);  // nobody listens
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(Center().HasNotice(ENotice::OpenAdShow));
}

TEST_F(NoticeTest, DoubleRegistrationRunsTwiceAndRemoveTakesOneAway) {
  std::vector<std::string> journal;
  Receiver a{"a", &journal};
  Center().Register(ENotice::GotGoldMahjong, a.Handler());
  Center().Register(ENotice::GotGoldMahjong, a.Handler());
  // The center does not merge equal registrations: two of them give two calls. Each Remove() below
  // takes away one, so the calls go from 2 to 1 and then to none.
  Center().SentNotification(ENotice::GotGoldMahjong, 3);
  EXPECT_EQ(journal.size(), 2u);

  journal.clear();
  Center().Remove(ENotice::GotGoldMahjong, a.Handler());
  Center().SentNotification(ENotice::GotGoldMahjong, 3);
  EXPECT_EQ(journal.size(), 1u);

  Center().Remove(ENotice::GotGoldMahjong, a.Handler());
  EXPECT_FALSE(Center().HasNotice(ENotice::GotGoldMahjong));  // the empty list is dropped
  Center().Remove(ENotice::GotGoldMahjong, a.Handler());      // not registered: nothing happens
}

TEST_F(NoticeTest, HandlersOfTheSameOwnerAreToldApartByMethodOrTag) {
  int first = 0, second = 0;
  // Only the address of this variable matters; it serves as the identity of the owner.
  int owner = 0;
  // Lambdas cannot be compared with each other, so two handlers of one owner need different tags,
  // here 1 and 2, to be removed separately.
  Center().Register(ENotice::ABData, NoticeHandler(&owner, [&](ENotice, const std::any&) { ++first; }, 1));
  Center().Register(ENotice::ABData, NoticeHandler(&owner, [&](ENotice, const std::any&) { ++second; }, 2));
  // Removal looks at owner and tag alone, so the handler passed in needs no callable.
  Center().Remove(ENotice::ABData, NoticeHandler(&owner, nullptr, 1));
  Center().SentNotification(ENotice::ABData);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// A receiver that unsubscribes itself and another, and subscribes a newcomer, while the
// notice is being delivered.
struct Mutator {
  NoticeCenter* center;
  std::vector<std::string>* journal;
  Receiver* victim;
  Receiver* newcomer;
  void OnNotice(ENotice n, const std::any&) {
    journal->push_back("mutator");
    // The handler takes itself off the list while its own call is still running, and the next
    // lines go on reading members through this. Delivery therefore has to cope with its list
    // changing under it at any step.
    center->Remove(n, NoticeHandler::Of(this, &Mutator::OnNotice));
    center->Remove(n, victim->Handler());
    center->Register(n, newcomer->Handler());
  }
};

TEST_F(NoticeTest, SubscribingAndUnsubscribingDuringDeliveryIsSafe) {
  std::vector<std::string> journal;
  Receiver before{"before", &journal}, victim{"victim", &journal}, newcomer{"newcomer", &journal};
  Mutator m{&Center(), &journal, &victim, &newcomer};
  // The order matters: the mutator must run before the victim's turn comes, or the victim would
  // already have been called when it is removed.
  Center().Register(ENotice::GameProgress, before.Handler());
  Center().Register(ENotice::GameProgress, NoticeHandler::Of(&m, &Mutator::OnNotice));
  Center().Register(ENotice::GameProgress, victim.Handler());

  Center().SentNotification(ENotice::GameProgress, GameProgress::Match);
  // The removed victim is not called; the newcomer waits for the next notice.
  EXPECT_EQ(journal, (std::vector<std::string>{"before:GameProgress:Match", "mutator"}));

  journal.clear();
  // The list is now "before" and "newcomer". The mutator removed itself in the first round, so it
  // does not run again and the newcomer is not registered a second time.
  Center().SentNotification(ENotice::GameProgress, GameProgress::Lost);
  EXPECT_EQ(journal, (std::vector<std::string>{"before:GameProgress:Lost", "newcomer:GameProgress:Lost"}));
}

TEST_F(NoticeTest, NestedNoticesAreDeliveredDepthFirst) {
  std::vector<std::string> order;
  int owner = 0;
  Center().Register(ENotice::GameProgress, NoticeHandler(&owner, [&](ENotice, const std::any&) {
                      order.push_back("progress-begin");
                      // The inner notice is delivered completely before this call returns, so its
                      // entry lands between begin and end. A queue that waited for the outer
                      // delivery would give begin, end, gold-2 instead.
                      Center().SentNotification(ENotice::GotGoldMahjong, 2);
                      order.push_back("progress-end");
                    }));
  Center().Register(ENotice::GotGoldMahjong, NoticeHandler(&owner, [&](ENotice, const std::any& p) {
                      // The cast result is used without a null check, so this handler relies on
                      // the sender passing an int, as the 2 above is.
                      order.push_back("gold-" + std::to_string(*NoticeCast<int>(p)));
                    }));
  Center().SentNotification(ENotice::GameProgress, GameProgress::Match);
  EXPECT_EQ(order, (std::vector<std::string>{"progress-begin", "gold-2", "progress-end"}));
}

TEST_F(NoticeTest, AThrowingHandlerEndsTheDeliveryAndReachesTheSender) {
  int later = 0;
  int owner = 0;
  Center().Register(ENotice::ABData,
                    NoticeHandler(&owner, [](ENotice, const std::any&) { throw std::runtime_error("boom"); }, 1));
  // Registered behind the throwing handler, so a count of 0 shows that the rest of the list is
  // skipped. Data updates differ: there a throwing view does not stop the others.
  Center().Register(ENotice::ABData, NoticeHandler(&owner, [&](ENotice, const std::any&) { ++later; }, 2));
  EXPECT_THROW(Center().SentNotification(ENotice::ABData), std::runtime_error);
  EXPECT_EQ(later, 0);
}

TEST(NoticePayload, NoticeRecordAndPlainValues) {
  std::any p = Notice(7);
  ASSERT_NE(NoticeCast<Notice>(p), nullptr);
  EXPECT_EQ(NoticeCast<Notice>(p)->GetInt(), 7);
  // The cast wants the exact type held by the payload. A Notice built from 7 is not an int, even
  // though GetInt() returns 7.
  EXPECT_EQ(NoticeCast<int>(p), nullptr);
  EXPECT_TRUE(Notice::TRUE.GetBool());
  EXPECT_FALSE(Notice::FALSE.GetBool());
  // An empty payload also gives null and does not throw, so handlers can probe notices that were
  // sent without one.
  EXPECT_EQ(NoticeCast<GameProgress>(std::any{}), nullptr);
}

// Pins each listed enumerator to its number and its name and checks the way back from the number.
// Inserting a member in the middle of the enumeration would shift later values and show up here.
TEST(ENoticeTable, NumbersAndNames) {
  struct Row {
    ENotice n;
    int value;
    const char* name;
  };
  const Row rows[] = {
      {ENotice::NONE, -1, "NONE"},          {ENotice::UndoCount, 0, "UndoCount"},
      {ENotice::ResetCount, 1, "ResetCount"}, {ENotice::MatchCount, 2, "MatchCount"},
      {ENotice::GameProgress, 3, "GameProgress"}, {ENotice::CoinCount, 4, "CoinCount"},
      {ENotice::CashValue, 5, "CashValue"},  {ENotice::LifeCount, 6, "LifeCount"},
      {ENotice::LifeCountdown, 7, "LifeCountdown"}, {ENotice::LevelUpdate, 8, "LevelUpdate"},
      {ENotice::GotGoldMahjong, 9, "GotGoldMahjong"}, {ENotice::ppClipsCount, 10, "ppClipsCount"},
      {ENotice::RemoveAds, 11, "RemoveAds"}, {ENotice::Pay, 102, "Pay"},
      {ENotice::WatchVideo, 103, "WatchVideo"}, {ENotice::UserInfo, 104, "UserInfo"},
      {ENotice::UserReward, 105, "UserReward"}, {ENotice::CurrencyRate, 106, "CurrencyRate"},
      {ENotice::ABData, 107, "ABData"},      {ENotice::OpenAdShow, 108, "OpenAdShow"},
      {ENotice::RestoreNoAds, 201, "RestoreNoAds"}, {ENotice::BoardPause, 12, "BoardPause"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(static_cast<int>(r.n), r.value) << r.name;
    EXPECT_EQ(ENoticeName(r.n), r.name);
    // Starts out false so that a successful lookup has to set it; the failing lookup after the
    // loop starts from true for the same reason.
    bool ok = false;
    EXPECT_EQ(ENoticeFromInt(r.value, &ok), r.n);
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  // The numbers have gaps: 12 is followed by 102, and 108 by 201. 13 lies in the first gap, so a
  // mere check against the smallest and largest value would wrongly accept it.
  EXPECT_EQ(ENoticeFromInt(13, &ok), ENotice::NONE);
  EXPECT_FALSE(ok);
}

// --- data updates -------------------------------------------------------------------

class DemoModel : public BaseModel<DemoModel> {};

struct View : IDataUpdateView {
  std::string name;
  std::vector<std::string>* journal;
  bool throws = false;
  View* closeOnUpdate = nullptr;
  View(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
  // The entry is written first, so a view that throws still shows in the journal that it was
  // reached. Unregistering comes before the throw, which lets both switches be used together.
  void UpdateData(ENotice code) override {
    journal->push_back(name + ":" + std::string(ENoticeName(code)));
    if (closeOnUpdate) DemoModel::Instance().UnRegisterDataUpdate(closeOnUpdate);
    if (throws) throw std::runtime_error("view failed");
  }
};

TEST_F(NoticeTest, DataUpdateReachesEachViewOnceEvenAfterAThrow) {
  log::ScopedCapture capture;
  std::vector<std::string> journal;
  View title("title", &journal), game("game", &journal), redeem("redeem", &journal);
  // The first view in line throws, so the entries of the other two prove that the update carried
  // on after the failure.
  title.throws = true;
  auto& model = DemoModel::Instance();
  model.RegisterDataUpdate(&title);
  model.RegisterDataUpdate(&game);
  model.RegisterDataUpdate(&game);  // twice: still once
  // A null view is ignored. With redeem registered after it, the journal also shows that null does
  // not cut the list short.
  model.RegisterDataUpdate(nullptr);
  model.RegisterDataUpdate(&redeem);

  model.DataUpdate(ENotice::CoinCount);
  EXPECT_EQ(journal, (std::vector<std::string>{"title:CoinCount", "game:CoinCount", "redeem:CoinCount"}));
  // Exactly one error: the exception is caught and logged by the model, and neither the duplicate
  // nor the null registration adds another.
  EXPECT_EQ(capture->CountAtLeast(log::Level::Error), 1);
  EXPECT_TRUE(capture->Contains("view failed"));

  journal.clear();
  model.UnRegisterDataUpdate(&title);
  model.DataUpdate(ENotice::LifeCount);
  EXPECT_EQ(journal, (std::vector<std::string>{"game:LifeCount", "redeem:LifeCount"}));
}

TEST_F(NoticeTest, AViewClosedDuringAnUpdateIsNotToldAfterwards) {
  std::vector<std::string> journal;
  View first("first", &journal), second("second", &journal);
  // The first view unregisters the second before its turn. The model has to notice this in the
  // middle of the update, since a closed view may no longer exist.
  first.closeOnUpdate = &second;
  DemoModel::Instance().RegisterDataUpdate(&first);
  DemoModel::Instance().RegisterDataUpdate(&second);
  DemoModel::Instance().DataUpdate(ENotice::LevelUpdate);
  EXPECT_EQ(journal, (std::vector<std::string>{"first:LevelUpdate"}));
}

// --- singletons ----------------------------------------------------------------------

int g_inits = 0;
// The counters live outside the class because they are read after the object is destroyed. The
// fixture does not reset them, so each test zeroes the ones it checks.
int g_destroyed = 0;

class CounterControl : public BaseControl<CounterControl> {
 public:
  int value = 0;
  ~CounterControl() override { ++g_destroyed; }

 protected:
  // Sets 10 so that a fresh instance can be told from a used one, which holds 42 in the test
  // below.
  void Init() override {
    ++g_inits;
    value = 10;
    // Instance() already answers with this object while Init runs.
    EXPECT_EQ(&CounterControl::Instance(), this);
  }
};

class TouchesOtherOnDestroy : public Singleton<TouchesOtherOnDestroy> {
 public:
  // Calls Instance() while the registry is being emptied, which creates a CounterControl if none
  // exists at that moment.
  ~TouchesOtherOnDestroy() override { CounterControl::Instance().value = 99; }
};

TEST_F(NoticeTest, ControllerInitRunsOnceAndResetGivesAFreshInstance) {
  g_inits = g_destroyed = 0;
  CounterControl::Instance().value = 42;
  EXPECT_EQ(CounterControl::Instance().value, 42);
  EXPECT_EQ(g_inits, 1);

  SingletonRegistry::ResetAll();
  EXPECT_EQ(g_destroyed, 1);
  // Exists() only asks and creates nothing. It has to come before the next Instance() call, which
  // builds the second object and raises g_inits to 2.
  EXPECT_FALSE(CounterControl::Exists());
  EXPECT_EQ(CounterControl::Instance().value, 10);
  EXPECT_EQ(g_inits, 2);
}

TEST_F(NoticeTest, ResetAllAlsoDropsSingletonsRecreatedDuringTheReset) {
  g_destroyed = 0;
  // CounterControl is deliberately not touched here. The single destruction counted below thus
  // belongs to the object made during the reset, which one pass over a fixed list of singletons
  // would have left alive.
  TouchesOtherOnDestroy::Instance();
  NoticeCenter::Instance();
  SingletonRegistry::ResetAll();
  EXPECT_FALSE(TouchesOtherOnDestroy::Exists());
  EXPECT_FALSE(CounterControl::Exists());  // re-created by the destructor, then dropped
  EXPECT_FALSE(NoticeCenter::Exists());
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_TRUE(SingletonRegistry::Names().empty());
}

TEST_F(NoticeTest, RegistrationsDoNotLeakIntoTheNextTest) {
  std::vector<std::string> journal;
  Receiver r{"r", &journal};
  Center().Register(ENotice::ABData, r.Handler());
  SingletonRegistry::ResetAll();
  // Center() creates a new, empty center here, so the handler registered with the old one is not
  // called.
  Center().SentNotification(ENotice::ABData);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace tt
