#include "game/app/Map.h"

namespace Vorn {

// The screen's behaviour is being filled in; until then the map is an empty screen.
Map::Map(GameApp* application, int startMode) : app(application), mode(startMode) {}

Map::~Map() = default;

void Map::OnAddedToManager(WidgetManager* widgetManager) { Widget::OnAddedToManager(widgetManager); }
void Map::OnRemovedFromManager(WidgetManager* widgetManager) { Widget::OnRemovedFromManager(widgetManager); }
void Map::Update() { Widget::Update(); }
void Map::UpdateFraction(float fraction) { Widget::UpdateFraction(fraction); }
void Map::Draw(Graphics*) {}
void Map::DrawOverlay(Graphics*) {}
void Map::KeyChar(wchar_t) {}
void Map::MouseMove(int, int) {}
void Map::MouseDown(int mouseX, int mouseY, int clickCode) { Widget::MouseDown(mouseX, mouseY, clickCode); }
void Map::MouseUpAt(int, int) {}
void Map::MouseDrag(int, int) {}
void Map::OnButtonClick(int) {}
void Map::OnCheckboxChanged(int, bool) {}
void Map::OnStandardDialogClosed(Dialog*, int) {}
void Map::OnTransitionCovered(int) {}
void Map::OnTransitionFinished() {}
void Map::Pause() { ++pauseCount; }
void Map::Resume() { pauseCount = pauseCount > 0 ? pauseCount - 1 : 0; }
void Map::RemoveFromScreen() {}
int Map::FindLevelSpotAt(int, int) const { return -1; }
void Map::DrawLevelSpots(Graphics*) {}
void Map::DrawInfoBox(Graphics*) {}
void Map::CheckDifficultyBox() {}
void Map::FreeFireworkSlot(int) {}
int Map::CompletedLevels() const { return 0; }
int Map::TicketCount(int) const { return 0; }
int Map::ShownTicketCount(int) const { return 0; }

}  // namespace Vorn
