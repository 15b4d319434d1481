/*
 * Lets the player page through chapters and start a level from a grid of buttons. Two MovablePage
 * strips, one for chapter headings and one for level grids, share the same start index and move
 * together. Each keeps three page objects and reuses them, asking contentRefresher to fill a page
 * and didPresent to finish the one at rest. LevelSelectDialog supplies those callbacks in Init,
 * and through them LevelPage rebuilds its buttons from LevelModel while the scrollbar follows the
 * centre page alone.
 */
#include "game/meta/LevelSelectDialog.h"

#include <algorithm>
#include <cmath>

#include "common/config/ConfigMgr.h"
#include "common/res/ResMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/meta/TitleActions.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

std::shared_ptr<const Sprite> SpriteOf(const char* atlas, const char* name) {
  auto a = Resources::Get().LoadAtlas(atlas);
  return a ? a->Find(name) : nullptr;
}

constexpr const char* kMain = "UI/Atlas/Main";
constexpr const char* kCommon = "UI/Atlas/Common";

}  // namespace

// ---- MovablePage

void MovablePage::Start() {
  GameObject* centre = content.Get();
  if (!centre || !centre->parent()) {
    log::Error("MovablePage: no content page to move");
    return;
  }
  const float width = centre->transform().rect().w;
  GameObject* left = pagePrefab.empty() ? nullptr : Resources::Get().Instantiate(pagePrefab, centre->parent());
  GameObject* right = pagePrefab.empty() ? nullptr : Resources::Get().Instantiate(pagePrefab, centre->parent());
  if (!left || !right) {
    log::Error("MovablePage: the side pages could not be built from " + pagePrefab);
    return;
  }
  left->SetName("left");
  right->SetName("right");
  const Vec2 at = centre->transform().localPosition();
  left->transform().SetLocalPosition({at.x - width, at.y});
  right->transform().SetLocalPosition({at.x + width, at.y});
  // The slots are set only after both side pages exist. If building failed they stay empty, and
  // ScrollToPage then refuses to move.
  _objectPool[0] = left;
  _objectPool[1] = centre;
  _objectPool[2] = right;
  _contentWidth = width;
  willPresent(centre);
  // Refresh comes before didPresent: the level strip's refresher detaches the scrollbar and its
  // didPresent attaches it, so the reverse order would leave the centre page without one.
  Refresh(1, index);
  // At either end one side page stays unfilled; the range test in ScrollToPage keeps it from
  // sliding into view.
  if (index > 0) Refresh(0, index - 1);
  if (index < maxPage - 1) Refresh(2, index + 1);
  didPresent(centre);
}

void MovablePage::Refresh(int slot, int page) {
  if (GameObject* o = _objectPool[slot].Get(); o && contentRefresher) contentRefresher(page, o);
}

int MovablePage::ScrollLeft() {
  ScrollToPage(index - 1);
  return index;
}

int MovablePage::ScrollRight() {
  ScrollToPage(index + 1);
  return index;
}

// Meant for the page next to the current one: whatever next is, the neighbouring slot slides in,
// and that slot holds index - 1 or index + 1. Requests during a slide or outside the range are
// dropped.
void MovablePage::ScrollToPage(int next) {
  if (_isScrolling || next < 0 || next == index || next >= maxPage) return;
  GameObject* left = _objectPool[0].Get();
  GameObject* centre = _objectPool[1].Get();
  GameObject* right = _objectPool[2].Get();
  if (!left || !centre || !right) return;
  _isScrolling = true;
  const bool forward = next > index;
  const float w = _contentWidth;
  const float y = centre->transform().localPosition().y;
  auto moveX = [y](GameObject* o, float x, float d) {
    return tweens::LocalMove(o->transform(), {x, y}, d);
  };
  TweenPtr main;
  if (forward) {
    main = moveX(centre, -w, globalDuration);
    moveX(right, 0, globalDuration);
    willPresent(right);
    // The page on the far side jumps straight to the opposite edge, where it will serve as the
    // next neighbour once OnMoved has renamed the slots.
    left->transform().SetLocalPosition({w, y});
  } else {
    main = moveX(centre, w, globalDuration);
    moveX(left, 0, globalDuration);
    willPresent(left);
    right->transform().SetLocalPosition({-w, y});
  }
  // The index changes as the slide starts, not when it ends, so callers can read the target page
  // right after the call.
  index = next;
  // The tween can outlast this component, so its completion goes through a weak reference instead
  // of this.
  Ref<MovablePage> self(this);
  main->OnComplete([self, forward] {
    if (MovablePage* p = self.Get()) p->OnMoved(forward);
  });
}

