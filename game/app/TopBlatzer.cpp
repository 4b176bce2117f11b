#include "game/app/TopBlatzer.h"

#include "engine/widgets/ButtonWidget.h"
#include "game/app/GameApp.h"

namespace Vorn {

TopBlatzer::TopBlatzer(GameApp* application, int screenMode, int scoreToEnter, int difficultyToStore)
    : app(application), mode(screenMode), score(scoreToEnter), difficulty(difficultyToStore)
{
}

TopBlatzer::~TopBlatzer() = default;

void TopBlatzer::OnAddedToManager(WidgetManager* widgetManager) { Widget::OnAddedToManager(widgetManager); }
void TopBlatzer::OnRemovedFromManager(WidgetManager* widgetManager) { Widget::OnRemovedFromManager(widgetManager); }
void TopBlatzer::Update() { Widget::Update(); }
void TopBlatzer::UpdateFraction(float fraction) { Widget::UpdateFraction(fraction); }
void TopBlatzer::Draw(Graphics*) {}
void TopBlatzer::KeyChar(wchar_t) {}
void TopBlatzer::MouseMove(int mouseX, int mouseY) { Widget::MouseMove(mouseX, mouseY); }
void TopBlatzer::OnButtonClick(int) {}
void TopBlatzer::OnStandardDialogClosed(Dialog*, int) {}
void TopBlatzer::OnTransitionCovered(int) {}
void TopBlatzer::Pause() { ++pauseCount; }
void TopBlatzer::Resume()
{
    if (pauseCount > 0)
        --pauseCount;
}
void TopBlatzer::RemoveFromScreen() {}
ButtonWidget* TopBlatzer::GetButton(int) const { return nullptr; }
int TopBlatzer::EntryTable() const { return mode == kQuestComplete ? 0 : mode; }
bool TopBlatzer::IsRowHighlighted(int) const { return false; }
std::wstring TopBlatzer::DifficultyText(int) { return std::wstring(); }
std::wstring TopBlatzer::ClearQuestion(int) { return std::wstring(); }
std::wstring TopBlatzer::StorableName(const std::wstring& typed) { return typed; }

}  // namespace Vorn
