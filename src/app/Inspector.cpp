/*
 * Draws a panel over the game's picture and turns mouse and keyboard events into edits of live
 * component fields. Each layout rebuilds the overlay and the list of clickable rows together, and
 * a click is matched against the rows of the latest layout. A click on a row selects an object,
 * flips a flag or opens an edit; typing then changes the edit's text until it is committed or
 * cancelled. Flips and commits both end in apply, which sets the field and records the change.
 * Objects and components are kept between frames as Ref handles and tested for null before use.
 */
#include "app/Inspector.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "app/Dump.h"
#include "app/FieldEdit.h"
#include "app/Recorder.h"
#include "engine/core/Engine.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Renderer.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/Field.h"
#include "engine/scene/Paths.h"

namespace hound {

using nlohmann::json;

namespace {

// The panel's look, in display values; sizes in pixels of a 720-pixel-high screen.
constexpr Color kBackground{0.06f, 0.07f, 0.09f, 0.88f};
constexpr Color kSelectedRow{0.22f, 0.34f, 0.52f, 0.9f};
constexpr Color kEditRow{0.45f, 0.36f, 0.12f, 0.9f};
constexpr Color kText{0.92f, 0.93f, 0.95f, 1};
constexpr Color kDim{0.6f, 0.63f, 0.68f, 1};
constexpr Color kHeading{0.98f, 0.82f, 0.45f, 1};
constexpr Color kEditable{0.62f, 0.85f, 1.0f, 1};
constexpr Color kProblem{1.0f, 0.5f, 0.45f, 1};
constexpr float kLine = 18, kTextSize = 14, kPad = 8, kIndent = 12;
constexpr float kMinPanelWidth = 380, kPanelShare = 0.36f;
constexpr float kTreeShare = 0.42f;  // of the panel's height below the header
// Longer values are cut: the panel shows where a value starts, the dump all of it.
constexpr std::size_t kMaxValueChars = 120;

// Collects the names of the fields that an edit can set from a typed value.
class PlainFieldNames final : public FieldVisitor {
public:
    std::vector<std::string> names;
    void visit(const char* n, bool&) override { names.emplace_back(n); }
    void visit(const char* n, int&, Bounds) override { names.emplace_back(n); }
    void visit(const char* n, float&, Bounds) override { names.emplace_back(n); }
    void visit(const char* n, std::string&) override { names.emplace_back(n); }
    void visit(const char* n, Vec2&) override { names.emplace_back(n); }
    void visit(const char* n, Vec3&) override { names.emplace_back(n); }
    void visit(const char* n, Color&) override { names.emplace_back(n); }
    void visit(const char* n, EnumField) override { names.emplace_back(n); }
    // Kinds from here on add no name, so the panel shows such fields but gives them no clickable
    // row.
    void visit(const char*, RefField) override {}
    void visit(const char*, AssetField) override {}
    void visit(const char*, ListField) override {}
    void visit(const char*, RecordField) override {}
    void visit(const char*, std::vector<Callback>&) override {}
};

// Only the displayed text is cut: 130 bytes become the first 120 and three dots. An edit starts
// from the row's full value, so a long text is not shortened by editing it.
std::string shortValue(const json& value) {
    std::string text = value.dump();
    if (text.size() > kMaxValueChars) text = text.substr(0, kMaxValueChars) + "...";
    return text;
}

}  // namespace

std::vector<std::string> plainFields(Component& component) {
    PlainFieldNames visitor;
    component.fields(visitor);
    // The enabled flag is not among the reflected fields, so it is added by hand. The transform is
    // left out because setComponentField does not treat "enabled" as a flag there.
    if (&component != &component.gameObject().transform()) visitor.names.emplace_back("enabled");
    return visitor.names;
}

// The three references are kept, not copied, so the engine, the devices and the recorder must
// outlive the inspector.
Inspector::Inspector(Engine& engine, const SdlInput& devices, Recorder& recorder)
    : engine_(engine), devices_(devices), recorder_(recorder) {}

// --- what the player does -----------------------------------------------------------------

bool Inspector::handle(const SDL_Event& e) {
    // Both the press and the release of F1 are consumed, so the game sees neither. Key repeats are
    // ignored, or holding the key would make the panel flicker.
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.scancode == SDL_SCANCODE_F1) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            toggle();
            // Hiding the panel drops the edit, so it does not come back later with half-typed
            // text.
            if (!showing_) cancel();
        }
        return true;
    }
    if (!showing_) return false;
    switch (e.type) {
    case SDL_TEXTINPUT:
        if (!editing()) return false;
        type(e.text.text);
        return true;
    case SDL_KEYDOWN:
        return editing() && keyDown(e.key.keysym.sym);
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes up from touches are left to the game.
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        // The answer is remembered for the button's release, which may come when the pointer has
        // already left the panel.
        pressedOnPanel_ = click(devices_.pointerPixels(e.button.x, e.button.y));
        return pressedOnPanel_;
    case SDL_MOUSEBUTTONUP:
        // A release whose press the game saw is the game's, wherever it happens.
        if (!pressedOnPanel_) return false;
        pressedOnPanel_ = false;
        return true;
    case SDL_MOUSEWHEEL: {
        int x, y;
        // Which list scrolls depends on where the pointer is, so its window position is asked for
        // and turned into the panel's pixels.
        SDL_GetMouseState(&x, &y);
        return scroll(devices_.pointerPixels(x, y), e.wheel.y);
    }
    default:
        // Key releases go on to the game, so that a key held before an edit began
        // is not left held.
        return false;
    }
}

