#pragma once
// The look of a board's aim cursor: the picture of the running auto or multi aim with its time gauge, or
// the scope of the best stock in use.

namespace Vorn {

class Image;

struct AimLook {
    Image* image;
    Image* gauge;  // null: none
    int gaugeCel;
};

// runningAim: 0 none, 1 the auto aim, 2 the multi aim, with ticksLeft of it (36 gauge cels to 1000
// ticks); scope: 0 normal, 1 big, 2 the biggest.
AimLook ChooseAimLook(int runningAim, int ticksLeft, int scope);

}  // namespace Vorn
