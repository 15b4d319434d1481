/*
 * Runs a tile from pool to board to box and back. Creat resets a pooled object, and LevelControl
 * lists it and later switches its detection on. Overlap events then keep _upCount, the number of
 * covering tiles, which decides whether the tile is lit and takes taps. A tap offers the tile to
 * GameControl and leaves a placeholder in its slot; ResetPosition flies it back there, while
 * Recycle takes it off the board. Matching is the separate pooled effect, which returns itself to
 * the pool when its animation ends.
 */
#include "game/board/Tile.h"

#include <algorithm>

#include "common/audio/AudioMgr.h"
#include "common/notice/NoticeCenter.h"
#include "common/res/ResMgr.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/board/GameControl.h"
#include "game/board/LevelControl.h"

namespace tt {

Tile* Tile::Creat(int type, Vec3 position, GameObject* layer, bool gold) {
  GameObject* obj = ResMgr::Instance().GetObjectFromPool("Prefabs/Tile", layer);
  if (!obj) return nullptr;
  Tile* tile = obj->GetOrAddComponent<Tile>();
  tile->FindParts();
  tile->_layer = static_cast<int>(position.z);
  tile->_onBoard = true;
  tile->_gameLayer = layer;
  tile->_gamePosition = {position.x, position.y};
  // Pooled tiles may come back grey, squeezed or mid-flight.
  if (tile->_tweener) tile->_tweener->Kill();
  tile->_tweener.reset();
  tile->_tweenerFinish = nullptr;
  tile->SetColor(true);
  obj->transform().localScale = {1, 1};
  tile->_upCount = 0;
  tile->IsGold = gold;
  // IsGold must be set before this call, which picks the background and the shine by it. It also
  // leaves detection off until the fly-in ends.
  tile->SetType(type);
  tile->SetPosition();
  return tile;
}

void Tile::FindParts() {
  // A found collider marks a pooled tile as already prepared. Without this check each reuse would
  // add another click listener, and one tap would run OnClick several times.
  if (_collider) return;
  GameObject* go = gameObject();
  img_bg = go->GetComponent<ui::Image>();
  if (GameObject* icon = go->Find("icon")) img_icon = icon->GetComponent<ui::Image>();
  _collider = go->GetOrAddComponent<BoxCollider2D>();
  _eventTrigger = go->GetOrAddComponent<ui::EventTrigger>();
  _eventTrigger->AddListener(ui::EventTriggerType::PointerClick, [this](PointerEventData&) { OnClick(); });
  if (!img_bg || !img_icon) log::Error("Prefabs/Tile: the tile needs an Image and a child 'icon' with an Image");
}

bool Tile::detectionOn() const { return _collider && _collider->enabled(); }

// The parent check rules out a tile that has been moved out of its layer, until ResetPosition puts
// it back.
bool Tile::isTappable() const {
  return detectionOn() && _upCount == 0 && _eventTrigger && _eventTrigger->enabled() &&
         gameObject()->parent() == _gameLayer.Get();
}

// Grid (2, 1) lands at x = 2 * 57.5 + 67 = 182 and y = 1 * -59 - 69 = -128.
void Tile::SetPosition() { transform().SetLocalPosition(GridToLocal(_gamePosition)); }

void Tile::SetType(int type) {
  Type = type;
  LevelControl& lc = LevelControl::Instance();
  if (img_bg) img_bg->sprite = IsGold ? lc.tile_bg_gold : lc.tile_bg;
  if (img_icon) img_icon->sprite = lc.GetTileSprite(type);
  if (IsGold) {
    if (!_fluXay) {
      GameObject* shine = ResMgr::Instance().GetObjectFromPool("Prefabs/FluXay", gameObject());
      if (shine) {
        shine->transform().anchoredPosition = {-3.5f, 5};  // over the top face
        shine->transform().localScale = {1, 1};
        _fluXay = shine;
      }
    }
  } else if (GameObject* shine = _fluXay.Get()) {
    ResMgr::Instance().RecycleObject(shine);
    _fluXay.Reset();
  }
  SetTrigger(false);
}

void Tile::SetTrigger(bool isTrigger) {
  if (!_collider) return;
  _collider->isTrigger = true;
  _collider->SetEnabled(isTrigger);
  // A tile still counted as covered stays untappable until its covers really leave.
  _eventTrigger->SetEnabled(isTrigger && _upCount == 0);
}

void Tile::SetColor(bool isLight) {
  Color c = isLight ? enableColor : disableColor;
  if (img_bg) img_bg->color = c;
  if (img_icon) img_icon->color = c;
}

void Tile::SetEnable(bool isEnable) {
  SetColor(isEnable);
  // A tile whose detection is off stays untappable even when its last cover leaves.
  if (_eventTrigger) _eventTrigger->SetEnabled(isEnable && detectionOn());
  if (!isEnable) transform().localScale = {1, 1};
}

void Tile::ChangeUpCount(BoxCollider2D* other, int delta) {
  if (!other) return;
  Tile* t = other->gameObject()->GetComponent<Tile>();
  // Only the layer directly above counts: a tile of layer 2 reacts to layer 3 and ignores layer 4.
  if (!t || t->_layer != _layer + 1) return;
  // With two covers the count is 2; when one leaves it is 1 and the tile stays grey, and at 0 it
  // lights up. The floor of 0 absorbs an exit that had no counted entry.
  _upCount = std::max(0, _upCount + delta);
  SetEnable(_upCount == 0);
}

void Tile::OnTriggerEnter2D(BoxCollider2D* other) { ChangeUpCount(other, +1); }
void Tile::OnTriggerExit2D(BoxCollider2D* other) { ChangeUpCount(other, -1); }

TileList* Tile::boardList() const {
  if (!_onBoard || !LevelControl::Exists()) return nullptr;
  return &LevelControl::Instance().TileLists[static_cast<std::size_t>(std::clamp(_layer, 0, LevelControl::LayersLength - 1))];
}

// The sibling index follows the live index in the layer's list. A tapped tile keeps its list
// entry, so its placeholder can take the same index and hold the slot.
void Tile::SetGameSiblingIndex(GameObject* obj) {
  if (!obj) obj = gameObject();
  TileList* list = boardList();
  if (!list) return;
  if (int i = list->IndexOf(this); i >= 0) obj->SetSiblingIndex(i);
}

void Tile::Move(Vec2 direction, Finish onFinish) {
  Vec2 target = GridToLocal(direction);
  if (_tweener) _tweener->Kill();
  // Without a new finish action the interrupted move's one still waits for the landing.
  if (onFinish) _tweenerFinish = std::move(onFinish);
  // The tween is speed based, so kMoveSpeed is a speed, not a duration: 1000 units take 0.4 s.
  _tweener = tweens::LocalMove(transform(), target, kMoveSpeed);
  _tweener->SetSpeedBased(true).SetEase(Ease::Linear).OnComplete([this] {
    // The action is moved out and the field emptied before the call, so it may start another Move
    // whose own finish action is not wiped afterwards.
    Finish f = std::move(_tweenerFinish);
    _tweenerFinish = nullptr;
    if (f) f(this);
  });
}

void Tile::ResetPosition(ui::Canvas* canvas) {
  Ref<ui::Canvas> raised(canvas);
  gameObject()->SetParent(_gameLayer.Get(), true);
  gameObject()->SetAsLastSibling();
  Move(_gamePosition, [raised](Tile* t) {
    if (ui::Canvas* c = raised.Get()) GameObject::Destroy(c);
    if (GameObject* ph = t->_placeHolder.Get()) ResMgr::Instance().RecycleObject(ph);
    t->_placeHolder.Reset();
    // The placeholder goes back to the pool first, so it no longer holds the slot that the tile
    // now takes.
    t->SetGameSiblingIndex();
    t->SetTrigger(true);
    NoticeCenter::Instance().SentNotification(ENotice::GameProgress, GameProgress::TileReset);
  });
}

void Tile::RecycleDecorations() {
  if (GameObject* ph = _placeHolder.Get()) ResMgr::Instance().RecycleObject(ph);
  _placeHolder.Reset();
  if (GameObject* shine = _fluXay.Get()) ResMgr::Instance().RecycleObject(shine);
  _fluXay.Reset();
}

void Tile::Recycle(float duration) {
  if (_tweener) _tweener->Kill();
  _tweener.reset();
  _tweenerFinish = nullptr;
  RecycleDecorations();
  if (TileList* list = boardList()) list->Erase(this);
  // boardList() returns null once this is false, so the erase above has to come first.
  _onBoard = false;
  SetTrigger(false);
  transform().localScale = {0, 0};
  // A weak handle, since the object may be destroyed before a delayed return comes due.
  Ref<GameObject> self(gameObject());
  auto done = [self] {
    if (GameObject* o = self.Get()) ResMgr::Instance().RecycleObject(o);
  };
  if (duration <= 0) done();
  else tweens::DelayedCall(duration, done)->SetTarget(gameObject());
}

void Tile::OnClick() {
  if (AudioMgr* audio = AudioMgr::Instance()) audio->PlayClipById(12);
  // A refused tile stays as it was: no notice, no placeholder, detection unchanged. Only the click
  // sound has played.
  if (!GameControl::Instance().MoveToBoxLayer(this)) return;
  NoticeCenter::Instance().SentNotification(ENotice::GameProgress, GameProgress::TileClick);
  if (GameObject* layer = _gameLayer.Get()) {
    GameObject* ph = ResMgr::Instance().GetObjectFromPool("Prefabs/PlaceHolder", layer);
    if (ph) {
      ph->transform().SetLocalPosition(GridToLocal(_gamePosition));
      _placeHolder = ph;
      SetGameSiblingIndex(ph);
    }
  }
  SetTrigger(false);
}

Matching* Matching::Creat(int type, GameObject* layer, Vec2 worldPosition) {
  GameObject* obj = ResMgr::Instance().GetObjectFromPool("Prefabs/Matching", layer);
  if (!obj) return nullptr;
  Matching* m = obj->GetOrAddComponent<Matching>();
  // An empty image list marks first use, so the animation handler is registered once per pooled
  // object.
  if (m->_images.empty()) {
    for (auto* img : obj->GetComponentsInChildren<ui::Image>(true)) m->_images.push_back(img);
    if (auto* anim = obj->GetComponent<ui::Animator>()) {
      Ref<Matching> self(m);
      anim->onStateEnd([self](const std::string&) {
        if (Matching* mm = self.Get()) mm->AnimFinish();
      });
    }
  }
  obj->SetAsLastSibling();
  obj->transform().SetPosition(worldPosition);
  auto sprite = LevelControl::Instance().GetTileSprite(type);
  for (auto* img : m->_images)
    if (img->gameObject()->name() != "flash") img->sprite = sprite;
  if (auto* anim = obj->GetComponent<ui::Animator>()) {
    // Without an animator or a "Match" state no end event would come, so the effect is returned to
    // the pool at once, even before the caller gets the pointer.
    if (!anim->Play("Match")) m->AnimFinish();
  } else {
    m->AnimFinish();
  }
  return m;
}

void Matching::AnimFinish() { ResMgr::Instance().RecycleObject(gameObject()); }

}  // namespace tt
