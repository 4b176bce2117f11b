#pragma once
// The guide of the attraction being played, opened from the in-game menu: a few pages of pictures and
// short texts, leafed through with "<" and ">" (wrapping round at both ends), closed with "Close". A
// numbered level's guide has four pages, an endless ("Zuziz Udeza") one three, without the progress bar.

#include <string>
#include <vector>

#include "game/app/GameDialog.h"

namespace Vorn {

class ButtonWidget;
class Image;

class HelpDialog : public GameDialog {
public:
    static constexpr int kDialogId = 5;
    enum ButtonId { kClose, kNext, kPrevious };
    enum Game { kBalloons = 1, kCakes, kClowns };

    enum PageKind { PAGE_INTRODUCTION, PAGE_PROGRESS_BAR, PAGE_BONUSES, PAGE_ITEMS };

    // The title is kept but not drawn: the header shows the page caption.
    HelpDialog(Widget* focusWidget, StandardDialogListener* listener, const std::wstring& title, int game,
               bool endless);
    ~HelpDialog() override;

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(wchar_t character) override;
    void OnButtonClick(int id) override;

    int GetPage() const { return page; }
    int GetPageCount() const { return endless ? 3 : 4; }
    PageKind GetPageKind() const;
    int GetGame() const { return game; }
    bool IsEndless() const { return endless; }
    // "Guide - Page n/4" (or "/3" when endless).
    std::wstring GetPageCaption() const;
    const std::wstring& GetFirstText() const { return firstText; }
    const std::wstring& GetSecondText() const { return secondText; }
    Image* GetPicture() const { return picture; }
    ButtonWidget* GetButton(int id) const;

    // One entry of the bonus and items pages: the cel of the help objects and its text.
    struct Entry {
        int cel;
        std::wstring text;
    };
    // The three entries the current page shows (none on the introduction and progress-bar pages).
    std::vector<Entry> GetPageEntries() const;

protected:
    void DrawContent(Graphics* g) override;
    std::wstring HeaderCaption() const override { return GetPageCaption(); }

private:
    void DrawIntroPage(Graphics* g);
    void DrawProgressPage(Graphics* g);
    void DrawBonusPage(Graphics* g);
    void DrawItemsPage(Graphics* g);

    ButtonWidget* closeButton = nullptr;     // owned through the dialog's controls
    ButtonWidget* nextButton = nullptr;      // owned through the dialog's controls
    ButtonWidget* previousButton = nullptr;  // owned through the dialog's controls
    std::wstring firstText;
    Image* picture = nullptr;  // not owned
    std::wstring secondText;
    int game;
    bool endless;
    int page = 0;
};

}  // namespace Vorn
