/*
 * Keeps each container's children as a z-ordered list of borrowed pointers and runs the tree
 * operations over that list: adding, removing and reordering children, spreading dirty marks to
 * overlapping siblings, and the update, draw and mouse-search walks. One ModalFlags object travels
 * down each walk. A container's flagsMod changes it for that container's subtree only, while
 * reaching baseModalWidget sets atOrAboveModal for the rest of the walk. Unlink and the update
 * loops share walkPosition and walkMoved, so children can leave the list in the middle of a walk.
 */
#include "engine/widgets/WidgetContainer.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn {

namespace {

// The first of a and b met in a depth-first walk that visits a child before its own children.
const Widget* FirstMet(const WidgetContainer* container, const Widget* a, const Widget* b) {
    // Pre-order, so a widget is met before anything nested in it; the result is null when neither
    // widget is found.
    for (const Widget* child : container->children) {
        if (child == a || child == b) {
            return child;
        }
        if (const Widget* found = FirstMet(child, a, b)) {
            return found;
        }
    }
    return nullptr;
}

// Flag values a walk step changes for the subtree and restores afterwards (atOrAboveModal stays).
class ScopedFlagsMod {
public:
    // Applies the mod to the values in force on entry and restores them on destruction, even when
    // the walk step returns early.
    ScopedFlagsMod(ModalFlags* flags, const FlagsMod& mod)
        : flags_(flags), keptAbove_(flags->aboveModalFlags), keptBelow_(flags->belowModalFlags) {
        flags_->aboveModalFlags = mod.Apply(keptAbove_);
        flags_->belowModalFlags = mod.Apply(keptBelow_);
    }
    ~ScopedFlagsMod() {
        flags_->aboveModalFlags = keptAbove_;
        flags_->belowModalFlags = keptBelow_;
    }
    ScopedFlagsMod(const ScopedFlagsMod&) = delete;
    ScopedFlagsMod& operator=(const ScopedFlagsMod&) = delete;

private:
    ModalFlags* flags_;
    int keptAbove_;
    int keptBelow_;
};

}  // namespace

WidgetContainer::WidgetContainer() : walkPosition(children.end()) {}

WidgetContainer::~WidgetContainer() = default;

Rect WidgetContainer::GetRect() { return Rect(x, y, width, height); }

bool WidgetContainer::Intersects(WidgetContainer* other) { return GetRect().Intersects(other->GetRect()); }

WidgetContainer::WidgetList::iterator WidgetContainer::Find(const WidgetContainer* widget) {
    return std::find_if(children.begin(), children.end(),
                        [widget](const Widget* child) { return static_cast<const WidgetContainer*>(child) == widget; });
}

void WidgetContainer::AddWidget(Widget* widget) {
    if (ContainsWidget(widget)) {
        return;
    }
    InsertWidgetByZOrder(children.end(), widget);
    // A detached container passes null here, so only an attached one spreads the manager down,
    // repaints and rechecks the mouse.
    widget->manager = manager;
    widget->parent = this;
    if (manager != nullptr) {
        widget->OnAddedToManager(manager);
        widget->MarkDirtyWithBackground();
        manager->RecheckMouse();
    }
    MarkDirty();
}

void WidgetContainer::Unlink(WidgetList::iterator position) {
    // When the running walk stands on this child, it steps to the next one first, and walkMoved
    // tells the walk not to step again.
    if (position == walkPosition) {
        ++walkPosition;
        walkMoved = true;
    }
    children.erase(position);
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    if (Find(widget) == children.end()) {
        return;
    }
    if (widget->manager != nullptr) {
        // Detached while still listed, so the area it covered is repainted with what lies below it.
        widget->DetachFromManager();
    }
    widget->parent = nullptr;
    const auto position = Find(widget);
    if (position != children.end()) {
        Unlink(position);
    }
}

bool WidgetContainer::ContainsWidget(Widget* widget) { return Find(widget) != children.end(); }