// While an edit is under way every key press is the edit's.
bool Inspector::keyDown(int sdlKey) {
    switch (sdlKey) {
    case SDLK_BACKSPACE: erase(); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: commit(); break;
    case SDLK_ESCAPE: cancel(); break;
    // Characters arrive as SDL_TEXTINPUT events, so other keys change nothing here but are still
    // kept from the game.
    default: break;
    }
    return true;
}

// A click on the panel that meets no row still returns true, so it does not fall through to the
// game behind.
bool Inspector::click(Vec2 pixel) {
    if (!showing_ || !panel_.contains(pixel)) return false;
    for (const Row& row : rows_) {
        if (!row.rect.contains(pixel)) continue;
        // A tree row carries an object and a field row a component. When neither handle gives a
        // target, the click does nothing.
        if (GameObject* object = row.object.get()) {
            selected_ = Ref<GameObject>(object);
            fieldScroll_ = 0;
            cancel();
        } else if (Component* component = row.component.get()) {
            cancel();
            // The new flag is the opposite of the value the row was laid out with, not of one read
            // now. Other kinds open with their JSON text, so a string starts with its quotes.
            if (row.value.is_boolean()) apply(*component, row.field, !row.value.get<bool>());
            else edit_ = {Ref<Component>(component), row.field, row.value.dump()};
        }
        break;
    }
    return true;
}

// Positive rows lower the offset: from 2, a step of 3 gives 0 and a step of -3 gives 5. The upper
// limit is applied during layout, where the number of lines is known. Outside the tree area the
// wheel moves the fields.
bool Inspector::scroll(Vec2 pixel, int rows) {
    if (!showing_ || !panel_.contains(pixel)) return false;
    int& offset = treeArea_.contains(pixel) ? treeScroll_ : fieldScroll_;
    offset = std::max(0, offset - rows);
    return true;
}

void Inspector::erase() {
    // Whole UTF-8 characters: continuation bytes go with the byte that starts them.
    std::string& t = edit_.text;
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
    // For "é", stored as C3 A9, the loop removes A9 and this line C3. An ASCII letter skips the
    // loop, and an empty text stays empty.
    if (!t.empty()) t.pop_back();
}

// The text must be valid JSON: 0.5 parses, and a string needs its quotes. A value that fails to
// parse or is refused leaves the edit open to be corrected; an edit whose component is gone is
// dropped.
void Inspector::commit() {
    Component* component = edit_.component.get();
    if (!component) return cancel();
    json value;
    try {
        value = json::parse(edit_.text);
    } catch (const json::parse_error&) {
        problem_ = "not a JSON value: " + edit_.text;
        return;
    }
    if (apply(*component, edit_.field, value)) cancel();
}

// Clearing the component handle is what makes editing() false. problem_ is kept, so after Escape
// the status line can still show why the last try was refused.
void Inspector::cancel() { edit_ = {}; }

// The field is set first and recorded only on success, so a refused value never reaches the
// recording. A success also clears the previous message.
bool Inspector::apply(Component& component, const std::string& field, const json& value) {
    problem_ = setComponentField(engine_, component, field, value);
    if (!problem_.empty()) return false;
    recorder_.set(componentPath(component) + "." + field, value);
    return true;
}

