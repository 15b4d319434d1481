#pragma once
// The dialogs that hand out rewards as treasure boxes: the star chest of the completion
// dialog, the level chest of the game screen and the box days of the daily reward. Each
// builds its boxes when shown and clears them when closed. A reward is paid once: a
// box, a button or a video answer counts only the first time, and a pending payment
// keeps the dialog (and the back key) from closing under it.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "common/ui/Dialog.h"
#include "game/meta/RewardBox.h"

namespace tt {

class RewardBoxDialogBase : public Dialog {
 public:
  // Above the result card and the calendar that open them (a sub-dialog would replace
  // them).
  EViewType ViewType() const override { return EViewType::Dialog; }
  // Closed boxes still on screen.
  const std::vector<Ref<RewardBox>>& boxes() const { return rewardBoxes; }
  // Whether a payment or a video is awaited.
  bool busy() const { return busy_; }

 protected:
  void BeginShowing();
  void ClearContent();
  void OnClose() override;
  // Runs fn after `seconds` while this showing lasts.
  void Later(float seconds, std::function<void()> fn);
  // Returns a callback that runs fn once, while this showing lasts.
  template <class... A>
  std::function<void(A...)> Once(std::type_identity_t<std::function<void(A...)>> fn) {
    auto used = std::make_shared<bool>(false);
    const unsigned serial = serial_;
    return [this, used, serial, fn = std::move(fn)](A... a) {
      if (*used) return;
      *used = true;
      if (serial != serial_ || !HasRoot()) return;
      fn(a...);
    };
  }
  RewardBox* AddBox();
  void DropBox(RewardBox* box);
  static void SetScale(GameObject* o, float s);
  void Grow(GameObject* o, float delay);
  void Shrink(GameObject* o);

  Ref<GameObject> content;
  std::vector<Ref<RewardBox>> rewardBoxes;
  unsigned serial_ = 0;
  bool busy_ = false;
};

class StarRewardBoxDialog : public RewardBoxDialogBase {
 public:
  static constexpr const char* ViewName = "StarRewardBoxDialog";
  static const std::vector<StarRewardType> rewardTypes;

  // The completion dialog's star chest; false (logged) when it cannot show.
  static bool Open(int cashIndex);
  using Dialog::Open;

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  void OnBack() override;

  void OnBoxClick(RewardBox* box);
  void OnContinue();
  // Its closed boxes laid out while it is hidden, for a draw that warms it; the boxes go
  // back to the pool with EndWarming (and the pool keeps them for the showing).
  void DressForWarming();
  void EndWarming();
  int openCount = 0;
  int _cashIndex = 0;
  std::vector<StarRewardType> starRewards;

 private:
  void OpenRewardBox(RewardBox* box);
  void AfterOpen();
  Ref<GameObject> btn_continue;
  bool continued_ = false;
};

class RewardBoxDialog : public RewardBoxDialogBase {
 public:
  static constexpr const char* ViewName = "RewardBoxDialog";
  static constexpr int cashLevelBoxCount[] = {1, 3, 6};

  static bool OpenDialog();

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnBack() override;

 private:
  void OnCredited(float value, bool cash);
  Ref<GameObject> btn_claim;
  Ref<RewardBox> rewardBox1, rewardBox2;
};

class SigninRewardBoxDialog : public RewardBoxDialogBase {
 public:
  static constexpr const char* ViewName = "SigninRewardBoxDialog";
  static constexpr int kLockedCoins = 500;

  // The daily reward's box days, 1 to 3 boxes; rewardFinish(true) once, as the first turn
  // pays (stored before or with its coins; never for the extra turn).
  static bool Open(int boxCount, std::function<void(bool)> rewardFinish);
  using Dialog::Open;

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  void OnBack() override;

  void OnClickMore();
  int boxCount = 1;
  bool isMoreClick = false;
  std::function<void(bool)> rewardFinish;

 private:
  void BuildTurn();
  void Finish(int coins);
  Ref<GameObject> btn_continue, btn_more_time, btn_claim;
  RoutineHandle coro_continue;
};

}  // namespace tt