void WidgetContainer::ClearWidgetReferences(Widget*) {}

void WidgetContainer::RemoveAllWidgets(bool deleteWidgets, bool recursive) {
    // Always takes the front child. With recursive set, grandchildren are emptied and, if asked,
    // deleted before the child itself.
    while (!children.empty()) {
        Widget* child = children.front();
        RemoveWidget(child);
        if (recursive) {
            child->RemoveAllWidgets(deleteWidgets, recursive);
        }
        if (deleteWidgets) {
            delete child;
        }
    }
}

void WidgetContainer::SetFocus(Widget*) {}

// a is below b when the pre-order walk meets a first, since later and nested widgets draw on top;
// a null a gives false.
bool WidgetContainer::IsBelow(Widget* a, Widget* b) { return a != nullptr && FirstMet(this, a, b) == a; }

void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : children) {
        child->dirty = true;
        child->MarkAllDirty();
    }
}

// Example with zOrders [0,1,1,2] and a new zOrder of 1: hint end walks back to the second 1,
// giving [0,1,1,new,2]; hint begin stops on the first 1, giving [0,new,1,1,2].
void WidgetContainer::InsertWidgetByZOrder(WidgetList::iterator hint, Widget* widget) {
    const int z = widget->zOrder;
    auto above = hint;
    while (above != children.end() && (*above)->zOrder < z) {
        ++above;
    }
    if (above != children.end() && ((*above)->zOrder == z || above == children.begin())) {
        children.insert(above, widget);
        return;
    }
    for (auto below = above; below != children.begin();) {
        --below;
        if ((*below)->zOrder <= z) {
            children.insert(std::next(below), widget);
            return;
        }
    }
    children.push_front(widget);
}

template <typename HintFn>
void WidgetContainer::Reorder(Widget* widget, HintFn hint) {
    // Unlinking first keeps the hint from pointing at the moved widget; a widget that is not
    // listed is left alone.
    const auto position = Find(widget);
    if (position == children.end()) {
        return;
    }
    Unlink(position);
    InsertWidgetByZOrder(hint(), widget);
    widget->OnOrderChanged();
}

void WidgetContainer::BringToFront(Widget* widget) {
    Reorder(widget, [this] { return children.end(); });
}

void WidgetContainer::SendToBack(Widget* widget) {
    Reorder(widget, [this] { return children.begin(); });
}

void WidgetContainer::PlaceBelow(Widget* widget, Widget* ref) {
    // A ref that is not listed yields end, which puts the widget on top of its zOrder group.
    Reorder(widget, [this, ref] { return Find(ref); });
}

void WidgetContainer::PlaceAbove(Widget* widget, Widget* ref) {
    Reorder(widget, [this, ref] {
        const auto position = Find(ref);
        return position == children.end() ? position : std::next(position);
    });
}

Point WidgetContainer::GetAbsolutePosition() {
    if (parent == nullptr) {
        return Point(x, y);
    }
    const Point base = parent->GetAbsolutePosition();
    return Point(base.x + x, base.y + y);
}

void WidgetContainer::MarkChildDirty(WidgetContainer* child) {
    // An already dirty child stops here, so no widget is processed twice.
    if (child->dirty) {
        return;
    }
    MarkDirty();
    child->dirty = true;
    // Sibling propagation happens only at the root; deeper levels only mark the chain upward.
    if (parent != nullptr) {
        return;
    }
    // The root repaints whole top-level widgets, so siblings drawn over the child must follow it.
    if (child->translucent) {
        MarkChildDirtyWithBackground(child);
        return;
    }
    auto position = Find(child);
    if (position == children.end()) {
        return;
    }
    // Visible later siblings that overlap the child draw over it, so each is marked and spreads
    // the mark further in turn.
    for (++position; position != children.end(); ++position) {
        Widget* above = *position;
        if (above->visible && above->Intersects(child)) {
            MarkChildDirty(above);
        }
    }
}

