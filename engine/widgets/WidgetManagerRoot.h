#pragma once

#include "engine/app/AppSeams.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn {

// Hands the application's deferred input, its update and draw calls and its focus changes to the widget
// manager, which this object owns.
class WidgetManagerRoot : public WidgetRootSeam {
public:
    explicit WidgetManagerRoot(VornAppBase* app) : manager_(app) {}

    WidgetManager& Manager() { return manager_; }

    bool UpdateFrame() override { return manager_.UpdateFrame(); }
    void UpdateFrameFraction(float fraction) override { manager_.UpdateFrameFraction(fraction); }
    bool DrawScreen() override { return manager_.DrawScreen(); }
    bool TakeDrawnArea(Rect* area) override { return manager_.TakeDrawnArea(area); }
    void KeyDown(int key) override { manager_.KeyDown(key); }
    void KeyUp(int key) override { manager_.KeyUp(key); }
    void KeyChar(wchar_t character) override { manager_.KeyChar(character); }
    void MouseMove(int x, int y) override { manager_.MouseMove(x, y); }
    void MouseDown(int x, int y, int clickCode) override { manager_.MouseDown(x, y, clickCode); }
    void MouseUp(int x, int y, int clickCode) override { manager_.MouseUp(x, y, clickCode); }
    void MouseWheel(int delta) override { manager_.MouseWheel(delta); }
    void MouseExit(int x, int y) override { manager_.MouseExit(x, y); }
    int DownButtons() const override { return manager_.heldButtons; }
    bool IsKeyDown(int key) const override { return manager_.IsKeyDown(key); }
    void ClearKeysDown() override { manager_.keyDown.fill(false); }
    void MapMouseToLogical(int& x, int& y) const override { manager_.MapMouseToLogical(&x, &y); }
    void SetScreenMapping(const Rect& logical, const Rect& window) override {
        manager_.SetScreenMapping(logical, window);
    }
    void MarkAllDirty() override { manager_.MarkAllDirty(); }
    void SysColorChangedTree() override { manager_.SysColorChangedTree(); }
    void AppGotFocus() override { manager_.AppGotFocus(); }
    void AppLostFocus() override { manager_.AppLostFocus(); }
    void ReleaseMouseCapture() override { manager_.ReleaseMouseCapture(); }
    // The widget was removed from its parent before it was queued.
    void DestroyWidget(Widget* widget) override { delete widget; }

private:
    WidgetManager manager_;
};

// The widget manager behind an application's widget-tree seam; null while no manager is installed.
inline WidgetManager* ManagerBehind(WidgetRootSeam* root)
{
    auto* const managerRoot = dynamic_cast<WidgetManagerRoot*>(root);
    return managerRoot != nullptr ? &managerRoot->Manager() : nullptr;
}

}  // namespace Vorn
