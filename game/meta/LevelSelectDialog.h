#pragma once
// The level select: one page per chapter, a header strip and a scrolling grid of level
// buttons paged in step, dots for the chapters, and a shared scrollbar that fades in
// while the grid moves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/time/Clocker.h"
#include "common/ui/Dialog.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/meta/LevelModel.h"

namespace tt {

class UIButton;
namespace ui {
class Text;
class ScrollRect;
}  // namespace ui

// Keeps three page objects (left, centre, right) and recycles them while the user moves
// one page at a time. The side pages are built from `pagePrefab`, the layout the centre
// page was built from.
class MovablePage : public Component {
 public:
  Ref<GameObject> content;
  int index = 0;
  int maxPage = 1;
  float globalDuration = 0.5f;
  std::function<void(int, GameObject*)> contentRefresher;
  std::function<void(GameObject*)> willPresent = [](GameObject*) {};
  std::function<void(GameObject*)> didPresent = [](GameObject*) {};
  std::string pagePrefab;

  void Start() override;
  int ScrollLeft();
  int ScrollRight();
  void ScrollToPage(int nextIndex);
  bool isScrolling() const { return _isScrolling; }
  GameObject* Page(int slot) const { return _objectPool[slot].Get(); }  // 0 left, 1 centre, 2 right

 private:
  void Refresh(int slot, int page);
  void OnMoved(bool forward);
  Ref<GameObject> _objectPool[3];
  bool _isScrolling = false;
  float _contentWidth = 0;
};

// The dots under the pages, or the three stars under a level button.
class PageIndicator : public Component {
 public:
  std::shared_ptr<const Sprite> pageNow;
  std::shared_ptr<const Sprite> pageOther;
  Vec2 cellSize{30, 30};
  float spacingX = 16;
  void SetPageCount(int count);
  void SetSelectedPage(int index);
  int pageCount() const { return _pageCount; }
  ui::Image* Dot(int i) const { return i >= 0 && i < static_cast<int>(_images.size()) ? _images[i].Get() : nullptr; }

 protected:
  int _pageCount = 0;
  std::vector<Ref<ui::Image>> _images;
};

class StarIndicator : public PageIndicator {
 public:
  void Start() override;
  void SetStarCount(int count);
};

class ChapterIndicator : public Component {
 public:
  Ref<ui::Text> chapterName;
  Ref<ui::Text> starCollectText;
  void SetStarProgress(int now, int max);
  void SetChapterName(const std::string& text);
};

enum class ButtonType { Normal = 0, New = 1, Lock = 2 };

class LevelButton : public Component {
 public:
  Ref<ui::Image> buttonImage;
  Ref<UIButton> button;
  Ref<GameObject> star;
  Ref<ui::Text> buttonText;
  Ref<ui::Image> chestImage;
  std::shared_ptr<const Sprite> normalBg, newBg, lockBg;
  Color normalColor{0.55f, 0.25f, 0.05f}, newColor{0.12f, 0.4f, 0.1f};
  std::shared_ptr<const Sprite> boxImage, cashImage;

  // Links the parts of a "Prefabs/LevelButton" object.
  void Bind();
  RewardType ChestType() const { return _chest; }
  void SetChestType(RewardType t);
  int Level() const { return _level; }
  void SetLevel(int level);
  int StarNow() const { return _star; }
  void SetStarNow(int stars);
  ButtonType ButtonTypeNow() const { return _type; }
  void SetButtonTypeNow(ButtonType t);
  void SetAction(std::function<void()> action);

 private:
  RewardType _chest = RewardType::None;
  int _level = 1;
  int _star = -1;
  ButtonType _type = ButtonType::Normal;
};

class LevelPage : public Component {
 public:
  std::string _parentPath = "scrollView/Viewport/content";
  void LoadAllLevelButton(int chapter);
  int chapter() const { return _chapter; }
  const std::vector<Ref<GameObject>>& buttons() const { return _buttonList; }

 private:
  std::vector<Ref<GameObject>> _buttonList;
  int _chapter = 1;
};

class LevelSelectDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "LevelSelectDialog";
  EViewType ViewType() const override { return EViewType::SubDialog; }
  float OpenDelay() const override { return 0.5f; }
  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void AfterClose() override;

  // The normalized position the grid scrolls to for the next level: 1 is the top.
  static float AutoScrollTarget(int nextLevel, int levelsInChapter);
  // What a tap on a level of a chapter does.
  static void OnLevelClick(int chapter, int level, ButtonType type);

  MovablePage* chapterContainer() const { return _chapterContainer.Get(); }
  MovablePage* levelContainer() const { return _levelContainer.Get(); }
  PageIndicator* pageIndicator() const { return _levelPageIndicator.Get(); }
  bool isFinishAutoScroll() const { return _isFinishAutoScroll; }

 private:
  void OnChapterButton(UIButton* b);
  void RefreshChapterButtons();
  void AttachScrollbar(GameObject* page);
  void DetachScrollbar(GameObject* page);
  void AutoScroll(GameObject* page);
  void OnGridScrolled(GameObject* page);

  Ref<MovablePage> _chapterContainer;
  Ref<MovablePage> _levelContainer;
  Ref<PageIndicator> _levelPageIndicator;
  Ref<UIButton> _exitButton, _lastChapterButton, _nextChapterButton;
  Ref<GameObject> _scrollbar;
  bool _isFinishAutoScroll = false;
  std::unique_ptr<Clocker> _scrollClock;
  TweenPtr _scrollbarFade;
};

}  // namespace tt
