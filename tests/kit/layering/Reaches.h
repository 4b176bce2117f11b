#pragma once
// A header that reaches up into the application, as no kit file may: the layering check must refuse it.

#include "game/kit/KitHost.h"
#   include "game/app/PlayerProfile.h"