// Rotates the slots to match the new positions. Forward turns left, centre, right into centre,
// right, left; the old left page is now the right one and gets the content of index + 1.
void MovablePage::OnMoved(bool forward) {
  Ref<GameObject> l = _objectPool[0], c = _objectPool[1], r = _objectPool[2];
  if (forward) {
    _objectPool[0] = c;
    _objectPool[1] = r;
    _objectPool[2] = l;
  } else {
    _objectPool[0] = r;
    _objectPool[1] = l;
    _objectPool[2] = c;
  }
  const char* names[] = {"left", "center", "right"};
  for (int i = 0; i < 3; ++i)
    if (GameObject* o = _objectPool[i].Get()) o->SetName(names[i]);
  // Only the sides are filled again; the new centre page already got its content while it was a
  // neighbour.
  if (index > 0) Refresh(0, index - 1);
  if (index < maxPage - 1) Refresh(2, index + 1);
  if (GameObject* centre = _objectPool[1].Get()) didPresent(centre);
  // Released last, so no new slide can start while the slots are being exchanged.
  _isScrolling = false;
}

// ---- dots and stars

void PageIndicator::SetPageCount(int n) {
  GameObject* self = gameObject();
  // The old dots are removed at once, so a second call does not leave them beside the new row.
  for (auto& img : _images)
    if (ui::Image* i = img.Get()) GameObject::DestroyImmediate(i->gameObject());
  _images.clear();
  _pageCount = std::max(0, n);
  for (int i = 0; i < _pageCount; ++i) {
    GameObject* dot = GameObject::Create("page_dot_" + std::to_string(i), self);
    dot->transform().sizeDelta = cellSize;
    // Centres the row on the parent: with 3 dots, a cell width of 20 and a spacing of 10, the
    // offsets are -30, 0 and 30. The width set below is then 3 * 20 + 2 * 10 = 80.
    dot->transform().SetLocalPosition({(i - (_pageCount - 1) * 0.5f) * (cellSize.x + spacingX), 0});
    auto* img = dot->AddComponent<ui::Image>();
    img->sprite = pageOther;
    img->raycastTarget = false;
    _images.emplace_back(img);
  }
  self->transform().sizeDelta = {std::trunc(cellSize.x * _pageCount + spacingX * std::max(0, _pageCount - 1)),
                                 std::trunc(cellSize.y)};
}

void PageIndicator::SetSelectedPage(int index) {
  // An index outside the row keeps the previous selection instead of clearing it.
  if (index < 0 || index >= _pageCount) return;
  for (int i = 0; i < _pageCount; ++i)
    if (ui::Image* img = Dot(i)) img->sprite = i == index ? pageNow : pageOther;
}

void StarIndicator::Start() {
  if (_pageCount == 0) SetPageCount(3);
}

void StarIndicator::SetStarCount(int c) {
  // A button can receive its stars before Start has run, so the row is built here on demand.
  if (_pageCount == 0) SetPageCount(3);
  // More stars than the row holds leaves the picture unchanged. A count of -1, for a level never
  // started, passes and turns every star off; 2 lights the first two.
  if (_pageCount < c || _pageCount <= 0) return;
  for (int k = 0; k < _pageCount; ++k)
    if (ui::Image* img = Dot(k)) img->sprite = k < c ? pageNow : pageOther;
}

void ChapterIndicator::SetStarProgress(int now, int max) {
  if (ui::Text* t = starCollectText.Get()) t->SetText(std::to_string(now) + "/" + std::to_string(max));
}

void ChapterIndicator::SetChapterName(const std::string& text) {
  if (ui::Text* t = chapterName.Get()) t->SetText(text);
}

// ---- level buttons

