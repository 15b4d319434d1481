/*
 * Turns a parsed JSON layout into a tree of objects in two phases. BuildLayoutRoot opens a context
 * for a template and BuildNode walks its nodes, creating objects, applying settings and component
 * factories, and going back through BuildLayoutRoot when a node uses another template. Object
 * references and late checks are only queued on the way, because their targets may not exist yet;
 * Finish then works through both queues and has to run after the whole tree is built. All contexts
 * of a build share one error string, and a failure travels back up as false or null.
 */
#include "engine/res/LayoutLoader.h"

#include <algorithm>
#include <map>

#include "engine/log/Log.h"
#include "engine/res/LayoutBuilder.h"
#include "engine/res/Resources.h"
#include "engine/text/Strings.h"

namespace tt {
namespace {

using Json = nlohmann::json;

// A function-local static is built on first use, so registration works even during static
// initialisation of other files. The transparent std::less<> lets Find search with a string_view
// without making a string.
std::map<std::string, LayoutComponentFactory, std::less<>>& Factories() {
  static std::map<std::string, LayoutComponentFactory, std::less<>> f;
  return f;
}

// Returns -1 for a character that is no hex digit, which ColorValue relies on to reject bad
// colours.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---- registry

void LayoutComponentRegistry::Register(std::string type, LayoutComponentFactory factory) {
  // The engine's types go in first, so a factory registered here under the same name replaces the
  // engine's one instead of being overwritten by it later.
  RegisterBuiltinLayoutComponents();
  Factories()[std::move(type)] = std::move(factory);
}

// The pointer leads into the map itself. Map entries don't move when others are inserted, so it
// outlasts later registrations; registering the same type again changes the factory it points to.
const LayoutComponentFactory* LayoutComponentRegistry::Find(std::string_view type) {
  RegisterBuiltinLayoutComponents();
  auto& f = Factories();
  auto it = f.find(type);
  return it == f.end() ? nullptr : &it->second;
}

// The names come out sorted, as that is the map's order.
std::vector<std::string> LayoutComponentRegistry::Types() {
  RegisterBuiltinLayoutComponents();
  std::vector<std::string> out;
  for (auto& [k, v] : Factories()) out.push_back(k);
  return out;
}

// Unlike Register, this doesn't trigger the installation of the engine's types, so that
// installation can itself add factories through it without calling back into itself.
void RegisterLayoutFactoryRaw(std::string type, LayoutComponentFactory factory) {
  Factories()[std::move(type)] = std::move(factory);
}

// ---- context

bool LayoutContext::failed() const { return !build_.error.empty(); }

// The first error wins: later calls leave the text alone, so the root cause isn't hidden by its
// consequences. It returns false so that a reader can write `return Fail(...)`. A message reads
// "file: node path: reason", plus the place of use for an included template.
bool LayoutContext::Fail(std::string_view message) {
  if (build_.error.empty()) {
    build_.error = file_ + ": " + nodePath_ + ": " + std::string(message);
    if (!includedFrom_.empty()) build_.error += " (in template used at " + includedFrom_ + ")";
  }
  return false;
}

// The readers below share this contract: an absent key succeeds and leaves `out` untouched, so the
// caller puts the default there beforehand. A key that is present with the wrong type fails, also
// without touching `out`.
bool LayoutContext::Float(const Json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number()) return Fail(std::string("field '") + key + "': expected a number");
  out = it->get<float>();
  return true;
}

bool LayoutContext::Int(const Json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  // A number written as 3.0 is parsed as floating point and is refused here too.
  if (!it->is_number_integer()) return Fail(std::string("field '") + key + "': expected a whole number");
  out = it->get<int>();
  return true;
}

bool LayoutContext::Bool(const Json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_boolean()) return Fail(std::string("field '") + key + "': expected true or false");
  out = it->get<bool>();
  return true;
}

bool LayoutContext::String(const Json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_string()) return Fail(std::string("field '") + key + "': expected a text");
  out = it->get<std::string>();
  return true;
}

