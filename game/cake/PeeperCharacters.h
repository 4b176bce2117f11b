#pragma once
// The nine people of the cake game. Most only fill in their pictures, speeds, face, hits needed, stay,
// animations, cream spots and sounds; the manager must not be hit and the lollipop girl slides her
// hands out while she is up.

#include "game/cake/Peeper.h"

namespace Vorn {

class OldManPeeper : public Peeper {
public:
    OldManPeeper(CakeWallListener* board, Hatch* hatch);
};

class HairBoyPeeper : public Peeper {
public:
    HairBoyPeeper(CakeWallListener* board, Hatch* hatch);
};

class HatManPeeper : public Peeper {
public:
    HatManPeeper(CakeWallListener* board, Hatch* hatch);
};

class BusinessManPeeper : public Peeper {
public:
    BusinessManPeeper(CakeWallListener* board, Hatch* hatch);
};

class HatBoyPeeper : public Peeper {
public:
    HatBoyPeeper(CakeWallListener* board, Hatch* hatch);
};

class ClownPeeper : public Peeper {
public:
    ClownPeeper(CakeWallListener* board, Hatch* hatch);
};

// The circus manager: never to be hit. He wears a hat, is never photographed, and splashing or
// drenching him makes the board send everybody else into their holes.
class ManagerPeeper : public Peeper {
public:
    bool hatKnocked = false;

    ManagerPeeper(CakeWallListener* board, Hatch* hatch);

    bool TrySplash(int x, int y, int radius, bool* touched) override;
    void Draw(Graphics* g) override;
    void Finish() override;
    bool IsIdle() override { return false; }
};

class LollipopGirlPeeper : public Peeper {
public:
    static constexpr float kHandsReach = 13.0f;

    float handsOffset = 0.0f;  // how far the hands have slid out, 0..13

    LollipopGirlPeeper(CakeWallListener* board, Hatch* hatch);

    bool Update(float step, bool noBlink) override;
    void Draw(Graphics* g) override;
};

class CouplePeepers : public Peeper {
public:
    CouplePeepers(CakeWallListener* board, Hatch* hatch);
};

}  // namespace Vorn