void LevelButton::Bind() {
  GameObject* o = gameObject();
  buttonImage = o->GetComponent<ui::Image>();
  button = o->GetComponent<UIButton>();
  if (GameObject* s = o->Find("stars")) {
    star = s;
    auto* ind = s->GetComponent<StarIndicator>() ? s->GetComponent<StarIndicator>() : s->AddComponent<StarIndicator>();
    ind->pageNow = SpriteOf(kMain, "level_star_on");
    ind->pageOther = SpriteOf(kMain, "level_star_off");
    // Size and spacing must be set before the first SetStarCount, which lays out the row from
    // them.
    ind->cellSize = {40, 40};
    ind->spacingX = 2;
  }
  if (GameObject* t = o->Find("Text")) buttonText = t->GetComponent<ui::Text>();
  if (GameObject* c = o->Find("chest")) chestImage = c->GetComponent<ui::Image>();
  normalBg = SpriteOf(kMain, "level_button");
  newBg = SpriteOf(kMain, "level_button_new");
  lockBg = SpriteOf(kMain, "level_button_locked");
  boxImage = SpriteOf(kCommon, "icon_chest");
  cashImage = SpriteOf(kCommon, "icon_bagmoney");
}

void LevelButton::SetLevel(int level) {
  _level = level;
  if (ui::Text* t = buttonText.Get()) t->SetText(std::to_string(level));
}

void LevelButton::SetChestType(RewardType t) {
  _chest = t;
  ui::Image* img = chestImage.Get();
  if (!img) return;
  // Set both ways because a pooled button may still show or hide the chest of its former level.
  img->gameObject()->SetActive(t != RewardType::None);
  if (t == RewardType::Coin) img->sprite = boxImage;
  else if (t == RewardType::Cash) img->sprite = cashImage;
}

void LevelButton::SetStarNow(int stars) {
  _star = stars;
  if (GameObject* s = star.Get())
    if (auto* ind = s->GetComponent<StarIndicator>()) ind->SetStarCount(stars);
}

void LevelButton::SetButtonTypeNow(ButtonType t) {
  _type = t;
  ui::Image* bg = buttonImage.Get();
  ui::Text* label = buttonText.Get();
  if (t == ButtonType::Lock) {
    if (bg) bg->sprite = lockBg;
    if (label) label->gameObject()->SetActive(false);
    return;
  }
  if (bg) bg->sprite = t == ButtonType::New ? newBg : normalBg;
  if (label) {
    // Undoes the hiding done when this pooled button last stood for a locked level.
    label->gameObject()->SetActive(true);
    if (auto* outline = label->gameObject()->GetComponent<ui::Outline>())
      outline->effectColor = t == ButtonType::New ? newColor : normalColor;
  }
}

void LevelButton::SetAction(std::function<void()> action) {
  if (UIButton* b = button.Get()) b->OnClick([action = std::move(action)](UIButton*) {
      if (action) action();
    });
}

// Fills one page with the buttons of a chapter. The old buttons go back to the pool before new
// ones are requested, so turning pages can reuse them. If the parent object is missing, the page
// stays empty.
void LevelPage::LoadAllLevelButton(int chapter) {
  ResMgr& res = ResMgr::Instance();
  for (auto& b : _buttonList)
    if (GameObject* o = b.Get()) res.RecycleObject(o);
  _buttonList.clear();
  _chapter = chapter;
  GameObject* parent = gameObject()->Find(_parentPath);
  if (!parent) {
    log::Error("LevelPage: no " + _parentPath + " to place the level buttons in");
    return;
  }
  LevelModel& lm = LevelModel::Instance();
  const int latestChapter = lm.LatestChapter(), latestLevel = lm.LatestLevel();
  for (int level = 1; level <= lm.LevelCount(chapter); ++level) {
    const int stars = lm.GetStars(chapter, level);
    ButtonType type = ButtonType::Normal;
    RewardType chest = RewardType::None;
    if (chapter == latestChapter) {
      // With the latest level at 2-5, 2-4 is Normal, 2-5 is New and 2-6 is Lock; all of chapter 1
      // is Normal and all of chapter 3 is Lock.
      type = level < latestLevel ? ButtonType::Normal : level == latestLevel ? ButtonType::New : ButtonType::Lock;
    } else if (chapter > latestChapter) {
      type = ButtonType::Lock;
    }
    // Chests of locked levels are not shown; the button keeps None and hides the image.
    if (type != ButtonType::Lock) chest = lm.GetChestType(chapter, level);
    GameObject* o = res.GetObjectFromPool("Prefabs/LevelButton", parent);
    if (!o) continue;
    o->SetName(type == ButtonType::Normal ? "Normal" : type == ButtonType::New ? "New" : "Lock");
    auto* lb = o->GetComponent<LevelButton>();
    if (!lb) {
      lb = o->AddComponent<LevelButton>();
      lb->Bind();
    }
    lb->SetLevel(level);
    lb->SetChestType(chest);
    lb->SetStarNow(stars);
    lb->SetButtonTypeNow(type);
    // The lambda holds plain values, so a click does not depend on the page or the model still
    // holding the same state.
    lb->SetAction([chapter, level, type] { LevelSelectDialog::OnLevelClick(chapter, level, type); });
    _buttonList.emplace_back(o);
  }
}