bool LayoutContext::Vec(const Json& j, const char* key, Vec2& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  // One number fills both axes: "scale": 2 gives {2, 2}.
  if (it->is_number()) {
    float v = it->get<float>();
    out = {v, v};
    return true;
  }
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return Fail(std::string("field '") + key + "': expected [x, y]");
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

bool LayoutContext::ColorValue(const Json& j, const char* key, Color& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  std::string bad = std::string("field '") + key + "': expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]";
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    // Seven characters are '#' and three pairs, nine add the alpha pair. Checking the length first
    // also keeps an empty string away from s[0].
    if (s.size() != 7 && s.size() != 9) return Fail(bad);
    if (s[0] != '#') return Fail(bad);
    float c[4] = {1, 1, 1, 1};
    // Each pair becomes one channel from 0 to 1; without a fourth pair alpha stays 1. For
    // "#FF8000" the loop runs (7 - 1) / 2 = 3 times, and i = 1 reads s[3] and s[4], '8' and '0',
    // giving 128 / 255, about 0.5.
    for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
      int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
      if (hi < 0 || lo < 0) return Fail(bad);
      c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  // Array values are taken as they stand, neither divided by 255 nor clamped, so [1, 0.5, 0] is
  // roughly the colour "#FF8000".
  if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_number()) return Fail(bad);
      c[i] = (*it)[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return Fail(bad);
}

bool LayoutContext::SpriteValue(const Json& j, const char* key, std::shared_ptr<const Sprite>& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  // An explicit null clears the sprite, while an absent key keeps the one already in `out`.
  if (it->is_null()) {
    out.reset();
    return true;
  }
  if (!it->is_string()) return Fail(std::string("field '") + key + "': expected \"Atlas/Path:sprite\"");
  const std::string& ref = it->get_ref<const std::string&>();
  std::string atlasPath, name;
  // Splitting at the last colon leaves earlier colons in the atlas path. "UI/Common:ok" gives
  // atlas "UI/Common" and sprite "ok"; a plain "ok" is looked up in the default atlas.
  std::size_t colon = ref.rfind(':');
  if (colon == std::string::npos) {
    if (defaultAtlas_.empty())
      return Fail("sprite '" + ref + "' names no atlas and the layout has no default \"atlas\"");
    atlasPath = defaultAtlas_;
    name = ref;
  } else {
    atlasPath = ref.substr(0, colon);
    name = ref.substr(colon + 1);
  }
  std::string why;
  std::shared_ptr<Atlas> atlas = res_.LoadAtlasQuiet(atlasPath, why);
  if (!atlas) return Fail("missing atlas '" + atlasPath + "' for sprite '" + name + "' (" + why + ")");
  std::shared_ptr<const Sprite> s = atlas->Find(name);
  if (!s) return Fail("missing sprite '" + atlasPath + ":" + name + "'");
  out = std::move(s);
  return true;
}

// Refuses unknown keys, so a misspelt field is an error rather than silently ignored. "type",
// "enabled" and "comment" pass in every object, including nodes and rects. `j` must be a JSON
// object, since it.key() throws for other values; the callers in the builder check that first.
bool LayoutContext::Fields(const Json& j, std::initializer_list<const char*> allowed) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "type" || k == "enabled" || k == "comment") continue;
    if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }) == allowed.end())
      return Fail("unknown field '" + k + "'");
  }
  return true;
}

// True means the reference was queued or not given, not that the target exists: it may be a later
// sibling that isn't built yet. `set` runs in Finish, so whatever it captures must live until
// then; for an absent or null field it never runs.
bool LayoutContext::Reference(GameObject& from, const Json& j, const char* key, std::function<bool(GameObject*)> set) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) return Fail(std::string("field '") + key + "': expected an object path");
  // The node path is copied because nodePath_ moves on to other nodes before Finish. root_ is
  // copied too, so it must be set before any component factory runs.
  build_.fixups.push_back({this, nodePath_, Ref<GameObject>(&from), root_, key, it->get<std::string>(), std::move(set)});
  return true;
}

// Checks run after all references are resolved, so they can look at the fields those references
// fill.
void LayoutContext::AfterBuild(std::function<bool()> check) {
  build_.checks.push_back({this, nodePath_, std::move(check)});
}

// From "Panel/Buy", the path "../Title" climbs to Panel and then finds its child Title. An empty
// path gives `from` itself and "/" gives the root. Null means some step found nothing.
GameObject* ResolveLayoutPath(GameObject* from, GameObject* root, std::string_view path) {
  GameObject* cur = from;
  if (!path.empty() && path[0] == '/') {
    cur = root;
    path.remove_prefix(1);
  }
  while (cur && !path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Doubled and trailing slashes count for nothing, so "a//b/" equals "a/b".
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Stepping above the root fails, which keeps a reference from climbing out of its own layout
      // into whatever it was placed under.
      cur = cur == root ? nullptr : cur->parent();
      continue;
    }
    GameObject* next = nullptr;
    // Among children of the same name the first one wins.
    for (std::size_t i = 0; i < cur->childCount(); ++i)
      if (cur->GetChild(i)->name() == part) {
        next = cur->GetChild(i);
        break;
      }
    cur = next;
  }
  return cur;
}

