/*
 * Builds the tiles of the editor's grid from pooled objects and handles their taps. Creat gives a
 * pooled object a fresh state, and FindParts looks up its images and adds its listeners the first
 * time. A tap flips the tile between present and removed, keeps the editor's hideTiles list in
 * step and has the editor run InitMap.
 */
#include "game/board/editor/EditorTile.h"

#include <algorithm>

#include "common/core/GameTypes.h"
#include "common/res/ResMgr.h"
#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/board/editor/MapEditor.h"

namespace tt {
namespace {
constexpr float kPressedScale = 0.9f;  // feedback while the pointer is down
constexpr float kRelease = 0.1f;       // back to full size
}  // namespace

EditorTile* EditorTile::Creat(int type, Vec3 position, GameObject* container) {
  GameObject* obj = ResMgr::Instance().GetObjectFromPool(kTemplate, container);
  if (!obj) return nullptr;
  EditorTile* tile = obj->GetOrAddComponent<EditorTile>();
  tile->FindParts();
  // A reused object may still have a release tween running, which would go on changing the scale
  // reset below.
  tweens::KillTweensOf(obj);
  tile->Type = type;
  tile->Layer = static_cast<int>(position.z);
  tile->GamePosition = {position.x, position.y};
  tile->SetColor(enableColor);
  obj->transform().localScale = {1, 1};
  // Kind pictures come from the Christmas set: the editor shows shapes, not deals.
  std::string sprite = std::string(ThemeName(Theme::Christmas)) + "_" + std::to_string(type);
  if (tile->img_icon) tile->img_icon->sprite = ResMgr::Instance().LoadSpriteWithAtlas("UI/Atlas/Tiles", sprite);
  tile->IsHide = false;
  // Grid position (2, 1) lands at x = 2 * 61 + 76 = 198 and y = 1 * -65 - 77.5 = -142.5.
  obj->transform().SetLocalPosition(GridToLocal(tile->GamePosition));
  return tile;
}

void EditorTile::FindParts() {
  // The trigger doubles as the mark that setup is done. Adding the listeners again on reuse would
  // make one tap call OnClick twice, and the second call would undo the first.
  if (_eventTrigger) return;
  GameObject* go = gameObject();
  img_bg = go->GetComponent<ui::Image>();
  if (GameObject* icon = go->Find("icon")) img_icon = icon->GetComponent<ui::Image>();
  if (!img_bg || !img_icon) log::Error(std::string(kTemplate) + ": the tile needs an Image and a child 'icon' with an Image");
  _eventTrigger = go->GetOrAddComponent<ui::EventTrigger>();
  _eventTrigger->AddListener(ui::EventTriggerType::PointerDown,
                             [this](PointerEventData&) { transform().localScale = {kPressedScale, kPressedScale}; });
  _eventTrigger->AddListener(ui::EventTriggerType::PointerUp,
                             [this](PointerEventData&) { tweens::Scale(transform(), 1.f, kRelease); });
  _eventTrigger->AddListener(ui::EventTriggerType::PointerClick, [this](PointerEventData&) { OnClick(); });
}

void EditorTile::SetColor(Color c) {
  if (img_bg) img_bg->color = c;
  if (img_icon) img_icon->color = c;
}

void EditorTile::OnClick() {
  tweens::Scale(transform(), 1.f, kRelease);
  MapEditor* editor = MapEditor::Instance();
  // IsHide still holds the state before the tap, so this branch restores a removed tile.
  if (IsHide) {
    SetColor(enableColor);
    if (editor) std::erase(editor->hideTiles, this);
  } else {
    SetColor(hideColor);
    if (editor) editor->hideTiles.push_back(this);
  }
  // Flipped before InitMap, so the editor finds the tile's new state together with the changed
  // list.
  IsHide = !IsHide;
  if (editor) editor->InitMap();
}

void EditorTile::Recycle() {
  // The tween is stopped first so that it cannot scale the object after it has gone back to the
  // pool.
  tweens::KillTweensOf(gameObject());
  transform().localScale = {1, 1};
  ResMgr::Instance().RecycleObject(gameObject());
}

}  // namespace tt