void WidgetContainer::MarkDirty() {
    if (parent != nullptr) {
        parent->MarkChildDirty(this);
    } else {
        dirty = true;
    }
}

void WidgetContainer::MarkChildDirtyWithBackground(WidgetContainer* child) {
    // Unlike MarkChildDirty, this does not stop at a child that is already dirty.
    MarkDirtyWithBackground();
    child->dirty = true;
    if (parent != nullptr) {
        return;
    }
    const auto position = Find(child);
    if (position == children.end()) {
        return;
    }
    // Downwards: what shows through the child is repainted, until an opaque sibling covers its whole
    // on-screen area.
    const Rect area = child->GetRect().Intersection(Rect(0, 0, width, height));
    for (auto below = position; below != children.begin();) {
        --below;
        Widget* c = *below;
        if (!c->visible) {
            continue;
        }
        const bool opaque = !c->translucent && !c->hasTransparentParts;
        // An opaque sibling holding both corners hides everything under it, so it is the last one
        // marked.
        if (opaque && c->Contains(area.x, area.y) &&
            c->Contains(area.x + area.width - 1, area.y + area.height - 1)) {
            c->MarkDirty();
            break;
        }
        if (c->Intersects(child)) {
            MarkChildDirty(c);
        }
    }
    // Upwards: everything drawn over the child.
    for (auto above = position; above != children.end(); ++above) {
        Widget* c = *above;
        if (c->visible && c->Intersects(child)) {
            MarkChildDirty(c);
        }
    }
}

void WidgetContainer::MarkDirtyWithBackground() {
    if (parent != nullptr) {
        parent->MarkChildDirtyWithBackground(this);
    } else {
        dirty = true;
    }
}

void WidgetContainer::OnAddedToManager(WidgetManager* widgetManager) {
    // Every descendant gets the manager before its own hook runs.
    for (Widget* child : children) {
        child->manager = widgetManager;
        child->OnAddedToManager(widgetManager);
    }
    if (!children.empty()) {
        MarkDirty();
    }
}

void WidgetContainer::OnRemovedFromManager(WidgetManager* widgetManager) {
    for (Widget* child : children) {
        // References are cleared before the subtree is detached and its manager set to null.
        widgetManager->ClearWidgetReferences(child);
        child->OnRemovedFromManager(widgetManager);
        child->manager = nullptr;
    }
    if (static_cast<WidgetContainer*>(widgetManager->popupWidget) == this) {
        widgetManager->popupWidget = nullptr;
    }
}

void WidgetContainer::Update() { ++updateCount; }

void WidgetContainer::UpdateTree(ModalFlags* flags) {
    const ScopedFlagsMod scoped(flags, flagsMod);
    const int active = flags->GetActiveFlags();
    // Runs before the detached check, so it applies without a manager too.
    if (active & WidgetFlags::UPDATE_MARKS_DIRTY) {
        MarkDirty();
    }
    if (manager == nullptr) {
        return;
    }
    // Reordering can make a walk visit a widget twice; Update still runs once per manager frame.
    if ((active & WidgetFlags::UPDATE) && lastManagerFrame != manager->updateCount) {
        lastManagerFrame = manager->updateCount;
        Update();
    }
    // A child may remove itself or a sibling, or reorder the children, from inside its update.
    walkPosition = children.begin();
    while (walkPosition != children.end()) {
        walkMoved = false;
        Widget* child = *walkPosition;
        // The scoped mod does not restore atOrAboveModal, so it stays set for every widget the
        // walk reaches from here on.
        if (child == manager->baseModalWidget) {
            flags->atOrAboveModal = true;
        }
        child->UpdateTree(flags);
        // Unlink already stepped walkPosition; stepping again would skip a child.
        if (!walkMoved) {
            ++walkPosition;
        }
    }
    walkMoved = true;
}

void WidgetContainer::UpdateFraction(float) {}