// ---- builder

LayoutBuilder::LayoutBuilder(Resources& res) : res_(res) {}

// Queued fixups and checks keep raw pointers to contexts. Holding each one by unique_ptr keeps its
// address fixed while the vector grows.
LayoutContext& LayoutBuilder::NewContext(std::string file, std::string includedFrom, std::string defaultAtlas) {
  build_.contexts.push_back(std::unique_ptr<LayoutContext>(new LayoutContext(build_, res_)));
  LayoutContext& c = *build_.contexts.back();
  c.file_ = std::move(file);
  c.includedFrom_ = std::move(includedFrom);
  c.defaultAtlas_ = std::move(defaultAtlas);
  return c;
}

static std::string ChildPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

// Values are read straight into the transform, so keys left out keep what is there. That lets a
// node that uses a template change only part of the template's rect.
bool LayoutBuilder::ApplyRect(const Json& node, GameObject& obj, LayoutContext& ctx) {
  auto it = node.find("rect");
  if (it == node.end()) return true;
  const Json& r = *it;
  if (!r.is_object()) return ctx.Fail("field 'rect': expected an object");
  if (!ctx.Fields(r, {"anchorMin", "anchorMax", "anchor", "pivot", "pos", "size", "scale", "rotation", "stretch"}))
    return false;
  RectTransform& t = obj.transform();
  bool stretch = false;
  if (!ctx.Bool(r, "stretch", stretch)) return false;
  // The order runs from general to specific, each step overriding the one before: stretch, then
  // "anchor", then anchorMin and anchorMax. With "anchor": [0, 1] and "anchorMax": [1, 1],
  // anchorMin ends as [0, 1] and anchorMax as [1, 1].
  if (stretch) t.Stretch();
  Vec2 anchor;
  // Vec also succeeds for a missing key, so presence is tested separately; otherwise a rect
  // without "anchor" would overwrite both anchors.
  bool hasAnchor = r.contains("anchor");
  if (!ctx.Vec(r, "anchor", anchor)) return false;
  if (hasAnchor) t.anchorMin = t.anchorMax = anchor;
  return ctx.Vec(r, "anchorMin", t.anchorMin) && ctx.Vec(r, "anchorMax", t.anchorMax) && ctx.Vec(r, "pivot", t.pivot) &&
         ctx.Vec(r, "pos", t.anchoredPosition) && ctx.Vec(r, "size", t.sizeDelta) && ctx.Vec(r, "scale", t.localScale) &&
         ctx.Float(r, "rotation", t.localRotation);
}

// A world object: position (with depth), scale and rotation about its pivot, which sits
// on the parent's pivot, so `pos` is the offset from the parent.
bool LayoutBuilder::ApplyWorld(const Json& node, GameObject& obj, LayoutContext& ctx) {
  auto it = node.find("world");
  if (it == node.end()) return true;
  if (node.contains("rect")) return ctx.Fail("a node has either 'rect' or 'world', not both");
  const Json& w = *it;
  if (!w.is_object()) return ctx.Fail("field 'world': expected an object");
  if (!ctx.Fields(w, {"pos", "scale", "rotation"})) return false;
  RectTransform& t = obj.transform();
  // This also discards anchors, pivot and size that a template's root set earlier; its scale and
  // rotation stay unless given here.
  t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
  t.sizeDelta = {0, 0};
  if (auto p = w.find("pos"); p != w.end()) {
    bool ok = p->is_array() && (p->size() == 2 || p->size() == 3);
    // `ok` guards the loop, so a value that isn't an array of two or three is never indexed.
    for (std::size_t i = 0; ok && i < p->size(); ++i) ok = (*p)[i].is_number();
    if (!ok) return ctx.Fail("field 'pos': expected [x, y] or [x, y, z]");
    t.anchoredPosition = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    // Two numbers put the depth back to 0, whereas leaving out "pos" keeps both position and
    // depth.
    t.z = p->size() == 3 ? (*p)[2].get<float>() : 0.f;
  }
  return ctx.Vec(w, "scale", t.localScale) && ctx.Float(w, "rotation", t.localRotation);
}