// ---- the dialog

float LevelSelectDialog::AutoScrollTarget(int nextLevel, int levelsInChapter) {
  // The grid has four buttons to a row, so a level's row is its number divided by 4, rounded up:
  // level 17 is in row 5, and 30 levels make 8 rows.
  const int rows = static_cast<int>(std::ceil(nextLevel * 0.25));
  const int total = static_cast<int>(std::ceil(levelsInChapter * 0.25));
  // Three rows fit the view: such a chapter stays at the top.
  if (total <= 3) return 1.f;
  // Places the level's row at the bottom of the three visible ones: row 5 of 8 gives (5 - 3) / (8
  // - 3) = 0.4 and so a position of 0.6. Rows 1 to 3 clamp to 1, the top, and the last row gives
  // 0.
  const float ratio = static_cast<float>(rows - 3) / static_cast<float>(total - 3);
  return std::clamp(1.f - ratio, 0.f, 1.f);
}

// Static, so a level button needs no pointer to the dialog. With a life left the dialog closes
// first; with none it stays open, and OpenLevel is called in both cases.
void LevelSelectDialog::OnLevelClick(int chapter, int level, ButtonType type) {
  if (type == ButtonType::Lock) return;
  if (UserModel::Instance().LifeCount() > 0)
    if (UIMgr* ui = UIMgr::Current())
      if (auto* d = dynamic_cast<LevelSelectDialog*>(ui->FindView(ViewName))) d->Close();
  Provider<ITitleActions>::Get().OpenLevel(chapter, level, "LevelSelect");
}

