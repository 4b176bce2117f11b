/*
 * Adapts the running application to the ResourceHost interface. Popups, the 3D flag and the sound
 * manager are read from the application at each call, and a null application or display gives no
 * popup, no 3D and no sound manager.
 */
#include "engine/resources/ResourceManagerAppHost.h"

#include "engine/app/VornAppBase.h"

namespace Vorn {

namespace {

class AppResourceHost : public ResourceHost {
public:
    explicit AppResourceHost(VornAppBase* app) : app(app) {}

    void PopupA(const std::string& text) override
    {
        if (app != nullptr)
            app->PopupA(text);
    }

    bool Is3DAccelerated() override { return app != nullptr && app->Display() != nullptr && app->Display()->Is3D(); }

    SoundManager* GetSoundManager() override { return app != nullptr ? app->mSoundManager : nullptr; }

private:
    VornAppBase* app;
};

}  // namespace

std::unique_ptr<ResourceHost> MakeAppResourceHost(VornAppBase* app)
{
    return std::make_unique<AppResourceHost>(app);
}

}  // namespace Vorn