// Components come last, so their factories see the final transform, layer and tag. On a node that
// uses a template, they are added to those the template already made.
bool LayoutBuilder::ApplyCommon(const Json& node, GameObject& obj, LayoutContext& ctx) {
  bool active = true;
  if (!ctx.Bool(node, "active", active)) return false;
  if (!active) obj.SetActive(false);
  if (!ctx.Int(node, "layer", obj.layer) || !ctx.String(node, "tag", obj.tag)) return false;
  if (!ApplyRect(node, obj, ctx) || !ApplyWorld(node, obj, ctx)) return false;
  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) return ctx.Fail("field 'components': expected an array");
    for (const Json& c : *it) {
      if (!c.is_object()) return ctx.Fail("a component is not an object");
      auto t = c.find("type");
      if (t == c.end() || !t->is_string()) return ctx.Fail("a component has no \"type\"");
      const std::string& type = t->get_ref<const std::string&>();
      const LayoutComponentFactory* f = LayoutComponentRegistry::Find(type);
      if (!f) return ctx.Fail("unknown component '" + type + "'");
      // The count tells whether the factory added anything, so "enabled": false can't switch off a
      // component from an earlier entry. If a factory adds several, only the last is disabled.
      std::size_t before = obj.components().size();
      if (!(*f)(obj, c, ctx)) {
        // A factory may return false without giving a reason; this supplies one, so a failed build
        // has an error text.
        if (!ctx.failed()) ctx.Fail("component '" + type + "' could not be set up");
        return false;
      }
      bool enabled = true;
      if (!ctx.Bool(c, "enabled", enabled)) return false;
      if (!enabled && obj.components().size() > before) obj.components().back()->SetEnabled(false);
    }
  }
  return true;
}

namespace {
// Far beyond any screen of the game (the deepest is about a dozen levels, the largest a
// few hundred nodes).
constexpr int kMaxLayoutDepth = 64;
// Both limits apply per context, so an included template counts its nodes and depth separately
// from the layout that uses it.
constexpr int kMaxLayoutNodes = 20000;
}  // namespace

// A node either instantiates a template or creates a fresh object; its own settings and children
// are then applied on top in both cases. `path` is empty for a root.
GameObject* LayoutBuilder::BuildNode(const Json& node, GameObject* parent, LayoutContext& ctx, const std::string& path,
                                     bool isRoot) {
  // Set before the first possible Fail, so the message names this node. The name is read with care
  // because the node hasn't been validated yet.
  if (isRoot) {
    auto n = node.is_object() ? node.find("name") : node.end();
    ctx.nodePath_ = node.is_object() && n != node.end() && n->is_string() ? n->get<std::string>() : std::string("(root)");
  } else {
    ctx.nodePath_ = path;
  }
  if (!node.is_object()) {
    ctx.Fail("a node is not an object");
    return nullptr;
  }
  if (++ctx.nodes_ > kMaxLayoutNodes) {
    ctx.Fail("more than " + std::to_string(kMaxLayoutNodes) + " nodes (the node limit)");
    return nullptr;
  }
  if (!ctx.Fields(node, {"name", "active", "rect", "world", "components", "children", "template", "atlas", "layer", "tag"}))
    return nullptr;
  std::string name;
  if (!ctx.String(node, "name", name)) return nullptr;

  GameObject* obj = nullptr;
  // Where this node's children report from: the root's children are "Panel", not "Root/Panel".
  std::string childBase;
  if (auto tp = node.find("template"); tp != node.end()) {
    if (!tp->is_string()) {
      ctx.Fail("field 'template': expected a layout path");
      return nullptr;
    }
    std::string tpath = tp->get<std::string>();
    // The stack holds only templates still being built. If A uses B and B uses A, "A" is found and
    // refused, while using B twice side by side is fine because it was popped in between.
    if (std::find(stack_.begin(), stack_.end(), tpath) != stack_.end()) {
      ctx.Fail("template '" + tpath + "' includes itself");
      return nullptr;
    }
    std::string why;
    std::shared_ptr<const LayoutTemplate> t = res_.LoadLayoutQuiet(tpath, why);
    if (!t) {
      ctx.Fail("template '" + tpath + "' not found (" + why + ")");
      return nullptr;
    }
    // The included template gets its own context and root, so its "/" paths stay inside it. This
    // layout's default atlas is handed down for templates that name none.
    obj = BuildLayoutRoot(*t, parent, ctx.file_ + ": " + (path.empty() ? name : path), ctx.defaultAtlas_);
    if (!obj) return nullptr;
    if (!name.empty()) obj->SetName(name);
    if (isRoot) ctx.root_ = obj;
  } else {
    if (name.empty()) {
      ctx.Fail("a node has no \"name\"");
      return nullptr;
    }
    obj = GameObject::Create(name, parent);
    // Must come before ApplyCommon, whose factories may queue references that copy root_.
    if (isRoot) ctx.root_ = obj;
  }
  // A root that takes its name from a template was "(root)" until now; its real name is known only
  // once the object exists.
  ctx.nodePath_ = isRoot ? obj->name() : path;
  childBase = isRoot ? std::string() : path;
  // Runs before the children exist, so a component that needs a child has to ask for it through
  // Reference or AfterBuild.
  if (!ApplyCommon(node, *obj, ctx)) return nullptr;
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      ctx.Fail("field 'children': expected an array");
      return nullptr;
    }
    for (const Json& child : *it) {
      // This name serves only for error paths. A missing one isn't an error yet, since a child
      // that uses a template may take its name from there.
      std::string cname = child.is_object() && child.contains("name") && child["name"].is_string()
                              ? child["name"].get<std::string>()
                              : std::string("(node)");
      // The root is at depth 0, so nodes down to depth 64 are accepted. Testing before the call
      // bounds the recursion.
      if (ctx.depth_ >= kMaxLayoutDepth) {
        ctx.Fail("nodes nested deeper than " + std::to_string(kMaxLayoutDepth) + " levels (the depth limit)");
        return nullptr;
      }
      ++ctx.depth_;
      GameObject* built = BuildNode(child, obj, ctx, ChildPath(childBase, cname), false);
      --ctx.depth_;
      if (!built) return nullptr;
    }
    // The children left their own paths here, so this node's path is put back.
    ctx.nodePath_ = isRoot ? obj->name() : path;
  }
  return obj;
}