void LevelSelectDialog::Init() {
  LevelModel& lm = LevelModel::Instance();
  const int chapters = std::max(1, lm.ChapterCount());
  // Chapters count from 1 and pages from 0. The clamp keeps the start page valid even if the
  // next-play chapter lies beyond the configured ones.
  const int index = std::clamp(lm.NextPlayChapter() - 1, 0, chapters - 1);
  GameObject* chapterBox = Find("bg_panel/chapter_selector/chapter_container");
  GameObject* levelBox = Find("bg_panel/level_container");
  if (!chapterBox || !levelBox) return;
  auto* cp = chapterBox->AddComponent<MovablePage>();
  auto* lp = levelBox->AddComponent<MovablePage>();
  _chapterContainer = cp;
  _levelContainer = lp;
  cp->content = chapterBox->Find("pageNow");
  lp->content = levelBox->Find("pageNow");
  cp->pagePrefab = "Prefabs/ChapterPage";
  lp->pagePrefab = "Prefabs/LevelPage";
  // Both strips need equal bounds and start index, because the chapter buttons move them together
  // and read the position from the level strip alone.
  for (MovablePage* p : {cp, lp}) {
    p->maxPage = chapters;
    p->index = index;
  }
  if (GameObject* dots = Find("bg_panel/page_indicator")) {
    auto* ind = dots->AddComponent<PageIndicator>();
    ind->pageNow = SpriteOf(kMain, "page_dot_on");
    ind->pageOther = SpriteOf(kMain, "page_dot_off");
    ind->SetPageCount(chapters);
    ind->SetSelectedPage(index);
    _levelPageIndicator = ind;
  }
  cp->contentRefresher = [](int i, GameObject* o) {
    // The chapter pages are reused, so the component and its text references are set up only on
    // the first fill.
    auto* ci = o->GetComponent<ChapterIndicator>();
    if (!ci) {
      ci = o->AddComponent<ChapterIndicator>();
      if (GameObject* n = o->Find("name")) ci->chapterName = n->GetComponent<ui::Text>();
      if (GameObject* s = o->Find("stars/Text")) ci->starCollectText = s->GetComponent<ui::Text>();
    }
    LevelModel& m = LevelModel::Instance();
    ci->SetChapterName(ConfigMgr::Instance().GetMessageFormat("level_select_chapter", i + 1));
    ci->SetStarProgress(m.GetStarsCount(i + 1), m.GetMaxStarsCount(i + 1));
  };
  lp->contentRefresher = [this](int i, GameObject* o) {
    auto* page = o->GetComponent<LevelPage>() ? o->GetComponent<LevelPage>() : o->AddComponent<LevelPage>();
    page->LoadAllLevelButton(i + 1);
    // A side page must not move the shared scrollbar; it gets its listener back when it comes to
    // rest in the centre.
    DetachScrollbar(o);
  };
  lp->didPresent = [this](GameObject* o) {
    AttachScrollbar(o);
    AutoScroll(o);
  };
  _exitButton = Find<UIButton>("bg_panel/close_button");
  if (UIButton* b = _exitButton.Get()) b->OnClick([this](UIButton*) { Close(); });
  _lastChapterButton = Find<UIButton>("bg_panel/chapter_selector/btn_left");
  _nextChapterButton = Find<UIButton>("bg_panel/chapter_selector/btn_right");
  for (auto [ref, key] : {std::pair{&_lastChapterButton, 0}, std::pair{&_nextChapterButton, 1}})
    if (UIButton* b = ref->Get()) {
      // Key 0 marks the left button and 1 the right; OnChapterButton takes the direction from it.
      b->SetKey(key);
      b->SetCDTime(1);
      b->OnClick([this](UIButton* btn) { OnChapterButton(btn); });
    }
  _scrollbar = Find("bg_panel/Scrollbar");
  // Invisible until the first scroll event, when OnGridScrolled fades it in.
  if (GameObject* s = _scrollbar.Get()) s->GetOrAddComponent<ui::CanvasGroup>()->alpha = 0;
  _scrollClock = std::make_unique<Clocker>(root());
  if (auto* t = Find<ui::Text>("bg_panel/Title/Text")) t->SetText(ConfigMgr::Instance().GetMessage("level_select"));
}

void LevelSelectDialog::OnShow() { RefreshChapterButtons(); }

void LevelSelectDialog::OnClose() {
  if (_scrollClock) _scrollClock->StopClocker();
}

// Init sets the start page and the callbacks just once, so a view kept after closing would come
// back with the progress of its first opening.
void LevelSelectDialog::AfterClose() {
  Dialog::AfterClose();
  // Every opening builds the dialog anew.
  if (UIMgr* ui = UIMgr::Current()) ui->DelView<LevelSelectDialog>();
}

void LevelSelectDialog::OnChapterButton(UIButton* b) {
  MovablePage* cp = _chapterContainer.Get();
  MovablePage* lp = _levelContainer.Get();
  if (!cp || !lp || !b) return;
  if (b->Key == 0) {
    cp->ScrollLeft();
    lp->ScrollLeft();
  } else {
    cp->ScrollRight();
    lp->ScrollRight();
  }
  // The level strip's index already names the target page, so the dots and buttons change as the
  // slide begins. A press ignored during a slide simply sets the same page again.
  if (PageIndicator* ind = _levelPageIndicator.Get()) ind->SetSelectedPage(lp->index);
  RefreshChapterButtons();
}

// The buttons are disabled at the ends of the chapter range; with a single chapter, page 0 is also
// the last and both are off.
void LevelSelectDialog::RefreshChapterButtons() {
  MovablePage* lp = _levelContainer.Get();
  if (!lp) return;
  if (UIButton* b = _lastChapterButton.Get()) {
    if (lp->index == 0) b->SetDisabled("", false, true);
    else b->SetEnabled();
  }
  if (UIButton* b = _nextChapterButton.Get()) {
    if (lp->index >= lp->maxPage - 1) b->SetDisabled("", false, true);
    else b->SetEnabled();
  }
}

