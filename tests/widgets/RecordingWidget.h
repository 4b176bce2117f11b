/*
 * Provides a test widget that appends each update, draw, focus and input hook it receives to a
 * shared EventLog as "name:event", so tests can check which widget got what and in what order.
 * Update, overlay drawing, focus, key-down, mouse down and mouse up also call Widget so the base
 * behaviour still runs, while the other hooks only record. Two helpers list a container's children
 * by name and set a screen mapping that leaves coordinates unchanged.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn::Testing {

using EventLog = std::vector<std::string>;

// A widget that writes every hook it receives into a shared log as "name:event args".
class RecordingWidget : public Widget {
public:
    RecordingWidget(std::string widgetName, EventLog* eventLog, int px = 0, int py = 0, int w = 0, int h = 0)
        : name(std::move(widgetName)), log(eventLog) {
        x = px;
        y = py;
        width = w;
        height = h;
    }

    std::string name;
    EventLog* log;
    // Optional hooks that run after the event is recorded, so a test can act inside update or
    // draw.
    std::function<void()> onUpdate;
    std::function<void(Graphics*)> onDraw;

    void Update() override {
        Widget::Update();
        Record("update");
        if (onUpdate) {
            onUpdate();
        }
    }
    // The fraction is logged as a whole percentage, truncated, so 0.756 gives "fraction 75".
    void UpdateFraction(float fraction) override { Record("fraction " + std::to_string(static_cast<int>(fraction * 100))); }
    void Draw(Graphics* g) override {
        Record("draw");
        if (onDraw) {
            onDraw(g);
        }
    }
    void DrawOverlayPriority(Graphics* g, int overlayPriority) override {
        Record("overlay " + std::to_string(overlayPriority));
        Widget::DrawOverlayPriority(g, overlayPriority);
    }
    void GotFocus() override {
        Widget::GotFocus();
        Record("focus");
    }
    void LostFocus() override {
        Widget::LostFocus();
        Record("blur");
    }
    // The character is logged as its code, so 'a' gives "char 97".
    void KeyChar(wchar_t c) override { Record("char " + std::to_string(static_cast<int>(c))); }
    void KeyDown(int key) override {
        Record("key+" + std::to_string(key));
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { Record("key-" + std::to_string(key)); }
    void MouseEnter() override { Record("enter"); }
    void MouseLeave() override { Record("leave"); }
    void MouseMove(int mx, int my) override { Record("move " + Pos(mx, my)); }
    void MouseDown(int mx, int my, int code) override {
        // The event is recorded first, then the base handler runs with the same coordinates and
        // button code.
        Record("down " + Pos(mx, my) + " " + std::to_string(code));
        Widget::MouseDown(mx, my, code);
    }
    void MouseUp(int mx, int my, int code) override {
        Record("up " + Pos(mx, my) + " " + std::to_string(code));
        Widget::MouseUp(mx, my, code);
    }
    void MouseDrag(int mx, int my) override { Record("drag " + Pos(mx, my)); }
    void MouseWheel(int delta) override { Record("wheel " + std::to_string(delta)); }
    void OnOrderChanged() override { Record("reordered"); }

private:
    static std::string Pos(int mx, int my) { return std::to_string(mx) + "," + std::to_string(my); }
    // Each entry starts with the widget's name, so several widgets can share one log.
    void Record(const std::string& event) { log->push_back(name + ":" + event); }
};

// Names of the children of a container in list order (bottom first).
inline std::vector<std::string> ChildNames(const WidgetContainer& container) {
    std::vector<std::string> names;
    for (const Widget* child : container.children) {
        // The cast assumes that every child is a RecordingWidget.
        names.push_back(static_cast<const RecordingWidget*>(child)->name);
    }
    return names;
}

// A screen-sized manager with the identity mouse mapping.
inline void SetUpScreen(WidgetManager* manager) {
    // Source and target rectangles are the same, so window coordinates reach widgets unchanged.
    manager->SetScreenMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
}

}  // namespace Vorn::Testing
