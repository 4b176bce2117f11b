#pragma once

// Point lives with the colour record; this header lets code include it by its own name.
#include "engine/graphics/Color.h"
