/*
 * Interface told the checkbox id and the new state on each change.
 */
#pragma once

namespace Vorn {

class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;
    virtual void OnCheckboxChanged(int id, bool checked) = 0;
};

}  // namespace Vorn
