#pragma once
// One treasure box of the reward dialogs. A closed box ("UI/RewardBox/BoxClose") shakes
// while it waits, may carry the video mark, and opens into a coin, cash or tool box that
// takes its place; a box the player did not take is revealed in place ("lose") without
// granting anything.
#include <functional>
#include <string>

#include "common/core/ToolType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tt {

namespace ui {
class Animator;
class Image;
class Text;
}  // namespace ui

// Contents of a star box; a tool is the value - 1.
enum class StarRewardType { Coin = 0, Undo = 1, Reset = 2, Match = 3 };
const char* StarRewardTypeName(StarRewardType t);
inline ToolType ToolOf(StarRewardType t) { return static_cast<ToolType>(static_cast<int>(t) - 1); }

// The resources of the opened boxes and of the closed one.
namespace BoxType {
inline constexpr const char* Cash = "UI/RewardBox/CashBoxOpen";
inline constexpr const char* Coin = "UI/RewardBox/CoinBoxOpen";
inline constexpr const char* Tool = "UI/RewardBox/ToolBoxOpen";
}  // namespace BoxType
inline constexpr const char* kBoxClose = "UI/RewardBox/BoxClose";

class RewardBox : public Component {
 public:
  static constexpr int kShakeSound = 15;
  static constexpr int kOpenSound = 16;

  // A closed box from the pool under `parent`, awake, animation off, no video mark.
  static RewardBox* Take(GameObject* parent);
  // The tools of a box opened or revealed without an explicit amount: 1 while fewer than
  // five levels were played, then 2 for a draw above 80 of 0 ... 99, else 1.
  static int ToolAmount();
  // The same draw with no lower bound on played levels and a threshold of its own.
  static int DrawAmount(int threshold);
  // "+12", "+0.5": the amount shown on an opened box.
  static std::string Plus(float value);

  std::function<void(RewardBox*)> OnBoxClick;

  void Wake();
  void EnableAnim(bool on);
  void EnableAd(bool on);
  bool AdShown() const;
  bool AnimOn() const;
  // Each opens the box in place (sound 16) and returns the opened box. The tool box
  // grants the tools; cash and coins were credited before, these only show them.
  GameObject* OpenToolBox(ToolType type, int amount);
  GameObject* OpenCashBox(float value);
  GameObject* OpenCoinBox(const std::string& text);
  // Reveals the box as one that was not taken; grants nothing.
  void ShowToolBox(ToolType type);
  void ShowCashOrCoinBox(const char* boxType, const std::string& text);
  // The rattle of the shake animation (sound 15).
  void Shake();
  // Whether it was revealed.
  bool lost() const { return lost_; }

  void Update() override;

  Ref<ui::Animator> anim;
  Ref<GameObject> ad_icon;
  Ref<ui::Image> img_float;
  Ref<ui::Text> lb_value;

 private:
  GameObject* OpenBox(const char* boxType, const std::string& text, ToolType type, int amount);
  void Lose(const char* boxType, const std::string& text, ToolType type);
  float lastShakeTime_ = -1;
  bool lost_ = false;
  bool woken_ = false;
};

}  // namespace tt