// --- the panel -------------------------------------------------------------------------

void Inspector::drawOver(Renderer& renderer) {
    if (!showing_) return;
    layout(renderer.width(), renderer.height(), renderer.stats().drawCalls);
    renderer.drawOverlay(overlay_);
}

void Inspector::layout(int width, int height, int drawCalls) {
    // Overlay and rows are emptied together; rows left from an earlier layout would take clicks at
    // places where something else is now drawn.
    overlay_.clear();
    rows_.clear();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // A 1440-pixel-high window doubles all sizes. Below 720 the scale stays 1, so text keeps its
    // size and fewer lines fit.
    const float scale = std::max(1.0f, h / 720);
    const float line = kLine * scale, size = kTextSize * scale, pad = kPad * scale;
    // At 1280 by 720 the share gives 460.8 pixels; at 960 by 720 it gives 345.6, so the minimum of
    // 380 holds. A window narrower than that is covered across its full width.
    const float panelWidth = std::min(w, std::max(kMinPanelWidth * scale, w * kPanelShare));
    panel_ = {Vec2(w - panelWidth, 0), Vec2(w, h)};
    overlay_.box(panel_, kBackground);

    const float left = panel_.min.x + pad, right = panel_.max.x - pad;
    // The origin is at the bottom left, so lines are laid from the top by subtracting from y.
    float top = h - pad;
    auto textLine = [&](std::string text, const Color& color) {
        overlay_.label({Vec2(left, top - line), Vec2(right, top)}, std::move(text), size, color);
        top -= line;
    };
    textLine("Inspector  (F1 hides it)", kHeading);
    char stats[128];
    // The unscaled time is shown because the scaled one would follow the time scale and not the
    // real length of the frame.
    std::snprintf(stats, sizeof stats, "frame %.1f ms   %d draw calls   time scale %g",
                  static_cast<double>(engine_.time.unscaledDeltaTime()) * 1000, drawCalls,
                  static_cast<double>(engine_.time.timeScale()));
    textLine(stats, kText);

    // The line at the bottom: the edit under way, or what went wrong with the last.
    Rect status{Vec2(left, pad), Vec2(right, pad + line)};
    if (editing()) {
        overlay_.box(status, kEditRow);
        overlay_.label(status, edit_.field + " = " + edit_.text + "_", size, kText);
    } else if (!problem_.empty()) {
        overlay_.label(status, problem_, size, kProblem);
    }

    const float bodyTop = top - pad * 0.5f, bodyBottom = status.max.y + pad * 0.5f;
    // At 720 pixels high the body runs from 672 down to 30, so the split lies at 672 - 642 * 0.42
    // = 402.36. That leaves room for 14 whole tree rows.
    const float split = bodyTop - (bodyTop - bodyBottom) * kTreeShare;
    treeArea_ = {Vec2(panel_.min.x, split), Vec2(panel_.max.x, bodyTop)};
    fieldArea_ = {Vec2(panel_.min.x, bodyBottom), Vec2(panel_.max.x, split - pad * 0.5f)};
    layoutTree(treeArea_, line, size);
    layoutSelection(fieldArea_, line, size);
}

// The active objects, each under its parent.
void Inspector::layoutTree(Rect area, float line, float size) {
    struct Entry {
        GameObject* object;
        int depth;
    };
    std::vector<Entry> entries;
    std::vector<GameObject*> roots = loadedSceneRoots(engine_);
    // The lambda is handed itself as `self` because it cannot name itself. Stopping at an inactive
    // object leaves out its whole subtree, and a parent is added before its children.
    auto walk = [&](auto& self, GameObject& g, int depth) -> void {
        if (!g.activeInHierarchy()) return;
        entries.push_back({&g, depth});
        for (Transform* child : g.transform().children()) self(self, child->gameObject(), depth + 1);
    };
    for (GameObject* root : roots) walk(walk, *root, 0);

    const float scale = line / kLine;
    const int fits = std::max(1, static_cast<int>(area.size().y / line));
    // Clamped at each layout because the tree can shrink between frames: with 20 entries and room
    // for 14, the offset is at most 6. This is why all entries are gathered before one is drawn.
    treeScroll_ = std::clamp(treeScroll_, 0, std::max(0, static_cast<int>(entries.size()) - fits));
    float top = area.max.y;
    for (std::size_t i = static_cast<std::size_t>(treeScroll_); i < entries.size() && top - line >= area.min.y; ++i) {
        const Entry& e = entries[i];
        // The row spans the panel's width, so a click beside an indented name still selects it.
        Rect row{Vec2(area.min.x, top - line), Vec2(area.max.x, top)};
        if (selected_.get() == e.object) overlay_.box(row, kSelectedRow);
        // At scale 1 a name at depth 3 starts 8 + 3 * 12 = 44 pixels from the panel's edge.
        Rect text{Vec2(area.min.x + (kPad + kIndent * static_cast<float>(e.depth)) * scale, row.min.y),
                  Vec2(area.max.x - kPad * scale, row.max.y)};
        overlay_.label(text, e.object->name(), size, kText);
        rows_.push_back({row, Ref<GameObject>(e.object), {}, {}, {}});
        top -= line;
    }
}

