/*
 * Runs the decorating mode's room: loads its scene, colours the pieces from the style table,
 * photographs it and drives the main view's buttons. FurnitureMgr::Enter opens the view and the
 * room, and each enabled piece reads its stored style. A tap goes through FurnitureItem to the
 * view's colour choice and on to the manager, which outlines the piece with masks. Colours and
 * finished rooms are kept in GamePrefs, and PD_IsEnd turns them into the finish or redecorate
 * button. CameraMgr fits the room to the screen; ScreenshotMgr crops the camera's picture into the
 * stored photo.
 */
#include "decorate/Furniture.h"

#include <algorithm>
#include <cmath>

#include "common/config/ConfigMgr.h"
#include "common/ui/UIMgr.h"
#include "decorate/DecorateCfg.h"
#include "decorate/GamePrefs.h"
#include "decorate/Layout.h"
#include "decorate/UIFurniture.h"
#include "decorate/Util.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"

namespace tt::decorate {
namespace {

constexpr float kFade = 0.5f;
constexpr float kPointFade = 0.3f;
constexpr float kMaskDepth = 0.1f;  // the glow sits just behind what it outlines

// Looks the view up without creating it. Callers do nothing on null, so the room logic also runs
// before the view was ever requested.
UIFurnitureMain* MainView() {
  UIMgr* ui = UIMgr::Current();
  return ui ? dynamic_cast<UIFurnitureMain*>(ui->FindView(UIFurnitureMain::ViewName)) : nullptr;
}

void SetColor(SpriteRenderer* s, Color c, bool anim) {
  if (!s) return;
  // A fade still running from a preview would paint over the colour set now.
  tweens::KillTweensOf(s);
  if (anim) {
    tweens::ColorTo(*s, c, kFade);
  } else {
    s->color = c;
  }
}

}  // namespace

// ---- FurnitureItem

void FurnitureItem::Init() {
  // The lists are parallel: index picks the style colour and the part colours at the same
  // position.
  auto data = DecorateStyleCfg::GetIDAllData(id);
  cfgIds = std::move(data.ids);
  styleHexs = std::move(data.styleHexs);
  stuffHexs = std::move(data.stuffHexs);
  if (styleHexs.empty()) log::Error("FurnitureItem " + gameObject()->name() + " (" + std::to_string(id) + ") has no styles");

  stuffItems.clear();
  point = nullptr;
  // Child order matters, since the part at position i takes the style's colour at position i. The
  // marker is skipped by name so that it neither takes a colour nor shifts the others.
  for (const auto& ch : gameObject()->children()) {
    if (ch->name().find("Point") != std::string::npos) continue;
    if (auto* s = ch->GetComponent<SpriteRenderer>()) stuffItems.push_back(s);
  }
  spriteRenderer = gameObject()->GetComponent<SpriteRenderer>();

  const int room = FurnitureMgr::Instance() ? FurnitureMgr::Instance()->curRoomNum : GamePrefs::Instance().CurRoomNum();
  GamePrefs& prefs = GamePrefs::Instance();
  index = prefs.FurnitureItemIndex(room, id);
  isSetColor = prefs.FurnitureItemIsSetColor(room, id);
  // With three styles a coloured piece may hold 0 to 2, so a stored 3 starts it over. An
  // uncoloured piece is tested only for a negative index, because it is drawn white whatever its
  // index.
  if (index < 0 || (isSetColor && index >= static_cast<int>(styleHexs.size()))) {
    // A stored state no style matches (an old table, a tampered store): the piece starts
    // over uncoloured rather than counting as coloured in white.
    log::Warning("FurnitureItem " + std::to_string(id) + ": stored style " + std::to_string(index) +
                 " is not a style; the piece shows uncoloured");
    index = 0;
    isSetColor = false;
    prefs.FurnitureItemIndex(room, id, true, 0);
    prefs.FurnitureItemIsSetColor(room, id, true, false);
  }

  if (!gameObject()->children().empty()) {
    if (GameObject* p = gameObject()->Find("Point")) {
      point = p->GetComponent<SpriteRenderer>();
      if (point) {
        p->SetActive(true);
        // A coloured piece's marker is made transparent, not switched off: the active flag belongs
        // to ShowPointTest, the alpha to ShowPoint.
        point->color = isSetColor ? Color(1, 1, 1, 0) : Color::White();
      }
    }
  }
  RefreshColor(false, true);
}

// BackColor true shows a piece without a saved colour in white; false paints the chosen style even
// so, which makes a preview possible.
void FurnitureItem::RefreshColor(bool isAnim, bool BackColor) {
  if (index >= static_cast<int>(styleHexs.size()) || (!isSetColor && BackColor)) {
    SetColor(spriteRenderer, Color::White(), false);
    for (auto* s : stuffItems) SetColor(s, Color::White(), false);
    return;
  }
  const Color main = Util::HexToColor(styleHexs[index]);
  const auto& parts = stuffHexs[index];
  // Stops at the shorter list: with four parts and three colours, the fourth part keeps the colour
  // it has.
  for (size_t i = 0; i < stuffItems.size() && i < parts.size(); ++i)
    SetColor(stuffItems[i], Util::HexToColor(parts[i]), isAnim);
  SetColor(spriteRenderer, main, isAnim);
}

// Without isSave this is a preview: index and the picture change, but nothing is stored.
// isSetColor turns true only after the painting, so saving a piece's first colour needs BackColor
// false to show it. No palettes are charged here.
void FurnitureItem::SetIndexColor(int i, bool isSave, bool BackColor) {
  index = i;
  RefreshColor(true, BackColor);
  if (!isSave) return;
  const int room = FurnitureMgr::Instance() ? FurnitureMgr::Instance()->curRoomNum : GamePrefs::Instance().CurRoomNum();
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.FurnitureItemIndex(room, id, true, i);
  prefs.FurnitureItemIsSetColor(room, id, true, true);
  if (point) tweens::ColorTo(*point, Color(1, 1, 1, 0), kPointFade);
  isSetColor = true;
}

// A coloured piece's marker stays hidden, so the manager can call this on the whole list.
void FurnitureItem::ShowPoint(bool isShow) {
  if (isSetColor) return;
  if (!point) {
    log::Error(gameObject()->name() + " 没有点 Point");
    return;
  }
  tweens::ColorTo(*point, isShow ? Color::White() : Color(1, 1, 1, 0), kPointFade);
}

// Takes effect at once, without a fade, and for coloured pieces too, as a photo needs.
void FurnitureItem::ShowPointTest(bool isShow) {
  if (point) point->gameObject()->SetActive(isShow);
}

// The view gets the current index and the styles first; then the manager moves the outline to this
// piece.
void FurnitureItem::Tap() {
  UIFurnitureMain* view = MainView();
  if (!view) return;
  view->OpenColorChange(this, id, index, styleHexs);
  if (FurnitureMgr* mgr = FurnitureMgr::Instance()) mgr->ClickFurnitureItem(this);
}

void FurnitureItem::OnWorldTap(const WorldTapEvent& e) {
  // A non-empty answer means a widget lies over the point, and the tap belongs to it.
  if (!Util::IsPointerOverWidget(e.screenPosition).empty()) return;
  Tap();
}

// Passes a tap on a part to the piece directly above it, so parts must be immediate children of
// their piece.
void FurnitureItemChild::OnWorldTap(const WorldTapEvent& e) {
  if (!Util::IsPointerOverWidget(e.screenPosition).empty()) return;
  GameObject* parent = gameObject()->parent();
  FurnitureItem* item = parent ? parent->GetComponent<FurnitureItem>() : nullptr;
  if (item) item->Tap();
}

// ---- CameraMgr

void CameraMgr::Awake() {
  instance_ = this;
  if (!cam_Main) cam_Main = gameObject()->GetComponent<Camera>();
}

void CameraMgr::Refresh() {
  if (!cam_Main) return;
  const Vec2 screen = cam_Main->screenSize();
  // Without a screen size the divisions below have no meaning, so the camera keeps its last size.
  if (screen.x <= 0 || screen.y <= 0) return;
  const Vec3 c = cam_Main->position();
  if (isY) {
    // The offset of the screen's top right corner from the camera's centre; its y / x is the
    // height-to-width ratio.
    const Vec3 P = cam_Main->ScreenToWorldPoint({screen.x, screen.y, 0}) - Vec3{c.x, c.y, 0};
    const float d = bounds.size.x / 2, e = bounds.size.y / 2;
    const float f = P.y / P.x;
    // v is half the visible width. A 20 x 50 room on a 1000 x 2000 screen has ratio 2.5 against 2,
    // so v = 25 / 2 = 12.5 and the size is 25, the full half height. A 30 x 50 room gives v = 15
    // and size 30, fitting the width.
    const float v = (d > 0 && e / d - f > 0) ? e / f : d;
    cam_Main->orthographicSize = v / screen.x * screen.y;
  } else {
    // Rooms laid out in x-z: the screen's vertical is the room's depth.
    const float d = -bounds.size.z / 2, e = bounds.size.x / 2;
    const float f = screen.y / screen.x;
    const float v = (e > 0 && d / e - f < 0) ? d / f : e;
    // A positive depth makes d and so v negative, hence the abs: depth 40 on a 1000 x 2000 screen
    // gives d = -20, v = -10 and size 20.
    cam_Main->orthographicSize = std::abs(v) / screen.x * screen.y;
  }
}

void CameraMgr::SetBounds(Vec3 size) {
  bounds.size = size;
  Refresh();
}
void CameraMgr::SetBounds_x(float x) {
  bounds.size.x = x;
  Refresh();
}
void CameraMgr::SetBounds_y(float y) {
  bounds.size.y = y;
  Refresh();
}
void CameraMgr::SetBounds_z(float z) {
  bounds.size.z = z;
  Refresh();
}

// ---- ScreenshotMgr

void ScreenshotMgr::Awake() { instance_ = this; }

std::optional<Image> ScreenshotMgr::GetCameraCapture(Camera& camera) {
  const Vec2 screen = camera.screenSize();
  return camera.Capture(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

// Scales the capture's whole width to r.w by nearest pixel and takes a band of matching height
// starting r.y rows above the bottom; r.x plays no part. An empty capture or size returns the
// blank image.
Image ScreenshotMgr::SamplePhoto(const Image& capture, Rect r) {
  const int w = static_cast<int>(r.w), h = static_cast<int>(r.h);
  Image out = Image::Blank(std::max(w, 0), std::max(h, 0));
  if (w <= 0 || h <= 0 || capture.empty()) return out;
  const double s = static_cast<double>(capture.width) / w;
  const int band = static_cast<int>(s * h);
  // A band that would pass the top slides down. For a 1000 x 2000 capture and a 500 x 600 photo at
  // y 900, s is 2 and the band 1200 rows; 900 + 1200 exceeds 2000, so it starts at 800.
  int start = capture.height < static_cast<int>(r.y) + band ? capture.height - band : static_cast<int>(r.y);
  if (start < 0) start = 0;
  for (int j = 0; j < h; ++j) {
    // The clamp matters when the band is taller than the capture: start is then 0, and the top row
    // repeats instead of reading past the pixels.
    const int srcRowUp = std::min(start + static_cast<int>(s * j), capture.height - 1);
    const int srcRow = capture.height - 1 - srcRowUp;  // images keep rows top-down
    const int dstRow = h - 1 - j;
    for (int i = 0; i < w; ++i) {
      const int sx = std::min(static_cast<int>(s * i), capture.width - 1);
      const uint8_t* src = &capture.rgba[(static_cast<size_t>(srcRow) * capture.width + sx) * 4];
      uint8_t* dst = &out.rgba[(static_cast<size_t>(dstRow) * w + i) * 4];
      std::copy(src, src + 4, dst);
    }
  }
  return out;
}

std::optional<Image> ScreenshotMgr::GetCameraTex(Rect r) {
  if (!cam) {
    log::Error("ScreenshotMgr: no camera for the photo");
    return std::nullopt;
  }
  auto capture = GetCameraCapture(*cam);
  if (!capture) return std::nullopt;
  return SamplePhoto(*capture, r);
}

// The room is marked finished even when no photo could be taken. The sprite is read back from the
// store, so it may then be an earlier photo, or null if there is none.
std::shared_ptr<Sprite> ScreenshotMgr::Finish(int roomNum) {
  if (auto photo = GetCameraTex(rect)) {
    const std::string text = GamePrefs::TextureToBase64(*photo);
    if (!text.empty()) GamePrefs::Instance().Tex_RoomFurniture(roomNum, true, text);
  }
  GamePrefs::Instance().FurnitureRoomIsFinish(roomNum, true, true);
  auto sprite = GetRoomPng(roomNum);
  if (sprite) sprite->pivot = {0, 0};
  return sprite;
}

// Stores a photo without marking the room finished.
void ScreenshotMgr::Finish_Test(int roomNum) {
  auto photo = GetCameraTex(rect);
  if (!photo) return;
  const std::string text = GamePrefs::TextureToBase64(*photo);
  if (text.empty()) return;
  log::Info("room " + std::to_string(roomNum) + " photo: " + std::to_string(text.size()) + " characters");
  GamePrefs::Instance().Tex_RoomFurniture(roomNum, true, text);
}

std::shared_ptr<Sprite> ScreenshotMgr::GetRoomPng(int roomNum) {
  GamePrefs& prefs = GamePrefs::Instance();
  const std::string text = prefs.Tex_RoomFurniture(roomNum);
  if (text.empty()) return nullptr;
  auto img = GamePrefs::Base64ToTexture(text);
  if (!img || img->empty()) {
    // A photo that does not decode cannot be shown again: drop it, keep the room.
    log::Warning("room " + std::to_string(roomNum) + ": the stored photo cannot be read; it is dropped");
    prefs.Tex_RoomFurniture(roomNum, true, "");
    return nullptr;
  }
  auto sprite = Sprite::Whole(std::make_shared<Texture>(std::move(*img)));
  sprite->name = "Room" + std::to_string(roomNum);
  return sprite;
}

// ---- FurnitureMgr

FurnitureMgr* FurnitureMgr::Create() {
  RegisterDecorateLayoutComponents();
  if (FurnitureMgr* m = Instance()) return m;
  GameObject* root = GameObject::Create("FurnitureMgr");
  auto* mgr = root->AddComponent<FurnitureMgr>();

  GameObject* camObj = GameObject::Create("RoomCamera", root);
  camObj->tag = "MainCamera";
  camObj->transform().z = -10;
  auto* camera = camObj->AddComponent<Camera>();
  camera->clearColor = Color::Hex(0xFFF6E2);
  mgr->cam = camObj->AddComponent<CameraMgr>();
  mgr->cam->cam_Main = camera;
  auto* shots = camObj->AddComponent<ScreenshotMgr>();
  shots->cam = camera;
  // The camera stays off until RefreshScene opens a room, and Exit turns it off again.
  camObj->SetActive(false);

  GameObject* maskObj = GameObject::Create("SpriteMask", root);
  mgr->spriteMask = maskObj->AddComponent<SpriteMask>();
  maskObj->SetActive(false);
  return mgr;
}

void FurnitureMgr::Awake() { instance_ = this; }

void FurnitureMgr::OnDestroy() {
  if (instance_ == this) instance_.Reset();
}

void FurnitureMgr::Enter(std::function<void()> call, bool /*isGoods*/) {
  exitCall = std::move(call);
  // The view opens before the room, because RefreshScene ends in PD_IsEnd, which sets the buttons
  // only on an existing view.
  if (UIMgr* ui = UIMgr::Instance()) ui->Open<UIFurnitureMain>();
  ClearMask();
  RefreshScene(true);
}

void FurnitureMgr::Exit() {
  // Called while the room and its pieces still exist.
  if (exitCall) exitCall();
  if (GameObject* s = scene.Get()) GameObject::Destroy(s);
  scene.Reset();
  allItems.clear();
  ClearMask();
  if (cam) cam->gameObject()->SetActive(false);
}

void FurnitureMgr::RefreshScene(bool init) {
  GamePrefs& prefs = GamePrefs::Instance();
  int stored = prefs.CurRoomNum();
  if (stored < 1 || stored > roomMaxCount) {
    log::Warning("decorating: stored room " + std::to_string(stored) + " is not a room; room 1 opens");
    stored = 1;
    prefs.SetCurRoomNum(stored);
  }
  // The room is already loaded, so only the buttons are brought up to date. Enter passes init true
  // to force a reload.
  if (!init && curRoomNum == stored && scene) {
    PD_IsEnd();
    return;
  }
  // Set before the pieces' Init below, which reads it to find their stored state.
  curRoomNum = stored;
  if (GameObject* s = scene.Get()) GameObject::DestroyImmediate(s);
  // These are plain pointers into the room just destroyed.
  allItems.clear();
  GameObject* room = Resources::Get().Instantiate("Scene/FurnitureScene_" + std::to_string(curRoomNum), gameObject());
  scene = room;
  if (cam) cam->gameObject()->SetActive(true);
  if (room) {
    for (const auto& ch : room->children()) {
      auto* item = ch->GetComponent<FurnitureItem>();
      // A disabled piece is left out entirely, so it cannot hold up finishing the room.
      if (!item || !item->enabled()) continue;
      allItems.push_back(item);
      item->Init();
    }
  }
  if (cam) cam->SetBounds_y(curRoomNum == 1 ? 44.48f : 27.8f);
  PD_IsEnd();
  if (!prefs.FurnitureOneEnterRoom(curRoomNum)) {
    // Marked before the routine starts, so that entering again during its wait does not start a
    // second one.
    prefs.FurnitureOneEnterRoom(curRoomNum, true, true);
    StartRoutine(gameObject(), FirstPhoto(curRoomNum));
  }
}

// The markers go off first and the wait lets the picture be drawn without them before it is
// captured.
Routine FurnitureMgr::FirstPhoto(int room) {
  for (auto* it : allItems) it->ShowPointTest(false);
  co_await Wait(0.1f);
  // Another room opened meanwhile: this one's photo waits for its next first entry.
  if (curRoomNum != room) {
    GamePrefs::Instance().FurnitureOneEnterRoom(room, true, false);
    co_return;
  }
  if (ScreenshotMgr* s = ScreenshotMgr::Instance()) s->Finish_Test(room);
  for (auto* it : allItems) it->ShowPointTest(true);
}

// A number that is no room is not refused here; RefreshScene falls back to room 1 and stores that.
void FurnitureMgr::ChangeScene(int roomNum) {
  GamePrefs::Instance().SetCurRoomNum(roomNum);
  RefreshScene(false);
}

// Only stores the number; the room loads with the next RefreshScene. With rooms 1 and 3 finished
// it picks 2. When all are finished it moves on by one and stays put at the last.
void FurnitureMgr::NextRoom() {
  GamePrefs& prefs = GamePrefs::Instance();
  for (int n = 1; n <= roomMaxCount; ++n) {
    if (!prefs.FurnitureRoomIsFinish(n)) {
      prefs.SetCurRoomNum(n);
      return;
    }
  }
  const int next = prefs.CurRoomNum() + 1;
  if (next <= roomMaxCount) prefs.SetCurRoomNum(next);
}

void FurnitureMgr::ClearScene() {
  GamePrefs& prefs = GamePrefs::Instance();
  for (auto* it : allItems) {
    // The store is reset before Init, which reads it back and repaints the piece white with its
    // marker visible.
    prefs.FurnitureItemIndex(curRoomNum, it->id, true, 0);
    prefs.FurnitureItemIsSetColor(curRoomNum, it->id, true, false);
    it->Init();
  }
  prefs.FurnitureRoomIsFinish(curRoomNum, true, false);
  PD_IsEnd();
}

void FurnitureMgr::SetAllColor(int index) {
  // BackColor is false because a piece not coloured before would otherwise be painted white.
  for (auto* it : allItems) it->SetIndexColor(index, true, false);
  PD_IsEnd();
}

// The finished flag outranks the colours: a finished room offers redecorating. all_of is true for
// an empty list, so a room without pieces counts as coloured.
void FurnitureMgr::PD_IsEnd() {
  const bool allColoured = std::all_of(allItems.begin(), allItems.end(), [](FurnitureItem* i) { return i->IsSetColor(); });
  if (GamePrefs::Instance().FurnitureRoomIsFinish(curRoomNum)) {
    ShowRedecorateBt();
  } else {
    ShowFinishBt(allColoured);
  }
}

// Clearing first leaves one piece outlined at a time; a null item just removes the outline.
void FurnitureMgr::ClickFurnitureItem(FurnitureItem* item) {
  ClearMask();
  if (!item) return;
  auto place = [](SpriteMask* mask, SpriteRenderer* src) {
    mask->sprite = src->sprite;
    mask->pixelsPerUnit = src->pixelsPerUnit;
    mask->sortingLayer = src->sortingLayer;
    mask->sortingOrder = src->sortingOrder;
    RectTransform& t = mask->gameObject()->transform();
    const RectTransform& from = src->gameObject()->transform();
    // The mask joins the sprite's parent first, so the position, scale and rotation copied next
    // mean the same for both.
    mask->gameObject()->SetParent(src->gameObject()->parent(), false);
    t.anchoredPosition = from.anchoredPosition;
    t.localScale = from.localScale;
    t.localRotation = from.localRotation;
    t.z = from.z + kMaskDepth;
  };
  if (spriteMask && item->GetSprite()) {
    place(spriteMask, item->GetSprite());
    spriteMask->gameObject()->SetActive(true);
  }
  // Markers stay hidden while a piece is selected; ClearFurnitureItem brings them back.
  for (auto* it : allItems) it->ShowPoint(false);
  for (SpriteRenderer* part : item->GetStuffItems()) {
    GameObject* o = GameObject::Create("SpriteMask", part->gameObject()->parent());
    auto* m = o->AddComponent<SpriteMask>();
    // Masks for parts are made per selection and take their look from the shared one.
    if (spriteMask) {
      m->color = spriteMask->color;
      m->glowScale = spriteMask->glowScale;
    }
    place(m, part);
    spriteMaskLists.emplace_back(o);
  }
}

void FurnitureMgr::ClearMask() {
  if (spriteMask) {
    spriteMask->gameObject()->SetActive(false);
    // place() hung the shared mask inside the room. Back under the manager, it no longer goes when
    // the room is destroyed.
    spriteMask->gameObject()->SetParent(gameObject(), false);
  }
  for (auto& r : spriteMaskLists)
    if (GameObject* o = r.Get()) GameObject::Destroy(o);
  spriteMaskLists.clear();
}

void FurnitureMgr::ClearFurnitureItem() {
  ClearMask();
  for (auto* it : allItems) it->ShowPoint(true);
  PD_IsEnd();
}

// True when the palettes cover at least one uncoloured piece; 3 palettes are enough for a cost of
// 3. It reads the store and the table, so no room need be loaded.
bool FurnitureMgr::PDRedPoint() {
  GamePrefs& prefs = GamePrefs::Instance();
  const int room = prefs.CurRoomNum();
  const int palettes = prefs.PaletteCount();
  for (const DecorateStuffCfg* c : ConfigMgr::Instance().GetAllConfig<DecorateStuffCfg>()) {
    if (c->room != room) continue;  // only the room the mode opens on can be coloured now
    if (!prefs.FurnitureItemIsSetColor(room, c->stuff) && palettes >= c->cost) return true;
  }
  return false;
}

// Finds a screen point where a tap would reach this piece, or nothing if other objects or widgets
// cover every point tried.
std::optional<Vec2> FurnitureMgr::TapPoint(const FurnitureItem& item) {
  const SpriteRenderer* sr = item.GetSprite();
  Camera* camera = CameraMgr::Instance() ? CameraMgr::Instance()->GetCamera() : nullptr;
  if (!sr || !camera) return std::nullopt;
  const Rect b = sr->worldBounds();
  constexpr int kSteps = 12;
  // Centre first, then a widening grid: the piece's middle is the natural place to tap.
  for (int ring = 0; ring <= kSteps / 2; ++ring) {
    for (int ix = -ring; ix <= ring; ++ix) {
      for (int iy = -ring; iy <= ring; ++iy) {
        // Keeps only the rim of the square, as inner points were tried by smaller rings: ring 2
        // tests 16 of its 25 points.
        if (std::max(std::abs(ix), std::abs(iy)) != ring) continue;
        // Steps are twelfths of the bounds from the centre, so ring 6 lies on the edge: 0.5 + 6 /
        // 12 = 1.
        const float wx = b.x + b.w * (0.5f + static_cast<float>(ix) / kSteps);
        const float wy = b.y + b.h * (0.5f + static_cast<float>(iy) / kSteps);
        const Vec3 sp = camera->WorldToScreenPoint({wx, wy, 0});
        const Vec2 p{sp.x, sp.y};
        GameObject* hit = WorldObjectUnderPoint(p);
        if (!hit || !Util::IsPointerOverWidget(p).empty()) continue;
        // A direct child counts as well, since FurnitureItemChild hands its taps to the piece.
        if (hit == item.gameObject() || hit->parent() == item.gameObject()) return p;
      }
    }
  }
  return std::nullopt;
}

void FurnitureMgr::ShowFinishBt(bool o) {
  if (UIFurnitureMain* v = MainView()) v->ShowFinishBt(o);
}

void FurnitureMgr::ShowRedecorateBt() {
  if (UIFurnitureMain* v = MainView()) v->ShowRedecorateBt();
}

}  // namespace tt::decorate