GameObject* LayoutBuilder::BuildLayoutRoot(const LayoutTemplate& t, GameObject* parent, std::string includedFrom,
                                           std::string inheritedAtlas) {
  // The template's own "atlas" beats the inherited one. A wrongly typed one is reported further
  // down, once there is a context to carry the error.
  std::string atlas = inheritedAtlas;
  if (t.root.is_object())
    if (auto a = t.root.find("atlas"); a != t.root.end() && a->is_string()) atlas = a->get<std::string>();
  LayoutContext& ctx = NewContext(t.path, std::move(includedFrom), atlas);
  ctx.nodePath_ = t.root.is_object() && t.root.contains("name") && t.root["name"].is_string()
                      ? t.root["name"].get<std::string>()
                      : std::string("(root)");
  if (t.root.is_object())
    if (auto a = t.root.find("atlas"); a != t.root.end() && !a->is_string()) {
      ctx.Fail("field 'atlas': expected an atlas path");
      return nullptr;
    }
  // The path stays on the stack exactly while its nodes are built, which is what the cycle test in
  // BuildNode relies on.
  stack_.push_back(t.path);
  GameObject* obj = BuildNode(t.root, parent, ctx, "", true);
  stack_.pop_back();
  if (obj && !ctx.root_) ctx.root_ = obj;
  return obj;
}

// References all go before the checks, and both run in the order they were queued. The first
// failure stops the rest.
bool LayoutBuilder::Finish() {
  for (auto& f : build_.fixups) {
    // Catches a setter that reported an error through Fail but still returned true.
    if (!build_.error.empty()) return false;
    // Brings back the path of the node that queued this, so an error names that node and not the
    // last one built.
    f.ctx->nodePath_ = f.nodePath;
    GameObject* from = f.from.Get();
    // An object destroyed since the build has its references skipped without an error.
    if (!from) continue;
    GameObject* target = ResolveLayoutPath(from, f.root, f.path);
    if (!target) {
      f.ctx->Fail("field '" + f.key + "': no object '" + f.path + "'");
      return false;
    }
    // A setter refuses a target by returning false, and may give its own reason first.
    if (!f.set(target)) {
      if (!f.ctx->failed()) f.ctx->Fail("field '" + f.key + "': unsuitable object '" + f.path + "'");
      return false;
    }
  }
  for (auto& c : build_.checks) {
    if (!build_.error.empty()) return false;
    c.ctx->nodePath_ = c.nodePath;
    if (!c.check()) {
      if (!c.ctx->failed()) c.ctx->Fail("check failed");
      return false;
    }
  }
  // Covers the last setter or check, after which no loop test follows.
  return build_.error.empty();
}

}  // namespace tt
