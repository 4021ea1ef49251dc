/*
 * Runs the UI's per-frame work and answers pointer hits. Update steps colour fades, fits the root
 * canvases to the screen, walks their trees into flat node lists, runs the queued layout and walks
 * again if any ran. It then patches or reassembles the draw lists and raycast targets of roots
 * that changed, and sorts the lists back to front. Later steps read what earlier ones left on the
 * canvases, so their order matters. Dirty flags and version counters decide what can be skipped,
 * and RaycastAll brings pending work up to date before searching the targets from front to back.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_text_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

Rect UIDrawCommand::Bounds() const {
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x);
        y1 = std::max(y1, v[i].position.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Only neighbouring commands are joined, because drawing order must hold: textures A, A, B, A give
// three batches, starting at 0, 2 and 3 with counts 2, 1 and 1. It runs after meshes are patched
// in place, when a quad may have taken another texture.
void UISystem::RebuildBatches(UIDrawList& list) {
    list.batches.clear();
    for (int i = 0; i < static_cast<int>(list.commands.size()); ++i) {
        const UIDrawCommand& c = list.commands[static_cast<size_t>(i)];
        if (!list.batches.empty()) {
            UIDrawBatch& b = list.batches.back();
            if (b.texture == c.texture && b.clipped == c.clipped && (!c.clipped || Same(b.clipRect, c.clipRect))) {
                ++b.count;
                continue;
            }
        }
        list.batches.push_back({c.texture, c.clipped, c.clipRect, i, 1});
    }
    ++list.version;
}

// Joins by the same test as RebuildBatches, so both must change together or a patched list would
// batch differently from an assembled one. The list's version is left alone; Assemble raises it
// once after all its appends.
void UIDrawList::Append(const UIDrawCommand& c) {
    int index = static_cast<int>(commands.size());
    commands.push_back(c);
    if (!batches.empty()) {
        UIDrawBatch& b = batches.back();
        if (b.texture == c.texture && b.clipped == c.clipped && (!c.clipped || Same(b.clipRect, c.clipRect))) {
            ++b.count;
            return;
        }
    }
    batches.push_back({c.texture, c.clipped, c.clipRect, index, 1});
}

UISystem& UISystem::Get() {
    static UISystem system;
    return system;
}

// The hooks look the system up when they run instead of holding a pointer to the object still
// under construction.
UISystem::UISystem() {
    fallbackLayout_ = std::make_shared<MonospaceTextLayout>();
    Application::AddHook(FrameStage::UILayout, [] { UISystem::Get().Update(); });
    Application::AddHook(FrameStage::Shutdown, [] { UISystem::Get().Reset(); });
}

// Drops queued work only. The canvases stay registered, and the raised flag makes the next query
// run a full Update.
void UISystem::Reset() {
    layoutQueue_.clear();
    fading_.clear();
    dirty_ = true;
}

// A fixed size wins over the display. A source that reports zero or less in either direction is
// passed over, and the stored size is used.
Vector2 UISystem::screenSize() const {
    if (!fixedScreen_ && screenSource) {
        Vector2 s = screenSource();
        if (s.x > 0 && s.y > 0) return s;
    }
    return screenSize_;
}

void UISystem::SetScreenSize(Vector2 pixels) {
    fixedScreen_ = true;
    if (Same(pixels, screenSize_)) return;
    screenSize_ = pixels;
    SetAllVisualDirty();
}

void UISystem::FollowDisplay() {
    fixedScreen_ = false;
    SetAllVisualDirty();
}

ITextLayout& UISystem::textLayout() {
    if (textLayout_) return *textLayout_;
    // The text renderer's layout once its fonts load; fixed cells without fonts.
    if (!fontLayoutTried_) {
        // Set before the test, so the outcome is kept whether or not fonts were found, and later
        // calls go straight to the chosen layout.
        fontLayoutTried_ = true;
        TextSystem& system = TextSystem::Default();
        if (system.FontCount() > 0) fontLayout_ = std::make_shared<FontTextLayout>(system);
        ++textLayoutVersion_;
    }
    return fontLayout_ ? *fontLayout_ : *fallbackLayout_;
}

// A null layout hands the choice back to the automatic one in textLayout.
void UISystem::SetTextLayout(std::shared_ptr<ITextLayout> layout) {
    textLayout_ = std::move(layout);
    ++textLayoutVersion_;
    // Every text measures again.
    for (Canvas* c : canvases_)
        if (RectTransform* rt = c->rectTransform())
            for (Graphic* g : rt->gameObject()->GetComponentsInChildren<Graphic>(true)) g->SetAllDirty();
    SetAllVisualDirty();
}

void UISystem::AddCanvas(Canvas* c) {
    // A canvas added twice keeps its first sequence number, which SortDrawOrder uses as its last
    // key.
    if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
    c->sequence_ = nextSequence_++;
    canvases_.push_back(c);
    dirty_ = true;
}

// The lists hold raw pointers, and drawOrder_ holds the address of a member of the canvas, so each
// of them must let go here, including the units of other roots. Otherwise a raycast or a draw
// before the next Update would reach a dead canvas.
void UISystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
    std::erase(roots_, c);
    std::erase(unitOrder_, c);
    std::erase(drawOrder_, &c->drawList_);
    for (Canvas* r : canvases_) std::erase(r->units_, c);
    dirty_ = true;
}

void UISystem::SetAllVisualDirty() {
    dirty_ = true;
    for (Canvas* c : canvases_) c->visualDirty_ = true;
}

void UISystem::AddFading(Graphic* g) {
    for (auto& f : fading_)
        if (f.get() == g) return;
    fading_.emplace_back(g);
}

// Queues layout for a root, with one request per root that is either whole or a list of changed
// rects. Calls made while layout runs are ignored, so the rects it writes do not queue the same
// work again. A null `changed` asks for the whole root.
void UISystem::MarkLayoutRootForRebuild(RectTransform* root, RectTransform* changed) {
    if (rebuildingLayout_ || !root) return;
    LayoutRequest* request = nullptr;
    for (auto& r : layoutQueue_)
        if (r.root.get() == root) request = &r;
    if (!request) {
        layoutQueue_.push_back({Ref<RectTransform>(root), {}, false});
        request = &layoutQueue_.back();
    }
    dirty_ = true;
    if (request->whole) return;
    // Past a few dozen changed rects the whole root costs about the same.
    constexpr size_t kMostChanged = 64;
    // The count is tested before the search for duplicates: once 64 rects are noted, the next call
    // makes the request whole, even if it names one of them.
    if (changed == root || !changed || request->changed.size() >= kMostChanged) {
        request->whole = true;
        request->changed.clear();
        return;
    }
    for (auto& c : request->changed)
        if (c.get() == changed) return;
    request->changed.emplace_back(changed);
}

void UISystem::RunLayout(RectTransform* root) {
    bool was = rebuildingLayout_;
    // The earlier value is put back afterwards, so a call made from inside a running layout does
    // not lift the block on new requests too soon.
    rebuildingLayout_ = true;
    LayoutRebuilder::Rebuild(root);
    rebuildingLayout_ = was;
    ++layoutRebuilds_;
    SetAllVisualDirty();
}

void UISystem::RunLayout(RectTransform* root, const std::vector<RectTransform*>& changed) {
    bool was = rebuildingLayout_;
    rebuildingLayout_ = true;
    LayoutRebuilder::RebuildChanged(root, changed);
    rebuildingLayout_ = was;
    ++layoutRebuilds_;
    SetAllVisualDirty();
}

// Runs the queued requests from the shallowest root to the deepest, so that a parent has settled
// its children's sizes before a nested root lays out its own. Requests at equal depth keep the
// order in which they came.
void UISystem::PerformLayout() {
    if (layoutQueue_.empty()) return;
    struct Job {
        int depth;
        RectTransform* root;
        bool whole;
        // Kept as Ref, not as raw pointers, because an earlier job may destroy a rect that a later
        // one names.
        std::vector<Ref<RectTransform>> changed;
    };
    std::vector<Job> jobs;
    for (auto& r : layoutQueue_) {
        RectTransform* rt = r.root.get();
        // A destroyed or inactive root loses its request here, since the queue is emptied below.
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        int depth = 0;
        // Depth is the number of ancestors, plain transforms included: a root with two parents
        // above it has depth 2.
        for (Transform* t = rt->parent(); t; t = t->parent()) ++depth;
        jobs.push_back({depth, rt, r.whole, std::move(r.changed)});
    }
    layoutQueue_.clear();
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.depth < b.depth; });
    rebuildingLayout_ = true;
    std::vector<RectTransform*> changed;
    for (Job& job : jobs) {
        if (job.whole) {
            LayoutRebuilder::Rebuild(job.root);
        } else {
            changed.clear();
            for (auto& c : job.changed) changed.push_back(c.get());  // a destroyed one is null: the whole root
            LayoutRebuilder::RebuildChanged(job.root, changed);
        }
        ++layoutRebuilds_;
    }
    rebuildingLayout_ = false;
    // Layout may have moved rects: the canvases look at their trees again (a
    // moved rect places its subtree again; a resized one only re-emits its
    // own quads).
    if (!jobs.empty()) layoutRan_ = true;
}

void UISystem::UpdateIfDirty() {
    if (dirty_) Update();
}

// Brings everything up to date in one pass. It runs once per frame from the UILayout hook, and
// also on demand through UpdateIfDirty, where fades are stepped as well.
void UISystem::Update() {
    dirty_ = false;
    // Cross-fades of renderer colours.
    if (!fading_.empty()) {
        float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
        std::vector<Ref<Graphic>> running;
        // Destroyed graphics and finished fades fall out here, as only those whose step returns
        // true are carried over.
        for (auto& f : fading_)
            if (Graphic* g = f.get(); g && g->StepFade(dt, udt)) running.push_back(f);
        fading_.swap(running);
    }
    // Tab numbers start over at each Update and run on from one root to the next.
    tabCounter_ = 0;
    if (Vector2 screen = screenSize(); !Same(screen, lastScreen_)) {
        lastScreen_ = screen;
        for (Canvas* c : canvases_) c->visualDirty_ = true;
    }
    roots_.clear();
    for (Canvas* c : canvases_)
        if (c->IsAlive() && c->gameObject()->IsAlive() && c->isActiveAndEnabled() && c->isRootCanvas())
            roots_.push_back(c);
    // All roots are fitted first, because the walks place children against the root rects set
    // here.
    for (Canvas* root : roots_) ApplyRoot(root);
    // This walk must come before layout: it syncs the rects and marks layout groups whose children
    // changed, which PerformLayout can then pick up.
    for (Canvas* root : roots_) CollectIfChanged(root);
    layoutRan_ = false;
    PerformLayout();
    if (layoutRan_) {
        tabCounter_ = 0;
        // A full walk without the shortcut, since layout may have moved rects after the first one.
        // The tab count is set back first, or the same widgets would be numbered a second time
        // from a higher start.
        for (Canvas* root : roots_) Collect(root);
        layoutRan_ = false;
    }
    // The walks themselves may sync rects: the version after them is the one seen.
    const unsigned long long version = Transform::treeVersion();
    for (Canvas* root : roots_) root->walkedVersion_ = version;
    for (Canvas* root : roots_) {
        // With a full rebuild pending, patches would be wasted work, as Assemble emits the meshes
        // and colours afresh.
        if (!root->visualDirty_ && !root->meshPatches_.empty()) {
            // Changed meshes only: each graphic rewrites its own range.
            bool ok = true;
            for (auto& ref : root->meshPatches_)
                if (Graphic* g = ref.get(); g && g->meshQueued) ok = ok && g->PatchMesh();
            if (ok) {
                for (Canvas* u : root->units_) RebuildBatches(u->drawList_);
                ++meshPatchCount_;
            } else {
                root->visualDirty_ = true;
            }
        }
        // Cleared on every path, patched or rebuilt, so that a graphic is no longer marked as
        // queued once the list is emptied.
        for (auto& ref : root->meshPatches_)
            if (Graphic* g = ref.get()) g->meshQueued = false;
        root->meshPatches_.clear();
        if (root->visualDirty_) {
            Assemble(root);
        } else if (!root->colourPatches_.empty()) {
            // Tints only: recolour in place; anything out of step rebuilds the list.
            bool ok = true;
            for (auto& ref : root->colourPatches_)
                if (Graphic* g = ref.get(); g && g->colourQueued) ok = ok && g->PatchColours();
            if (ok) {
                // New tints leave textures and clips as they were, so the batches stand and only
                // the version has to move.
                for (Canvas* u : root->units_) ++u->drawList_.version;
            } else {
                Assemble(root);
            }
        }
        for (auto& ref : root->colourPatches_)
            if (Graphic* g = ref.get()) g->colourQueued = false;
        root->colourPatches_.clear();
    }
    SortDrawOrder();
    // Steps above may have raised the flag again; without this, the next UpdateIfDirty would
    // repeat the whole pass.
    dirty_ = false;
}

void UISystem::ApplyRootNow(Canvas* root) {
    if (root && root->isActiveAndEnabled() && root->isRootCanvas()) ApplyRoot(root);
}

// Sizes a screen-space root so that its size times its scale fills the screen: 1920 x 1080 at
// scale 1.5 gives a rect of 1280 x 720 centred at (960, 540). World-space roots return early and
// keep their own placement.
void UISystem::ApplyRoot(Canvas* root) {
    RectTransform* rt = root->rectTransform();
    if (!rt) return;
    CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
    if (scaler && !scaler->isActiveAndEnabled()) scaler = nullptr;
    if (root->renderMode_ == RenderMode::WorldSpace) return;
    Vector2 screen = screenSize();
    float scale = scaler ? scaler->ComputeScaleFactor(screen, screenDpi()) : root->scaleFactor_;
    // Written as a negated test so that NaN is caught along with zero and negative values;
    // infinity needs the second test. The division below relies on this.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    if (scale != root->scaleFactor_) {
        root->scaleFactor_ = scale;
        root->visualDirty_ = true;
    }
    if (scaler) root->referencePixelsPerUnit_ = scaler->referencePixelsPerUnit();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(screen / scale);
    rt->SetAnchoredPosition(screen * 0.5f);
    Vector3 s{scale, scale, scale};
    // Scale and rotation are written only when they differ, which leaves a settled root untouched
    // and helps CollectIfChanged to skip its walk.
    if (!Same(rt->localScale(), s)) rt->SetLocalScale(s);
    Quaternion q = rt->localRotation();
    if (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 1) rt->SetLocalRotation(Quaternion::identity());
}

namespace {
bool SameRotation(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

// Nothing in the hierarchy moved since the last walk and the canvas is not
// to be redrawn: its nodes, parts and tab orders stand.
void UISystem::CollectIfChanged(Canvas* root) {
    // The tab start must match too: if an earlier root gains one selectable, this root now starts
    // at 6 instead of 5 and all its numbers shift. When the walk is skipped, the counter jumps to
    // the stored end so that the next root still starts correctly.
    if (!root->visualDirty_ && root->walkedVersion_ == Transform::treeVersion() &&
        root->walkedTabStart_ == tabCounter_) {
        tabCounter_ = root->walkedTabEnd_;
        return;
    }
    Collect(root);
}

// Flattens the active tree under a root into nodes_, each parent ahead of its children, with the
// root canvas as unit 0. A unit is a canvas that owns a draw list and is sorted separately.
void UISystem::Collect(Canvas* root) {
    ++treeWalks_;
    root->walkedTabStart_ = tabCounter_;
    root->nodes_.clear();
    root->units_.clear();
    root->units_.push_back(root);
    root->unitRoot_ = root;
    RectTransform* rt = root->rectTransform();
    if (!rt) {
        root->walkedTabEnd_ = tabCounter_;
        return;
    }
    GraphicRaycaster* raycaster = root->GetComponent<GraphicRaycaster>();
    // A root without a raycaster component can be hit; one that is present but disabled turns hits
    // off.
    root->raycastable_ = !raycaster || raycaster->isActiveAndEnabled();
    const RectTransform* parent = AsRect(rt->parent());
    bool changed = false;
    // The walk starts with no parent node, unit 0, full alpha and input allowed, so canvas groups
    // above the root have no effect.
    CollectNode(root, rt, parent ? parent->rect() : Rect(), -1, 0, 1, true, true, changed);
    // The tree changed shape (objects added, removed, moved, switched on or off).
    bool same = root->nodes_.size() == root->lastNodes_.size();
    // Compared by position in the list, so swapping two siblings counts as a change even though
    // the set of objects is the same.
    for (size_t i = 0; same && i < root->nodes_.size(); ++i) same = root->nodes_[i].rt == root->lastNodes_[i];
    if (!same) {
        changed = true;
        root->lastNodes_.resize(root->nodes_.size());
        for (size_t i = 0; i < root->nodes_.size(); ++i) root->lastNodes_[i] = root->nodes_[i].rt;
    }
    if (changed) root->visualDirty_ = true;
    root->walkedTabEnd_ = tabCounter_;
}

void UISystem::CollectNode(Canvas* root, RectTransform* rt, const Rect& parentRect, int parent, int unit,
                           float alpha, bool interactable, bool blocks, bool& changed) {
    // The sync comes first because it can change the local position, which the next test compares
    // with the values stored when the node was last assembled.
    rt->SyncWith(parentRect);
    if (!Same(rt->localPosition(), rt->drawnPosition) || !SameRotation(rt->localRotation(), rt->drawnRotation) ||
        !Same(rt->localScale(), rt->drawnScale))
        changed = true;
    const UIParts& p = rt->parts();
    // A nested canvas opens a unit of its own only when it overrides sorting; otherwise its quads
    // stay in the surrounding unit. The new index also passes down to its children.
    if (p.canvas && p.canvas != root && p.canvas->overrideSorting_) {
        unit = static_cast<int>(root->units_.size());
        root->units_.push_back(p.canvas);
        p.canvas->unitRoot_ = root;
    }
    // Groups combine on the way down: alpha 0.5 inside alpha 0.5 gives 0.25, and one blocked level
    // blocks those below. A group that ignores its parents starts again from its own values.
    if (CanvasGroup* g = p.group) {
        if (g->ignoreParentGroups()) {
            alpha = g->alpha();
            interactable = g->interactable();
            blocks = g->blocksRaycasts();
        } else {
            alpha *= g->alpha();
            interactable = interactable && g->interactable();
            blocks = blocks && g->blocksRaycasts();
        }
    }
    if (Selectable* sel = p.selectable) {
        sel->SetGroupsAllowInteraction(interactable);
        sel->tabOrder = tabCounter_++;
        sel->tabCanvas = root;
    }
    // Children store this index and not a pointer, because nodes_ can reallocate as the walk adds
    // to it.
    int index = static_cast<int>(root->nodes_.size());
    root->nodes_.push_back({rt, parent, unit, alpha, blocks});
    const Rect& r = rt->cachedRect();
    // Mixes the addresses of the active rect children in order, so adding, removing, switching or
    // reordering one is expected to change the value. The layout group compares it after the loop
    // and asks for layout when it differs.
    unsigned long long sig = 1469598103934665603ull;
    for (int i = 0, n = rt->childCount(); i < n; ++i) {
        Transform* ch = rt->GetChild(i);
        if (!ch->gameObject()->activeInHierarchy()) continue;
        RectTransform* crt = AsRect(ch);
        // A child without a rect transform is skipped together with everything below it.
        if (!crt) continue;
        sig = (sig ^ reinterpret_cast<std::uintptr_t>(crt)) * 1099511628211ull;
        CollectNode(root, crt, r, index, unit, alpha, interactable, blocks, changed);
    }
    if (LayoutGroup* lg = p.layoutGroup; lg && lg->childrenSignature != sig) {
        lg->childrenSignature = sig;
        lg->SetDirty();
    }
}

namespace {

// Rects that do not meet give an empty one, never a negative size: x ranges 0 to 10 and 20 to 30
// give x0 = 20 and x1 = max(20, 10) = 20, a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

Rect Bounds2D(const Vector3* c) {
    float x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        y0 = std::min(y0, c[i].y);
        x1 = std::max(x1, c[i].x);
        y1 = std::max(y1, c[i].y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Touching edges count as overlap, so a graphic that only borders the clip is not culled.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.xMax() >= b.xMin() && a.xMin() <= b.xMax() && a.yMax() >= b.yMin() && a.yMin() <= b.yMax();
}

}  // namespace

// Rebuilds every draw list and target list of a root from nodes_, so Collect must have run since
// the tree last changed. World matrices and clips pass from parent to child by node index.
void UISystem::Assemble(Canvas* root) {
    ++canvasRebuilds_;
    bool world = root->renderMode_ == RenderMode::WorldSpace;
    for (Canvas* u : root->units_) {
        u->drawList_.Clear();
        u->targets_.clear();
        u->drawList_.canvas = u;
        u->drawList_.renderMode = root->renderMode_;
        u->drawList_.sortingOrder = u == root ? root->sortingOrder_ : u->sortingOrder_;
    }
    // Each unit counts its own depth. Culled graphics get -1 and use up no number.
    std::vector<int> depth(root->units_.size(), 0);
    size_t count = root->nodes_.size();
    // Taken out while in use: every entry is written before it is read.
    std::vector<Matrix4x4> world_ = std::move(assembleWorld_);
    std::vector<AssembleClip> childClip = std::move(assembleClip_);
    if (world_.size() < count) world_.resize(count);
    if (childClip.size() < count) childClip.resize(count);
    // Parents stand earlier in nodes_, so their matrix and clip for this run are in place before a
    // child reads them.
    for (size_t i = 0; i < count; ++i) {
        const Canvas::Node& n = root->nodes_[i];
        RectTransform* rt = n.rt;
        Vector3 lp = rt->localPosition();
        Quaternion lr = rt->localRotation();
        Vector3 ls = rt->localScale();
        // Stored for CollectNode, which compares the next walk's values with these to notice
        // movement.
        rt->drawnPosition = lp;
        rt->drawnRotation = lr;
        rt->drawnScale = ls;
        if (n.parent >= 0 && lr.x == 0 && lr.y == 0 && lr.z == 0 && lr.w == 1 && ls.x == 1 && ls.y == 1 && ls.z == 1) {
            // Most widgets are only moved: the parent's matrix with its
            // translation carried on (the product with a pure translation).
            const Matrix4x4& pm = world_[n.parent];
            Matrix4x4& w = world_[i];
            w = pm;
            for (int row = 0; row < 4; ++row) {
                // The translation sits in elements 12 to 15. With a parent scaled by 2 at x = 100
                // and a child at x = 10, this gives 2 * 10 + 100 = 120.
                float t = 0;
                t += pm.m[row] * lp.x;
                t += pm.m[4 + row] * lp.y;
                t += pm.m[8 + row] * lp.z;
                t += pm.m[12 + row];
                w.m[12 + row] = t;
            }
        } else {
            Matrix4x4 local = Matrix4x4::TRS(lp, lr, ls);
            if (n.parent >= 0)
                world_[i] = world_[n.parent] * local;
            else
                world_[i] = rt->parent() ? rt->parent()->localToWorldMatrix() * local : local;
        }
        const Matrix4x4& m = world_[i];
        AssembleClip clip = n.parent >= 0 ? childClip[n.parent] : AssembleClip{};
        const UIParts& p = rt->parts();
        const Rect& r = rt->cachedRect();
        Canvas* unit = root->units_[n.unit];
        if (Graphic* g = p.graphic) {
            Vector3 corners[4] = {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
                                  m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
            bool culled = clip.on && !world && !Overlaps(clip.rect, Bounds2D(corners));
            int d = culled ? -1 : depth[n.unit]++;
            g->SetDrawState(root, unit, d, culled);
            // A hidden mask graphic emits no quads, yet it still takes a depth, can be hit and
            // clips its children.
            bool draw = !culled && !(p.mask && !p.mask->showMaskGraphic());
            if (draw) {
                const std::vector<UIQuad>& mesh = g->mesh();
                Color mult = g->rendererColor();
                mult.a *= n.alpha;
                UIDrawCommand cmd;
                cmd.clipped = clip.on && !world;
                cmd.clipRect = clip.rect;
                cmd.sortingOrder = unit->drawList_.sortingOrder;
                cmd.depth = d;
                cmd.graphic = g;
                // Recorded before the appends, so the start is the index of the graphic's first
                // quad; in-place patches depend on this range.
                g->SetDrawRange(static_cast<int>(unit->drawList_.commands.size()), static_cast<int>(mesh.size()), n.alpha);
                // Until a raycast target is added below, -1 stands for none; the second call
                // replaces it with the target's index.
                g->SetDrawPlacement(m, -1);
                for (const UIQuad& q : mesh) {
                    for (int k = 0; k < 4; ++k) {
                        cmd.v[k].position = m.MultiplyPoint3x4(q.v[k].position);
                        cmd.v[k].uv = q.v[k].uv;
                        cmd.v[k].color = q.v[k].color * mult;
                    }
                    cmd.texture = q.texture;
                    unit->drawList_.Append(cmd);
                }
            }
            if (!culled && g->raycastTarget() && n.blocks) {
                CanvasRaycastTarget t;
                t.graphic = g;
                for (int k = 0; k < 4; ++k) t.corners[k] = corners[k];
                t.clipped = clip.on && !world;
                t.clipRect = clip.rect;
                t.depth = d;
                if (draw) g->SetDrawPlacement(m, static_cast<int>(unit->targets_.size()));
                unit->targets_.push_back(t);
            }
        }
        // The node's own mask goes into the clip for its children only; its own graphic was drawn
        // with the clip it inherited.
        AssembleClip cc = clip;
        // A mask without a graphic does not clip, while a rect mask needs none. World-space
        // canvases are not clipped at all.
        if (!world && (p.rectMask || (p.mask && p.graphic))) {
            Rect mr = r;
            if (p.rectMask) {
                Vector4 pad = p.rectMask->padding();
                // Padding runs left, bottom, right, top and shrinks the rect: x from 0 to 100 with
                // 10 on the left and 20 on the right leaves 10 to 80.
                mr = Rect::MinMaxRect(r.xMin() + pad.x, r.yMin() + pad.y, r.xMax() - pad.z, r.yMax() - pad.w);
            }
            Vector3 mc[4] = {m.MultiplyPoint3x4({mr.xMin(), mr.yMin(), 0}), m.MultiplyPoint3x4({mr.xMin(), mr.yMax(), 0}),
                             m.MultiplyPoint3x4({mr.xMax(), mr.yMax(), 0}), m.MultiplyPoint3x4({mr.xMax(), mr.yMin(), 0})};
            // Clips are upright rectangles, so a turned mask clips to the box around its corners.
            Rect screen = Bounds2D(mc);
            cc.rect = clip.on ? Intersect(clip.rect, screen) : screen;
            cc.on = true;
        }
        childClip[i] = cc;
    }
    assembleWorld_ = std::move(world_);
    assembleClip_ = std::move(childClip);
    for (Canvas* u : root->units_) ++u->drawList_.version;
    root->visualDirty_ = false;
}

// Orders units back to front by render mode, then sorting order, then the root's sequence number.
// The stable sort keeps units of one root that tie in tree order.
void UISystem::SortDrawOrder() {
    unitOrder_.clear();
    for (Canvas* root : roots_)
        for (Canvas* u : root->units_) unitOrder_.push_back(u);
    auto rank = [](const Canvas* u) {
        switch (u->unitRoot_->renderMode_) {
            case RenderMode::WorldSpace: return 0;
            case RenderMode::ScreenSpaceCamera: return 1;
            case RenderMode::ScreenSpaceOverlay: return 2;
        }
        return 2;
    };
    auto order = [](const Canvas* u) { return u->sortingOrder_; };
    std::stable_sort(unitOrder_.begin(), unitOrder_.end(), [&](const Canvas* a, const Canvas* b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (order(a) != order(b)) return order(a) < order(b);
        return a->unitRoot_->sequence_ < b->unitRoot_->sequence_;
    });
    drawOrder_.clear();
    for (Canvas* u : unitOrder_) drawOrder_.push_back(&u->drawList_);
}

namespace {

// Looks at which side of each edge the point lies on; mixed signs mean outside, so either winding
// works. For a square from 0 to 10, the point (5, 5) gives -50 at all four edges, while (15, 5)
// gives -150 and +50. The small tolerance counts points on an edge as inside.
bool PointInQuad(Vector2 p, const Vector3* c) {
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        Vector3 a = c[i], b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 1e-4f) pos = true;
        if (cross < -1e-4f) neg = true;
        if (pos && neg) return false;
    }
    return true;
}

// Meets the quad's plane, then measures how far along the lower and left edges the point lies: 3
// units along an edge of length 4 gives 12 / 16 = 0.75. This assumes the edges are at right
// angles. Both outputs may be written even when the result is false, so read them only after a
// hit.
bool RayHitsQuad(const Ray& ray, const Vector3* c, float& distance, Vector3& point) {
    Vector3 e1 = c[3] - c[0], e2 = c[1] - c[0];
    Vector3 normal = Vector3::Cross(e1, e2);
    float denom = Vector3::Dot(ray.direction, normal);
    // A ray parallel to the plane, or a quad without area, would divide by nearly zero.
    if (std::fabs(denom) < 1e-12f) return false;
    float t = Vector3::Dot(c[0] - ray.origin, normal) / denom;
    if (t < 0) return false;
    point = ray.GetPoint(t);
    Vector3 d = point - c[0];
    float u = Vector3::Dot(d, e1) / std::max(1e-12f, e1.sqrMagnitude());
    float v = Vector3::Dot(d, e2) / std::max(1e-12f, e2.sqrMagnitude());
    distance = t;
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

}  // namespace

// Collects all hits with the topmost first by walking units and targets in reverse drawing order.
// Distance is reported but does not affect the order.
void UISystem::RaycastAll(Vector2 sp, std::vector<RaycastResult>& out) {
    UpdateIfDirty();
    out.clear();
    for (auto it = unitOrder_.rbegin(); it != unitOrder_.rend(); ++it) {
        Canvas* unit = *it;
        Canvas* root = unit->unitRoot_;
        if (!root || !root->raycastable_) continue;
        bool world = root->renderMode_ == RenderMode::WorldSpace;
        const ICanvasCamera* cam = root->worldCamera_;
        // A canvas camera comes first, then the default source if one is set; with neither, the
        // world-space unit cannot be hit.
        if (world && !cam && defaultWorldCamera) cam = defaultWorldCamera();
        if (world && !cam) continue;
        Ray ray = world ? cam->ScreenPointToRay(sp) : Ray();
        for (auto t = unit->targets_.rbegin(); t != unit->targets_.rend(); ++t) {
            // The shape first: it reads only the target list; the graphic's
            // own state (scattered in memory) is read for hits alone.
            float distance = 0;
            Vector3 point{sp.x, sp.y, 0};
            if (world) {
                if (!RayHitsQuad(ray, t->corners, distance, point)) continue;
            } else {
                if (!PointInQuad(sp, t->corners)) continue;
                // The borders of the clip count as inside, so a point exactly on the edge still
                // hits.
                if (t->clipped && (sp.x < t->clipRect.xMin() || sp.x > t->clipRect.xMax() ||
                                   sp.y < t->clipRect.yMin() || sp.y > t->clipRect.yMax()))
                    continue;
            }
            Graphic* g = t->graphic;
            // Targets date from the last assembly, so a graphic disabled since then is filtered
            // out here.
            if (!g->IsAlive() || !g->isActiveAndEnabled()) continue;
            RaycastResult r;
            r.gameObject = Ref<GameObject>(g->gameObject());
            r.graphic = Ref<Graphic>(g);
            r.canvas = Ref<Canvas>(unit);
            r.eventCamera = world ? cam : nullptr;
            r.sortingOrder = unit->drawList_.sortingOrder;
            r.depth = t->depth;
            r.distance = distance;
            r.screenPosition = sp;
            r.worldPosition = point;
            out.push_back(r);
        }
    }
}

}  // namespace engine::ui
