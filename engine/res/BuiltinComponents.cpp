// Layout factories of the engine's own components (the fields are listed in LAYOUT.md).
#include <mutex>

#include "engine/res/LayoutBuilder.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "engine/physics/Physics.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/WorldInput.h"

namespace tt {
namespace {

using Json = nlohmann::json;
using namespace tt::ui;

// Reads the fields Image and Text have in common. The && chain stops at the first bad field, so
// the false belongs to the first error met and the fields after it are left unread.
bool GraphicFields(Graphic& g, const Json& j, LayoutContext& c) {
  return c.ColorValue(j, "color", g.color) && c.Bool(j, "raycastTarget", g.raycastTarget) && c.Bool(j, "grey", g.grey);
}

// Reads what Button, Toggle and Slider share. The plain values are stored at once, while
// targetGraphic names another component, so it goes through ComponentRef with a setter that stores
// the pointer.
bool SelectableFields(GameObject& o, Selectable& s, const Json& j, LayoutContext& c) {
  return c.Bool(j, "interactable", s.interactable) &&
         c.Enum(j, "transition", s.transition, {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}}) &&
         c.ColorValue(j, "normalColor", s.normalColor) && c.ColorValue(j, "pressedColor", s.pressedColor) &&
         c.ColorValue(j, "disabledColor", s.disabledColor) &&
         c.ComponentRef<Graphic>(o, j, "targetGraphic", [&s](Graphic* g) { s.targetGraphic = g; }, "Graphic");
}

// A macro because the names are spliced into the braced key list of a factory, in front of its own
// keys. It has to name the same fields SelectableFields reads.
#define SELECTABLE_KEYS "interactable", "transition", "normalColor", "pressedColor", "disabledColor", "targetGraphic"

// Used for the alignment of a text and for childAlignment in the layout groups, so both take the
// same nine names.
const std::initializer_list<std::pair<const char*, TextAnchor>> kAnchors = {
    {"UpperLeft", TextAnchor::UpperLeft},   {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},   {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
};

// Accepts no padding at all (p keeps its default), one number for all four sides, or an array of
// exactly four. The order is left, right, top, bottom: [10, 20, 5, 0] gives 10 on the left and 20
// on the right, and a plain 8 gives 8 all round.
bool PaddingField(const Json& j, LayoutContext& c, Padding& p) {
  auto it = j.find("padding");
  if (it == j.end()) return true;
  if (it->is_number()) {
    float v = it->get<float>();
    p = {v, v, v, v};
    return true;
  }
  if (!it->is_array() || it->size() != 4) return c.Fail("field 'padding': expected [left, right, top, bottom]");
  // Collected here first, so p is not left half changed when a later element turns out not to be a
  // number.
  float v[4];
  for (int i = 0; i < 4; ++i) {
    if (!(*it)[i].is_number()) return c.Fail("field 'padding': expected [left, right, top, bottom]");
    v[i] = (*it)[i].get<float>();
  }
  p = {v[0], v[1], v[2], v[3]};
  return true;
}

// ---- Animator

bool ReadNumbers(const Json& v, int dims, float out[4]) {
  // Fills the first dims elements of out and leaves the rest alone. A wrong type or array length
  // gives false without a message; the callers add one that names the field. With dims 1 only a
  // bare number will do, so [5] is refused.
  if (dims == 1) {
    if (!v.is_number()) return false;
    out[0] = v.get<float>();
    return true;
  }
  // Applies to any two-number value, not just a scale: a move to 50 gives (50, 50).
  if (dims == 2 && v.is_number()) {  // a uniform scale
    out[0] = out[1] = v.get<float>();
    return true;
  }
  if (!v.is_array() || static_cast<int>(v.size()) != dims) return false;
  for (int i = 0; i < dims; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

// Reads one end of a tween, "to" or "from", into out: r, g, b, a for a colour, one number for
// rotate, fade and fill, two for the other kinds. The key must be present, because the iterator is
// used without a check; ParseState makes sure of that with contains().
bool StepValue(const Json& s, const char* key, AnimStep::Kind kind, float out[4], LayoutContext& c) {
  auto it = s.find(key);
  if (kind == AnimStep::Kind::Color) {
    Color col;
    if (!c.ColorValue(s, key, col)) return false;
    out[0] = col.r;
    out[1] = col.g;
    out[2] = col.b;
    out[3] = col.a;
    return true;
  }
  int dims = (kind == AnimStep::Kind::Rotate || kind == AnimStep::Kind::Fade || kind == AnimStep::Kind::Fill) ? 1 : 2;
  if (!ReadNumbers(*it, dims, out))
    return c.Fail(std::string("field '") + key + "': expected " + (dims == 1 ? "a number" : "[x, y]"));
  return true;
}

// Turns one named state into a list of steps, each with its start time worked out from the steps
// before it. On an error it returns false at once with the steps read so far still in st;
// AnimatorFactory then throws that st away.
bool ParseState(const std::string& name, const Json& js, AnimState& st, LayoutContext& c) {
  st.name = name;
  // A state is either a bare array of steps or an object holding "steps" and perhaps "loop". This
  // points at the array in both forms without copying it; the bare form leaves loop at its
  // default.
  const Json* steps = &js;
  if (js.is_object()) {
    if (!c.Fields(js, {"loop", "steps"})) return false;
    if (!c.Bool(js, "loop", st.loop)) return false;
    auto it = js.find("steps");
    if (it == js.end()) return c.Fail("state '" + name + "': no \"steps\"");
    steps = &*it;
  }
  if (!steps->is_array()) return c.Fail("state '" + name + "': \"steps\" must be an array");
  // Both are times from the start of the state: end is the latest finish among the steps so far,
  // prevStart the start of the step just read.
  float end = 0, prevStart = 0;
  // Both spellings of colour give the same kind. A new kind needs an entry here and, unless it is
  // a tween with "to", a case in the switch below; StepValue decides how many numbers it takes,
  // and AnimatorFactory which component its target must have.
  static const std::initializer_list<std::pair<const char*, AnimStep::Kind>> kinds = {
      {"move", AnimStep::Kind::Move},   {"anchorPos", AnimStep::Kind::AnchorPos}, {"scale", AnimStep::Kind::Scale},
      {"rotate", AnimStep::Kind::Rotate}, {"size", AnimStep::Kind::Size},        {"fade", AnimStep::Kind::Fade},
      {"color", AnimStep::Kind::Color}, {"colour", AnimStep::Kind::Color}, {"fill", AnimStep::Kind::Fill},          {"punch", AnimStep::Kind::Punch},
      {"delay", AnimStep::Kind::Delay}, {"setActive", AnimStep::Kind::SetActive},
  };
  for (const Json& s : *steps) {
    if (!s.is_object()) return c.Fail("state '" + name + "': a step is not an object");
    // One key list serves all kinds, so a step may carry a key its kind does not read: a delay
    // with a "to" passes and the value is ignored.
    if (!c.Fields(s, {"kind", "target", "duration", "ease", "at", "join", "from", "to", "relative", "property",
                      "vibrato", "elasticity", "value"}))
      return false;
    AnimStep step;
    // Asked for explicitly, as the step would otherwise go on with the default kind of AnimStep.
    if (!s.contains("kind")) return c.Fail("state '" + name + "': a step has no \"kind\"");
    if (!c.Enum(s, "kind", step.kind, kinds) || !c.String(s, "target", step.target) ||
        !c.Float(s, "duration", step.duration) || !c.Bool(s, "relative", step.relative))
      return false;
    if (step.duration < 0) return c.Fail("state '" + name + "': negative duration");
    // An ease that is not a string ends in the same error as an unknown name, and dump() shows the
    // value as JSON, quotes included.
    if (auto e = s.find("ease"); e != s.end()) {
      std::optional<Ease> ease = e->is_string() ? EaseFromName(e->get<std::string>()) : std::nullopt;
      if (!ease) return c.Fail("state '" + name + "': unknown ease " + e->dump());
      step.ease = *ease;
    }
    bool join = false;
    if (!c.Bool(s, "join", join)) return false;
    float at = -1;
    if (!c.Float(s, "at", at)) return false;
    // "at" wins over "join"; with neither, the step starts when all earlier ones have ended. If
    // the first step runs from 0 to 0.3 and a joined second from 0 to 0.5, a plain third starts at
    // 0.5, not at 0.3.
    step.start = s.contains("at") ? at : join ? prevStart : end;
    // Catches a negative "at" from the JSON. The -1 that at begins with never gets this far,
    // because the line above looks for the key itself.
    if (step.start < 0) return c.Fail("state '" + name + "': negative start time");
    switch (step.kind) {
      // A delay has no value to read, but it is still added as a step and moves end on, which is
      // what makes the next plain step wait.
      case AnimStep::Kind::Delay: break;
      case AnimStep::Kind::SetActive:
        if (!s.contains("value")) return c.Fail("state '" + name + "': setActive needs \"value\"");
        if (!c.Bool(s, "value", step.active)) return false;
        break;
      case AnimStep::Kind::Punch: {
        static const std::initializer_list<std::pair<const char*, AnimStep::PunchOf>> props = {
            {"scale", AnimStep::PunchOf::Scale}, {"position", AnimStep::PunchOf::Position},
            {"rotation", AnimStep::PunchOf::Rotation}};
        if (!c.Enum(s, "property", step.punchOf, props) || !c.Int(s, "vibrato", step.vibrato) ||
            !c.Float(s, "elasticity", step.elasticity))
          return false;
        if (!s.contains("to")) return c.Fail("state '" + name + "': punch needs \"to\" (the punch)");
        // A punch of the rotation is one number; scale and position take [x, y] or one number for
        // both, so 0.2 means (0.2, 0.2).
        int dims = step.punchOf == AnimStep::PunchOf::Rotation ? 1 : 2;
        if (!ReadNumbers(s["to"], dims, step.to))
          return c.Fail(std::string("field 'to': expected ") + (dims == 1 ? "a number" : "[x, y]"));
        // A punch without an ease of its own runs linearly, whatever default AnimStep has for the
        // other kinds.
        if (!s.contains("ease")) step.ease = Ease::Linear;
        break;
      }
      default:
        // The ordinary tweens: the end value is required, the start value optional. hasFrom
        // records that a start was given, since the numbers alone cannot tell a start of 0 from
        // none.
        if (!s.contains("to")) return c.Fail("state '" + name + "': step needs \"to\"");
        if (!StepValue(s, "to", step.kind, step.to, c)) return false;
        if (s.contains("from")) {
          if (!StepValue(s, "from", step.kind, step.from, c)) return false;
          step.hasFrom = true;
        }
    }
    // A step that joins next starts with this one, even if this one was itself joined or placed by
    // "at".
    prevStart = step.start;
    // The max keeps a short joined step from pulling the end back: after a step ending at 0.5, one
    // ending at 0.2 leaves it at 0.5.
    end = std::max(end, step.end());
    st.steps.push_back(std::move(step));
  }
  return true;
}

// Works in two parts. The JSON is read and checked at once; the targets of the steps are checked
// in a callback left with AfterBuild, because a step may name an object that is built after this
// component.
bool AnimatorFactory(GameObject& o, const Json& j, LayoutContext& c) {
  if (!c.Fields(j, {"states", "defaultState", "speed", "unscaledTime"})) return false;
  auto* a = o.AddComponent<Animator>();
  if (!c.String(j, "defaultState", a->defaultState) || !c.Float(j, "speed", a->speed) ||
      !c.Bool(j, "unscaledTime", a->unscaledTime))
    return false;
  if (auto it = j.find("states"); it != j.end()) {
    if (!it->is_object()) return c.Fail("field 'states': expected an object of named states");
    // The keys are the state names. nlohmann::json keeps object keys sorted, so the states are
    // stored in order of name and not in the order of the file.
    for (auto s = it->begin(); s != it->end(); ++s) {
      AnimState st;
      if (!ParseState(s.key(), s.value(), st, c)) return false;
      a->states.push_back(std::move(st));
    }
  }
  // Has to follow the loop above, as HasState looks among the states it added. An empty name is
  // allowed and not looked up.
  if (!a->defaultState.empty() && !a->HasState(a->defaultState))
    return c.Fail("defaultState '" + a->defaultState + "' is not a state");
  // A Ref instead of the raw pointer: the animator may be gone when the callback runs, and then
  // Get() gives null and there is nothing left to check.
  Ref<Animator> ref(a);
  // The context is captured by reference for its Fail, so it must still be alive when the callback
  // runs.
  c.AfterBuild([ref, &c]() {
    Animator* an = ref.Get();
    if (!an) return true;
    for (auto& st : an->states)
      for (auto& step : st.steps) {
        // An empty target means the animator's own object; any other name is searched for from
        // there. The object found is only checked, not stored in the step.
        GameObject* t = step.target.empty() ? an->gameObject() : an->gameObject()->Find(step.target);
        if (!t) return c.Fail("state '" + st.name + "': no object '" + step.target + "'");
        bool ok = true;
        const char* need = "";
        // A fade passes with either a CanvasGroup or a Graphic, while colour and fill need one
        // particular component. For the remaining kinds it is enough that the object exists.
        switch (step.kind) {
          case AnimStep::Kind::Fade:
            ok = t->GetComponent<CanvasGroup>() || t->GetComponent<Graphic>();
            need = "a CanvasGroup or Graphic";
            break;
          case AnimStep::Kind::Color: ok = t->GetComponent<Graphic>(); need = "a Graphic"; break;
          case AnimStep::Kind::Fill: ok = t->GetComponent<ui::Image>(); need = "an Image"; break;
          default: break;
        }
        if (!ok) return c.Fail("state '" + st.name + "': '" + t->name() + "' has no " + need);
      }
    return true;
  });
  return true;
}

}  // namespace

// Has external linkage, so other sources can fill a Text by the same rules. It does not look for
// unknown keys: the caller does that with Fields first, as the "Text" factory does, and can allow
// keys of its own there.
bool LayoutTextFields(ui::Text& text, const nlohmann::json& j, LayoutContext& c) {
  Text* x = &text;
  std::string value;
  if (!GraphicFields(*x, j, c) || !c.String(j, "text", value) || !c.Float(j, "fontSize", x->fontSize) ||
      !c.Enum(j, "fontStyle", x->fontStyle, {{"Bold", FontWeight::Bold}, {"Regular", FontWeight::Regular}}) ||
      !c.Enum(j, "alignment", x->alignment, kAnchors) ||
      !c.Enum(j, "horizontalOverflow", x->horizontalOverflow,
              {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}}) ||
      !c.Enum(j, "verticalOverflow", x->verticalOverflow,
              {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}}) ||
      !c.Float(j, "lineSpacing", x->lineSpacing) || !c.Bool(j, "richText", x->supportRichText) ||
      !c.Bool(j, "bestFit", x->bestFit) || !c.Float(j, "minSize", x->minSize) || !c.Float(j, "maxSize", x->maxSize))
    return false;
  if (x->fontSize <= 0) return c.Fail("field 'fontSize': must be positive");
  // Without a "text" key this sets an empty string, replacing whatever the Text held before.
  x->SetText(std::move(value));
  return true;
}

namespace {

// ---- world objects

bool WorldRendererFields(WorldRenderer& r, const Json& j, LayoutContext& c) {
  // Reads what SpriteRenderer and SpriteMask share; the fields only one of them has are read by
  // its factory afterwards.
  if (!c.SpriteValue(j, "sprite", r.sprite) || !c.Int(j, "sortingLayer", r.sortingLayer) ||
      !c.Int(j, "sortingOrder", r.sortingOrder) || !c.Float(j, "pixelsPerUnit", r.pixelsPerUnit))
    return false;
  // Written as a negated comparison so that NaN is refused too, which a test for <= 0 would let
  // through.
  if (!(r.pixelsPerUnit > 0)) return c.Fail("field 'pixelsPerUnit': must be above 0");
  return true;
}

// Spliced into the key lists like SELECTABLE_KEYS, and tied in the same way to what
// WorldRendererFields reads.
#define WORLD_RENDERER_KEYS "sprite", "sortingLayer", "sortingOrder", "pixelsPerUnit"

// Registers the camera, sprite and collider components. A factory that adds its component before
// reading the fields leaves it on the object, partly filled, when a field is bad; the false it
// returns is the only sign of that.
void RegisterWorldComponents() {
  RegisterLayoutFactoryRaw("Camera", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"orthographicSize", "depth", "clear", "clearColor", "cullingMask", "viewport"})) return false;
    auto* cam = o.AddComponent<Camera>();
    if (!c.Float(j, "orthographicSize", cam->orthographicSize) || !c.Float(j, "depth", cam->depth) ||
        !c.Bool(j, "clear", cam->clear) || !c.ColorValue(j, "clearColor", cam->clearColor))
      return false;
    if (!(cam->orthographicSize > 0)) return c.Fail("field 'orthographicSize': must be above 0");
    // Read as 64 bits so that a mask with the top bit set fits: 4294967295 is accepted and sets
    // all 32 bits, while -1 and 4294967296 are refused before the cast could wrap them.
    if (auto m = j.find("cullingMask"); m != j.end()) {
      if (!m->is_number_integer() || m->get<int64_t>() < 0 || m->get<int64_t>() > 0xFFFFFFFFll)
        return c.Fail("field 'cullingMask': expected a whole number of layer bits");
      cam->cullingMask = static_cast<uint32_t>(m->get<int64_t>());
    }
    if (auto v = j.find("viewport"); v != j.end()) {
      // The size is tested before an element is touched, and the loop ends at the first one that
      // is not a number, so the reads below cannot throw on a wrong type.
      bool ok = v->is_array() && v->size() == 4;
      for (std::size_t i = 0; ok && i < 4; ++i) ok = (*v)[i].is_number();
      if (!ok) return c.Fail("field 'viewport': expected [x, y, w, h]");
      cam->viewport = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
      if (!(cam->viewport.w > 0) || !(cam->viewport.h > 0)) return c.Fail("field 'viewport': empty");
    }
    return true;
  });
  RegisterLayoutFactoryRaw("SpriteRenderer", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {WORLD_RENDERER_KEYS, "color", "flipX", "flipY"})) return false;
    auto* r = o.AddComponent<SpriteRenderer>();
    return WorldRendererFields(*r, j, c) && c.ColorValue(j, "color", r->color) && c.Bool(j, "flipX", r->flipX) &&
           c.Bool(j, "flipY", r->flipY);
  });
  // Takes the same fields as SpriteRenderer, with glowScale in place of the two flips.
  RegisterLayoutFactoryRaw("SpriteMask", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {WORLD_RENDERER_KEYS, "color", "glowScale"})) return false;
    auto* r = o.AddComponent<SpriteMask>();
    return WorldRendererFields(*r, j, c) && c.ColorValue(j, "color", r->color) && c.Float(j, "glowScale", r->glowScale);
  });
  RegisterLayoutFactoryRaw("BoxCollider2D", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"size", "offset", "overlap"})) return false;
    // Read into locals, so bad JSON fails before a collider is added. They are assigned even when
    // the keys are missing, so a box from a layout is 1 by 1 with no offset whatever defaults
    // BoxCollider2D has.
    bool overlap = false;
    Vec2 size{1, 1}, offset{0, 0};
    if (!c.Vec(j, "size", size) || !c.Vec(j, "offset", offset) || !c.Bool(j, "overlap", overlap)) return false;
    auto* b = o.AddComponent<BoxCollider2D>();
    b->SetOverlapDetection(overlap);
    b->size = size;
    b->offset = offset;
    return true;
  });
  RegisterLayoutFactoryRaw("PolygonCollider2D", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"points", "offset"})) return false;
    auto pts = j.find("points");
    if (pts == j.end() || !pts->is_array() || pts->size() < 3)
      return c.Fail("field 'points': expected an array of at least 3 [x, y]");
    // Gathered and checked point by point before the collider is added, so a bad point leaves the
    // object without one. At least three are asked for, since fewer enclose no area.
    std::vector<Vec2> points;
    for (const Json& p : *pts) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        return c.Fail("field 'points': expected an array of at least 3 [x, y]");
      points.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    auto* pc = o.AddComponent<PolygonCollider2D>();
    pc->points = std::move(points);
    return c.Vec(j, "offset", pc->offset);
  });
}

