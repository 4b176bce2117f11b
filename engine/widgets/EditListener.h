#pragma once

#include <string>

namespace Vorn {

// Hears an edit field's Enter key and may veto its keys, characters and resulting texts.
class EditListener {
public:
    virtual ~EditListener() = default;
    virtual void OnEditEnter(int id, const std::wstring& text) = 0;
    virtual bool AllowEditKey(int id, int key)
    {
        (void)id;
        (void)key;
        return true;
    }
    virtual bool AllowEditChar(int id, wchar_t character)
    {
        (void)id;
        (void)character;
        return true;
    }
    virtual bool AllowEditText(int id, const std::wstring& text)
    {
        (void)id;
        (void)text;
        return true;
    }
    virtual void OnEditKeyChar(wchar_t character) { (void)character; }
};

}  // namespace Vorn
