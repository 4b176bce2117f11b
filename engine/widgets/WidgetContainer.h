#pragma once

#include <list>

#include "engine/graphics/Point.h"
#include "engine/util/Rect.h"
#include "engine/widgets/WidgetFlags.h"

namespace Vorn {

class Graphics;
class Widget;
class WidgetManager;

// Base of every widget and of the root of the widget tree: a rectangle in the parent's coordinates,
// children in z-order, dirty marking and the update and draw walks. A container never owns its children.
class WidgetContainer {
public:
    using WidgetList = std::list<Widget*>;

    WidgetList children;                  // ascending zOrder; the last child is drawn on top
    WidgetManager* manager = nullptr;     // the manager itself for the root; null while detached
    WidgetContainer* parent = nullptr;
    bool walkMoved = false;               // the child at walkPosition was removed or moved away
    WidgetList::iterator walkPosition;    // the child the running update walk visits
    int lastManagerFrame = 0;
    int updateCount = 0;
    bool dirty = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool translucent = false;
    bool clipToBounds = true;
    FlagsMod flagsMod;
    int priority = 0;
    int zOrder = 0;

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    virtual ~WidgetContainer();

    virtual Rect GetRect();
    virtual bool Intersects(WidgetContainer* other);
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool ContainsWidget(Widget* widget);
    virtual void ClearWidgetReferences(Widget* widget);
    virtual void RemoveAllWidgets(bool deleteWidgets, bool recursive);
    virtual void SetFocus(Widget* widget);
    virtual bool IsBelow(Widget* a, Widget* b);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void SendToBack(Widget* widget);
    virtual void PlaceBelow(Widget* widget, Widget* ref);
    virtual void PlaceAbove(Widget* widget, Widget* ref);
    virtual Point GetAbsolutePosition();
    virtual void MarkChildDirty(WidgetContainer* child);
    virtual void MarkDirty();
    virtual void MarkChildDirtyWithBackground(WidgetContainer* child);
    virtual void MarkDirtyWithBackground();
    virtual void OnAddedToManager(WidgetManager* widgetManager);
    virtual void OnRemovedFromManager(WidgetManager* widgetManager);
    virtual void Update();
    virtual void UpdateTree(ModalFlags* flags);
    virtual void UpdateFraction(float fraction);
    virtual void UpdateTreeFraction(ModalFlags* flags, float fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawTree(ModalFlags* flags, Graphics* g);
    virtual void SysColorChangedTree();
    virtual void SysColorChanged();

    // Sorted insertion: the widget lands as close to the hint as the z-order allows.
    void InsertWidgetByZOrder(WidgetList::iterator hint, Widget* widget);
    // The topmost widget under (x, y), given in this container's coordinates; see WidgetManager.
    Widget* FindWidgetAt(int x, int y, int flags, int* localX, int* localY);

private:
    WidgetList::iterator Find(const WidgetContainer* widget);
    // Takes the child out of the list, keeping a running update walk on the next child.
    void Unlink(WidgetList::iterator position);
    // Unlinks the child and inserts it again by z-order with the hint the callback chooses.
    template <typename HintFn>
    void Reorder(Widget* widget, HintFn hint);
};

}  // namespace Vorn
