#pragma once

namespace Vorn {

class SliderListener {
public:
    virtual ~SliderListener() = default;
    // value runs from 0 to 1.
    virtual void OnSliderChanged(int id, double value) = 0;
};

}  // namespace Vorn