void WidgetContainer::UpdateTreeFraction(ModalFlags* flags, float fraction) {
    const ScopedFlagsMod scoped(flags, flagsMod);
    const int active = flags->GetActiveFlags();
    if (manager == nullptr) {
        return;
    }
    // There is no per-frame guard here: UpdateFraction runs on each visit.
    if (active & WidgetFlags::UPDATE) {
        UpdateFraction(fraction);
    }
    walkPosition = children.begin();
    while (walkPosition != children.end()) {
        walkMoved = false;
        Widget* child = *walkPosition;
        if (child == manager->baseModalWidget) {
            flags->atOrAboveModal = true;
        }
        child->UpdateTreeFraction(flags, fraction);
        if (!walkMoved) {
            ++walkPosition;
        }
    }
    walkMoved = true;
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawTree(ModalFlags* flags, Graphics* g) {
    // The manager is handed this container's priority whenever a deferred overlay of lower
    // priority is waiting.
    if (manager != nullptr && manager->lowestOverlayPriority < priority) {
        manager->FlushDeferredOverlays(priority);
    }
    const ScopedFlagsMod scoped(flags, flagsMod);
    const int active = flags->GetActiveFlags();
    if (clipToBounds && (active & WidgetFlags::CLIP)) {
        // These are local coordinates: each child's context is translated to its origin by its
        // parent.
        g->ClipRect(0, 0, width, height);
    }
    // A leaf needs no state push, since no child follows its Draw.
    if (children.empty()) {
        if (active & WidgetFlags::DRAW) {
            Draw(g);
        }
        return;
    }
    if (active & WidgetFlags::DRAW) {
        // State changes made by Draw must not reach the children.
        g->PushState();
        Draw(g);
        g->PopState();
    }
    for (Widget* child : children) {
        // Hidden children keep their dirty flag, and a hidden base modal widget does not set
        // atOrAboveModal here.
        if (!child->visible) {
            continue;
        }
        if (manager != nullptr && child == manager->baseModalWidget) {
            flags->atOrAboveModal = true;
        }
        // A separate copy per child keeps its translation and clip from reaching later siblings.
        Graphics childGraphics(*g);
        childGraphics.Translate(child->x, child->y);
        child->DrawTree(flags, &childGraphics);
        child->dirty = false;
    }
}

void WidgetContainer::SysColorChangedTree() {
    SysColorChanged();
    for (Widget* child : children) {
        child->SysColorChangedTree();
    }
}

void WidgetContainer::SysColorChanged() {}

Widget* WidgetContainer::FindWidgetAt(int atX, int atY, int flags, int* localX, int* localY) {
    const int containerFlags = flagsMod.Apply(flags);
    bool passedModal = false;
    // Searches the topmost child first, and a child's descendants before the child itself, so the
    // frontmost widget under the point wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Widget* child = *it;
        int childFlags = child->flagsMod.Apply(containerFlags);
        if (passedModal) {
            // Children listed below the base modal widget also get the manager's below-modal mod.
            childFlags = manager->belowModalFlagsMod.Apply(childFlags);
        }
        if ((childFlags & WidgetFlags::ALLOW_MOUSE) && child->visible) {
            const int childX = atX - child->x;
            const int childY = atY - child->y;
            if (Widget* found = child->FindWidgetAt(childX, childY, childFlags, localX, localY)) {
                return found;
            }
            // A hit rectangle that holds the point but a failing HitTest lets the search go on below.
            if (child->mouseHittable && child->GetInsetRect().Contains(atX, atY) && child->HitTest(childX, childY)) {
                if (localX != nullptr) {
                    *localX = childX;
                }
                if (localY != nullptr) {
                    *localY = childY;
                }
                return child;
            }
        }
        // Set after this child was searched, so the mod applies only to children below it.
        if (manager != nullptr && child == manager->baseModalWidget) {
            passedModal = true;
        }
    }
    return nullptr;
}

}  // namespace Vorn