// The selected object as the dump shows it, and its components' fields.
void Inspector::layoutSelection(Rect area, float line, float size) {
    GameObject* g = selected_.get();
    if (!g) {
        overlay_.label({Vec2(area.min.x + kPad, area.max.y - line), Vec2(area.max.x - kPad, area.max.y)},
                       "Click an object above to see its components.", size, kDim);
        return;
    }
    // The raw component pointer is enough here because these lines live only for this call; what a
    // later click needs is copied into a Row with a Ref.
    struct Line {
        std::string text;
        Color color;
        Component* component = nullptr;  // a field of it, when it can be edited
        std::string field;
        json value;
    };
    std::vector<Line> lines;
    // Lines added this way have no component, so they get no row and cannot be edited.
    auto shown = [&](std::string text, const Color& color) { lines.push_back({std::move(text), color, nullptr, {}, {}}); };
    shown(objectPath(*g), kHeading);
    shown("tag " + g->tag() + "   layer " + std::to_string(g->layer()) + "   active " +
              (g->activeInHierarchy() ? "true" : "false"),
          kDim);
    auto vec3 = [](Vec3 v) { return json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}).dump(); };
    shown("position " + vec3(g->transform().position()), kDim);
    shown("rotation " + vec3(g->transform().eulerAngles()), kDim);
    auto component = [&](const std::string& key, Component& c, const json& fields) {
        shown(key, kHeading);
        std::vector<std::string> plain = plainFields(c);
        for (const auto& [name, value] : fields.items()) {
            bool editable = std::find(plain.begin(), plain.end(), name) != plain.end();
            lines.push_back({"  " + name + ": " + shortValue(value), editable ? kEditable : kText,
                             editable ? &c : nullptr, editable ? name : std::string(), value});
        }
    };
    // The transform is set through its local values, as scene data writes them.
    component("Transform", g->transform(), writeFields(g->transform()));
    std::vector<std::string> keys = componentKeys(*g);
    // dumpComponent adds "enabled" to the fields, and plainFields names it too, so the flag
    // becomes clickable. The transform above goes through writeFields and shows no such line.
    for (std::size_t i = 0; i < keys.size(); ++i) component(keys[i], *g->components()[i], dumpComponent(*g->components()[i]));

    const float scale = line / kLine;
    const int fits = std::max(1, static_cast<int>(area.size().y / line));
    // Selecting another object, or a change in its components, changes the number of lines, so the
    // offset is brought back into range here.
    fieldScroll_ = std::clamp(fieldScroll_, 0, std::max(0, static_cast<int>(lines.size()) - fits));
    float top = area.max.y;
    for (std::size_t i = static_cast<std::size_t>(fieldScroll_); i < lines.size() && top - line >= area.min.y; ++i) {
        const Line& l = lines[i];
        Rect row{Vec2(area.min.x, top - line), Vec2(area.max.x, top)};
        // Both parts must match, since several components can have a field of the same name,
        // "enabled" for one.
        bool beingEdited = l.component && edit_.component.get() == l.component && edit_.field == l.field;
        if (beingEdited) overlay_.box(row, kEditRow);
        overlay_.label({Vec2(area.min.x + kPad * scale, row.min.y), Vec2(area.max.x - kPad * scale, row.max.y)}, l.text,
                       size, l.color);
        // Only editable lines become rows. The value stored here is the one a click flips or opens
        // for editing.
        if (l.component) rows_.push_back({row, {}, Ref<Component>(l.component), l.field, l.value});
        top -= line;
    }
}

}  // namespace hound