// Ties the component names used in layout JSON to the functions that add and fill them. The
// strings are part of the layout format: renaming one here breaks the layouts that use it, and so
// does dropping a key from a list.
void RegisterAll() {
  RegisterLayoutFactoryRaw("Canvas", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"sortingOrder", "overrideSorting"})) return false;
    auto* x = o.AddComponent<Canvas>();
    return c.Int(j, "sortingOrder", x->sortingOrder) && c.Bool(j, "overrideSorting", x->overrideSorting);
  });
  RegisterLayoutFactoryRaw("CanvasGroup", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"})) return false;
    auto* x = o.AddComponent<CanvasGroup>();
    return c.Float(j, "alpha", x->alpha) && c.Bool(j, "interactable", x->interactable) &&
           c.Bool(j, "blocksRaycasts", x->blocksRaycasts) && c.Bool(j, "ignoreParentGroups", x->ignoreParentGroups);
  });
  RegisterLayoutFactoryRaw("RectMask2D", [](GameObject& o, const Json& j, LayoutContext& c) {
    // The mask has no settings, so the list of allowed keys is empty.
    if (!c.Fields(j, {})) return false;
    o.AddComponent<RectMask2D>();
    return true;
  });
  RegisterLayoutFactoryRaw("Image", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"color", "raycastTarget", "grey", "sprite", "imageType", "preserveAspect", "fillCenter",
                      "fillMethod", "fillOrigin", "fillAmount", "fillClockwise", "nativeSize"}))
      return false;
    // Qualified because tt::Image, the pixel image of the renderer, is visible here as well and
    // the bare name would be ambiguous.
    auto* x = o.AddComponent<ui::Image>();
    bool native = false;
    if (!GraphicFields(*x, j, c) || !c.SpriteValue(j, "sprite", x->sprite) ||
        !c.Enum(j, "imageType", x->type,
                {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}}) ||
        !c.Bool(j, "preserveAspect", x->preserveAspect) || !c.Bool(j, "fillCenter", x->fillCenter) ||
        !c.Enum(j, "fillMethod", x->fillMethod,
                {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
                 {"Radial360", FillMethod::Radial360}}) ||
        !c.Float(j, "fillAmount", x->fillAmount) || !c.Bool(j, "fillClockwise", x->fillClockwise) ||
        !c.Bool(j, "nativeSize", native))
      return false;
    // Handled after fillMethod is known, because a name's number depends on it: "Left" is 0 for a
    // horizontal fill but 3 for a radial one, and "Top" is 1 for a vertical fill but 2 for a
    // radial one.
    if (auto it = j.find("fillOrigin"); it != j.end()) {
      if (it->is_number_integer()) {
        x->fillOrigin = it->get<int>();
      } else if (it->is_string()) {
        static const std::pair<const char*, int> names[] = {{"Left", 0}, {"Right", 1}, {"Bottom", 0}, {"Top", 1}};
        static const std::pair<const char*, int> radial[] = {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}};
        const std::string& v = it->get_ref<const std::string&>();
        bool found = false;
        for (auto& [n, val] : x->fillMethod == FillMethod::Radial360 ? radial : names)
          if (v == n) {
            x->fillOrigin = val;
            found = true;
          }
        if (!found) return c.Fail("field 'fillOrigin': unknown value '" + v + "'");
      } else {
        return c.Fail("field 'fillOrigin': expected a name or a whole number");
      }
      // The names above are always in range; this is for plain numbers, which may be 0 to 3 for a
      // radial fill and 0 or 1 for the other two methods.
      int max = x->fillMethod == FillMethod::Radial360 ? 3 : 1;
      if (x->fillOrigin < 0 || x->fillOrigin > max) return c.Fail("field 'fillOrigin': out of range");
    }
    // Done last, when the sprite it takes the size from is in place.
    if (native) x->SetNativeSize();
    return true;
  });
  RegisterLayoutFactoryRaw("Text", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"color", "raycastTarget", "grey", "text", "fontSize", "fontStyle", "alignment",
                      "horizontalOverflow", "verticalOverflow", "lineSpacing", "richText", "bestFit", "minSize",
                      "maxSize"}))
      return false;
    return LayoutTextFields(*o.AddComponent<Text>(), j, c);
  });
  // One reader for Outline and Shadow, which have the same two fields. The component is created as
  // the argument x, so it is already on the object when the keys are checked.
  auto effect = [](auto* x, const Json& j, LayoutContext& c) {
    return c.Fields(j, {"effectColor", "effectDistance"}) && c.ColorValue(j, "effectColor", x->effectColor) &&
           c.Vec(j, "effectDistance", x->effectDistance);
  };
  // Captured by copy: the factory is called after RegisterAll has returned, when a reference to
  // the local lambda would dangle.
  RegisterLayoutFactoryRaw("Outline", [effect](GameObject& o, const Json& j, LayoutContext& c) {
    return effect(o.AddComponent<Outline>(), j, c);
  });
  RegisterLayoutFactoryRaw("Shadow", [effect](GameObject& o, const Json& j, LayoutContext& c) {
    return effect(o.AddComponent<Shadow>(), j, c);
  });
  RegisterLayoutFactoryRaw("Button", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {SELECTABLE_KEYS})) return false;
    return SelectableFields(o, *o.AddComponent<Button>(), j, c);
  });
  RegisterLayoutFactoryRaw("Toggle", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {SELECTABLE_KEYS, "isOn", "graphic", "group"})) return false;
    auto* x = o.AddComponent<Toggle>();
    bool on = false;
    if (!SelectableFields(o, *x, j, c) || !c.Bool(j, "isOn", on)) return false;
    // Comes before the setters below, so the graphic and the group are attached to a toggle that
    // already has its state.
    x->SetIsOn(on, false);
    // The setters hold a Ref because they may be called after the toggle is gone; they then do
    // nothing.
    Ref<Toggle> ref(x);
    return c.ComponentRef<Graphic>(o, j, "graphic",
                                   [ref](Graphic* g) {
                                     if (Toggle* t = ref.Get()) t->SetGraphic(g);
                                   },
                                   "Graphic") &&
           c.ComponentRef<ToggleGroup>(o, j, "group",
                                       [ref](ToggleGroup* g) {
                                         if (Toggle* t = ref.Get()) t->SetGroup(g);
                                       },
                                       "ToggleGroup");
  });
  RegisterLayoutFactoryRaw("ToggleGroup", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"allowSwitchOff"})) return false;
    return c.Bool(j, "allowSwitchOff", o.AddComponent<ToggleGroup>()->allowSwitchOff);
  });
  RegisterLayoutFactoryRaw("Slider", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {SELECTABLE_KEYS, "minValue", "maxValue", "wholeNumbers", "value", "direction", "fillRect",
                      "handleRect"}))
      return false;
    auto* x = o.AddComponent<Slider>();
    // Kept in a local and copied into the callback below, as it cannot be placed before the range
    // and both rects are set. It is 0 when the JSON gives none.
    float value = 0;
    if (!SelectableFields(o, *x, j, c) || !c.Float(j, "minValue", x->minValue) || !c.Float(j, "maxValue", x->maxValue) ||
        !c.Bool(j, "wholeNumbers", x->wholeNumbers) || !c.Float(j, "value", value) ||
        !c.Enum(j, "direction", x->direction,
                {{"LeftToRight", SliderDirection::LeftToRight}, {"RightToLeft", SliderDirection::RightToLeft},
                 {"BottomToTop", SliderDirection::BottomToTop}, {"TopToBottom", SliderDirection::TopToBottom}}))
      return false;
    Ref<Slider> ref(x);
    // The result is stored instead of returned so that the callback setting the value is
    // registered after both references. If fillRect fails, handleRect is skipped, but the callback
    // is registered all the same.
    bool ok = c.Reference(o, j, "fillRect", [ref](GameObject* g) {
      if (Slider* s = ref.Get()) s->fillRect = g;
      return true;
    }) && c.Reference(o, j, "handleRect", [ref](GameObject* g) {
      if (Slider* s = ref.Get()) s->handleRect = g;
      return true;
    });
    // Placed once fill and handle are known.
    c.AfterBuild([ref, value]() {
      if (Slider* s = ref.Get()) s->SetValue(value, false);
      return true;
    });
    return ok;
  });
  RegisterLayoutFactoryRaw("ScrollRect", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"content", "viewport", "horizontal", "vertical", "movementType", "elasticity", "inertia",
                      "decelerationRate"}))
      return false;
    auto* x = o.AddComponent<ScrollRect>();
    Ref<ScrollRect> ref(x);
    // The switches and rates are stored directly; content and viewport are other objects, so they
    // are bound through Reference, with a Ref in case the scroll rect has gone by then.
    return c.Bool(j, "horizontal", x->horizontal) && c.Bool(j, "vertical", x->vertical) &&
           c.Enum(j, "movementType", x->movementType,
                  {{"Unrestricted", MovementType::Unrestricted}, {"Elastic", MovementType::Elastic},
                   {"Clamped", MovementType::Clamped}}) &&
           c.Float(j, "elasticity", x->elasticity) && c.Bool(j, "inertia", x->inertia) &&
           c.Float(j, "decelerationRate", x->decelerationRate) &&
           c.Reference(o, j, "content",
                       [ref](GameObject* g) {
                         if (ScrollRect* s = ref.Get()) s->content = g;
                         return true;
                       }) &&
           c.Reference(o, j, "viewport", [ref](GameObject* g) {
             if (ScrollRect* s = ref.Get()) s->viewport = g;
             return true;
           });
  });
  RegisterLayoutFactoryRaw("GridLayoutGroup", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"padding", "childAlignment", "cellSize", "spacing", "startCorner", "startAxis", "constraint",
                      "constraintCount"}))
      return false;
    auto* x = o.AddComponent<GridLayoutGroup>();
    // Spacing is a pair here, one number for each direction, while the vertical and horizontal
    // groups take a single number.
    return PaddingField(j, c, x->padding) && c.Enum(j, "childAlignment", x->childAlignment, kAnchors) &&
           c.Vec(j, "cellSize", x->cellSize) && c.Vec(j, "spacing", x->spacing) &&
           c.Enum(j, "startCorner", x->startCorner,
                  {{"UpperLeft", GridCorner::UpperLeft}, {"UpperRight", GridCorner::UpperRight},
                   {"LowerLeft", GridCorner::LowerLeft}, {"LowerRight", GridCorner::LowerRight}}) &&
           c.Enum(j, "startAxis", x->startAxis, {{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}}) &&
           c.Enum(j, "constraint", x->constraint,
                  {{"Flexible", GridConstraint::Flexible}, {"FixedColumnCount", GridConstraint::FixedColumnCount},
                   {"FixedRowCount", GridConstraint::FixedRowCount}}) &&
           c.Int(j, "constraintCount", x->constraintCount);
  });
  // One reader for the vertical and horizontal groups, which take identical fields. Like effect
  // above, it is captured by copy in the factories.
  auto linear = [](auto* x, const Json& j, LayoutContext& c) {
    return c.Fields(j, {"padding", "childAlignment", "spacing", "childControlWidth", "childControlHeight"}) &&
           PaddingField(j, c, x->padding) && c.Enum(j, "childAlignment", x->childAlignment, kAnchors) &&
           c.Float(j, "spacing", x->spacing) && c.Bool(j, "childControlWidth", x->childControlWidth) &&
           c.Bool(j, "childControlHeight", x->childControlHeight);
  };
  RegisterLayoutFactoryRaw("VerticalLayoutGroup", [linear](GameObject& o, const Json& j, LayoutContext& c) {
    return linear(o.AddComponent<VerticalLayoutGroup>(), j, c);
  });
  RegisterLayoutFactoryRaw("HorizontalLayoutGroup", [linear](GameObject& o, const Json& j, LayoutContext& c) {
    return linear(o.AddComponent<HorizontalLayoutGroup>(), j, c);
  });
  RegisterLayoutFactoryRaw("ContentSizeFitter", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"horizontalFit", "verticalFit"})) return false;
    auto* x = o.AddComponent<ContentSizeFitter>();
    // One list for both directions. As a named local it keeps its array alive until both calls
    // have used it.
    std::initializer_list<std::pair<const char*, FitMode>> modes = {{"Unconstrained", FitMode::Unconstrained},
                                                                    {"PreferredSize", FitMode::PreferredSize}};
    return c.Enum(j, "horizontalFit", x->horizontalFit, modes) && c.Enum(j, "verticalFit", x->verticalFit, modes);
  });
  RegisterLayoutFactoryRaw("LayoutElement", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {"ignoreLayout", "preferredWidth", "preferredHeight"})) return false;
    auto* x = o.AddComponent<LayoutElement>();
    return c.Bool(j, "ignoreLayout", x->ignoreLayout) && c.Float(j, "preferredWidth", x->preferredWidth) &&
           c.Float(j, "preferredHeight", x->preferredHeight);
  });
  // Only adds the component: what it should react to cannot be given in the JSON.
  RegisterLayoutFactoryRaw("EventTrigger", [](GameObject& o, const Json& j, LayoutContext& c) {
    if (!c.Fields(j, {})) return false;
    o.AddComponent<EventTrigger>();
    return true;
  });
  RegisterLayoutFactoryRaw("Animator", AnimatorFactory);
  // Runs inside the same one-time call, so the world components are registered together with the
  // UI ones.
  RegisterWorldComponents();
}

}  // namespace

// May be called repeatedly and from several threads: the first call registers, a call made
// meanwhile waits for it to finish, and later ones do nothing. If RegisterAll throws, the flag
// stays unset and the next call runs it again from the start.
void RegisterBuiltinLayoutComponents() {
  static std::once_flag once;
  std::call_once(once, RegisterAll);
}

}  // namespace tt