void LevelSelectDialog::DetachScrollbar(GameObject* page) {
  if (GameObject* sv = page ? page->Find("scrollView") : nullptr)
    if (auto* sr = sv->GetComponent<ui::ScrollRect>()) sr->onValueChanged.clear();
}

void LevelSelectDialog::AttachScrollbar(GameObject* page) {
  GameObject* sv = page ? page->Find("scrollView") : nullptr;
  auto* sr = sv ? sv->GetComponent<ui::ScrollRect>() : nullptr;
  if (!sr) return;
  // Cleared first so that a page presented again does not call OnGridScrolled twice for each
  // scroll.
  sr->onValueChanged.clear();
  Ref<GameObject> p(page);
  sr->onValueChanged.push_back([this, p](Vec2) {
    if (GameObject* o = p.Get()) OnGridScrolled(o);
  });
}

void LevelSelectDialog::OnGridScrolled(GameObject* page) {
  GameObject* bar = _scrollbar.Get();
  GameObject* sv = page->Find("scrollView");
  auto* sr = sv ? sv->GetComponent<ui::ScrollRect>() : nullptr;
  if (!bar || !sr) return;
  // The handle follows the grid: top at 1, bottom at 0.
  if (GameObject* handle = bar->Find("handle")) {
    // The handle can travel the bar's height less its own. With a bar of 400 and a handle of 100
    // the track is 300, and a scroll position of 0.25 puts the handle at -225.
    const float track = bar->transform().rect().h - handle->transform().rect().h;
    handle->transform().anchoredPosition.y = -(1.f - std::clamp(sr->verticalNormalizedPosition(), 0.f, 1.f)) * track;
  }
  auto* group = bar->GetOrAddComponent<ui::CanvasGroup>();
  // The running fade is stopped before a new one starts, as two tweens on the same alpha would
  // pull against each other.
  if (_scrollbarFade) _scrollbarFade->Kill();
  _scrollbarFade = tweens::Fade(*group, 1, 0.5f);
  // Each scroll event restarts the clock, so the bar stays visible during scrolling and fades out
  // only after the count has reached 0 undisturbed.
  _scrollClock->StopClocker();
  Ref<GameObject> b(bar);
  _scrollClock->StartClocker(
      [this, b](int second) {
        if (second > 0) return;
        if (GameObject* o = b.Get()) {
          if (_scrollbarFade) _scrollbarFade->Kill();
          _scrollbarFade = tweens::Fade(*o->GetOrAddComponent<ui::CanvasGroup>(), 0, 0.5f);
        }
      },
      1, false);
}

// Brings the next-play level into view when the dialog opens. It is called for each page that
// comes to rest, but once the flag is set later pages keep their own position.
void LevelSelectDialog::AutoScroll(GameObject* page) {
  if (_isFinishAutoScroll) return;
  GameObject* sv = page->Find("scrollView");
  if (!sv || !sv->GetComponent<ui::ScrollRect>()) return;
  LevelModel& lm = LevelModel::Instance();
  const float target = AutoScrollTarget(lm.NextPlayLevel(), lm.LevelCount(lm.NextPlayChapter()));
  // The page can be destroyed during the delay or the tween, so both steps hold weak references
  // and look up the scroll view again.
  Ref<GameObject> svRef(sv);
  WaitForSeconds(0.5f, [this, svRef, target] {
    _isFinishAutoScroll = true;
    GameObject* o = svRef.Get();
    auto* sr = o ? o->GetComponent<ui::ScrollRect>() : nullptr;
    if (!sr) return;
    Ref<ui::ScrollRect> srRef(sr);
    tweens::To(
        o, [srRef] { return srRef ? srRef.Get()->verticalNormalizedPosition() : 0.f; },
        [srRef](float v) {
          if (ui::ScrollRect* s = srRef.Get()) s->SetVerticalNormalizedPosition(v);
        },
        target, 0.5f);
  });
}

}  // namespace tt
