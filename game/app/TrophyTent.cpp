#include "game/app/TrophyTent.h"

#include "engine/widgets/ButtonWidget.h"
#include "game/app/GameApp.h"
#include "game/kit/Particles.h"

namespace Vorn {

const TrophyTent::BulbString TrophyTent::kBulbStrings[kBulbStringCount] = {};

TrophyTent::TrophyTent(GameApp* application, int tentMode) : app(application), mode(tentMode) {}

TrophyTent::~TrophyTent() = default;

void TrophyTent::OnAddedToManager(WidgetManager* widgetManager) { Widget::OnAddedToManager(widgetManager); }
void TrophyTent::OnRemovedFromManager(WidgetManager* widgetManager) { Widget::OnRemovedFromManager(widgetManager); }
void TrophyTent::Update() { Widget::Update(); }
void TrophyTent::UpdateFraction(float fraction) { Widget::UpdateFraction(fraction); }
void TrophyTent::Draw(Graphics*) {}
void TrophyTent::KeyChar(wchar_t) {}
void TrophyTent::MouseMove(int x, int y) { Widget::MouseMove(x, y); }
void TrophyTent::MouseDrag(int x, int y) { Widget::MouseDrag(x, y); }
void TrophyTent::MouseLeave() { Widget::MouseLeave(); }
void TrophyTent::MouseButtonDown(int x, int y, int button, int clickCount)
{
    Widget::MouseButtonDown(x, y, button, clickCount);
}
void TrophyTent::MouseButtonUp(int x, int y, int button, int clickCount)
{
    Widget::MouseButtonUp(x, y, button, clickCount);
}
void TrophyTent::OnButtonPress(int) {}
void TrophyTent::OnButtonClick(int) {}
void TrophyTent::OnTransitionCovered(int) {}
void TrophyTent::Pause() { ++pauseCount; }
void TrophyTent::Resume()
{
    if (pauseCount > 0)
        --pauseCount;
}
void TrophyTent::RemoveFromScreen() {}
void TrophyTent::UpdateHover() {}
int TrophyTent::GetLightAlpha(int) const { return 0; }
int TrophyTent::GetParticleCount() const { return 0; }

}  // namespace Vorn
