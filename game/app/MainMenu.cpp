#include "game/app/MainMenu.h"

#include "game/app/GameApp.h"

namespace Vorn {

struct MainMenu::Scene {};

float MainMenu::flagPhase = 0.0f;

MainMenu::MainMenu(GameApp* application, int) : app(application), scene(std::make_unique<Scene>()) {}
MainMenu::~MainMenu() = default;

void MainMenu::Pause()
{
    ++blockCount;
    MarkDirty();
}
void MainMenu::Resume()
{
    if (blockCount > 0) --blockCount;
    MarkDirty();
}
void MainMenu::Dismiss() {}
void MainMenu::TrackHover(int, int) {}
void MainMenu::TrackPressed(int, int) {}
void MainMenu::OnAddedToManager(WidgetManager* widgetManager) { Widget::OnAddedToManager(widgetManager); }
void MainMenu::Update() { Widget::Update(); }
void MainMenu::UpdateFraction(float) {}
void MainMenu::Draw(Graphics*) {}
void MainMenu::KeyChar(wchar_t) {}
void MainMenu::MouseMove(int atX, int atY)
{
    mouseX = atX;
    mouseY = atY;
}
void MainMenu::MouseDrag(int atX, int atY) { MouseMove(atX, atY); }
void MainMenu::MouseDown(int atX, int atY, int clickCode) { Widget::MouseDown(atX, atY, clickCode); }
void MainMenu::MouseUpAt(int atX, int atY) { MouseMove(atX, atY); }
void MainMenu::OnStandardDialogClosed(Dialog*, int) { Resume(); }
void MainMenu::OnTransitionCovered(int) {}
float MainMenu::GetKidPosition() const { return 0.5f; }
float MainMenu::GetKidTarget() const { return 0.5f; }
int MainMenu::GetLayerOffset(int layer) const { return layer >= 1 && layer <= 5 ? layerOffsets[layer - 1] : 0; }
AlphaButton* MainMenu::GetButton(int) const { return nullptr; }
std::wstring MainMenu::GetWelcomeText() const { return L""; }
std::wstring MainMenu::GetPlayerNameText() const { return L""; }
std::wstring MainMenu::GetPlayerCallText() const { return L""; }

}  // namespace Vorn
