/*
 * Runs the main menu screen: a park scene in five layers that slide into place, with clickable
 * booths and signs, a walking kid, animated people, a swaying balloon and a hint bubble for a
 * player-less start. The per-screen pieces live in Scene, which is created in the constructor and
 * destroyed explicitly before the resource group. Update and UpdateFraction track the pointer
 * against the buttons, advance the animations, and move the kid and the slide. Each dialog is
 * opened with Pause, and its closing calls Resume through OnStandardDialogClosed. A screen change
 * fades out; OnTransitionCovered then replaces the menu with the next screen, or shuts down on
 * exit.
 */
#include "game/app/MainMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TriVertex.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Hiscore.h"
#include "game/app/Map.h"
#include "game/app/OptionsDialog.h"
#include "game/app/PlayerDialog.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StandardDialogs.h"
#include "game/app/TopBlatzer.h"
#include "game/app/TrophyTent.h"
#include "game/balloon/Balloon.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/Curves.h"
#include "game/kit/FrameAnimation.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/PressedButtonTracking.h"
#include "game/kit/SList.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

// The number of updates before the hint starts on a player-less start: UpdateHintDelay counts
// hintDelay from 0 up to this value.
constexpr int kHintDelayTicks = 150;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
// Once the balloon area is finished the endless mode is open for good.
constexpr int kBalloonAreaFinishedFlag = 41;
// The table index passed to GetHiscoreEntry; the hiscore sign shows that table's first entry.
constexpr int kQuestHiscoreTable = 0;
// Where a refused new name is explained; none of the menu's other dialogs uses this id.
constexpr int kNameRefusedDialog = 9;

// The caret-delimited spans are colour codes. UpdateHintText steps the reveal count over them so
// that a code is never shown half written.
const wchar_t* const kHintText =
    L"To enter the park and get started with the fun, click on the ^4040e0^Vivor Evevi ticket booth^oldclr^!";

struct SparklePoint {
    float x;
    float y;
};
// The spots where a sparkle may appear while the player sign is hovered. UpdateHoverEffects picks
// one with CRand() % 9, so the array must keep nine entries.
constexpr SparklePoint kSparklePoints[9] = {{295, 218}, {323, 202}, {470, 202}, {492, 253}, {340, 263},
                                            {350, 208}, {310, 253}, {408, 257}, {288, 243}};

// One frame of a looping animation: the cel shown and the duration passed with it to
// FrameAnimation::AddFrame.
struct Frame {
    int cel;
    int duration;
};
constexpr Frame kGrannyEyes[] = {{0, 200}, {1, 10}, {0, 10}, {1, 20}, {0, 400}, {1, 10}, {0, 100}};
constexpr Frame kBoyArm[] = {{2, 150}, {3, 5},  {4, 5},  {3, 5},  {2, 5},  {1, 5},   {0, 5},
                             {1, 5},   {2, 5},  {3, 5},  {4, 5},  {3, 5},  {2, 200}, {1, 5},
                             {0, 5},   {1, 5},  {2, 10}, {3, 10}, {4, 10}, {3, 10},  {2, 100}};
constexpr Frame kCoupleEyes[] = {{0, 100}, {1, 10}, {0, 300}, {1, 10}, {0, 10}, {1, 20}, {0, 200}};

// The starting y offset of each layer. Each layer's slide curve runs from this value to 0 as
// slideProgress goes from 0 to 1, so layer 0 starts 20 pixels up and the others start lower by 40
// to 120.
constexpr float kLayerStarts[5] = {-20.0f, 40.0f, 50.0f, 80.0f, 120.0f};

// Adds the frames in order, then sets the image and starts the animation looping.
template <size_t N>
void BuildLoop(FrameAnimation& animation, Image* image, const Frame (&frames)[N])
{
    for (const Frame& frame : frames)
        animation.AddFrame(frame.cel, frame.duration);
    animation.SetImage(image);
    animation.EnableLooping();
    animation.Start();
}

void PlaySound(int soundId)
{
    // Silently does nothing without an application or a sound player.
    if (gGameApp != nullptr && gGameApp->soundPlayer != nullptr)
        gGameApp->soundPlayer->Play(soundId, 0);
}

void DrawTinted(Graphics* g, Image* image, int atX, int atY, int alpha)
{
    // The alpha tints the picture only because callers switch image colourising on around this
    // call, as DrawPulsedLamps does.
    g->SetColor(Color(255, 255, 255, alpha));
    DrawImage(g, image, atX, atY);
}

// The two lit lamp strings of a sign or booth, each as bright as its part of the pulse.
void DrawPulsedLamps(Graphics* g, const GlowPulse& pulse, Image* first, Point firstAt, Image* second, Point secondAt)
{
    // Colourising is switched off again afterwards so that later plain draws are not tinted.
    g->SetColorizeImages(true);
    DrawTinted(g, first, firstAt.x, firstAt.y, pulse.firstLevel);
    DrawTinted(g, second, secondAt.x, secondAt.y, pulse.secondLevel);
    g->SetColorizeImages(false);
}

void WriteCentred(Graphics* g, Font* font, const Color& colour, const std::wstring& text, int centreX, int atY)
{
    // A missing font draws nothing.
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(colour);
    g->WriteString(text, centreX, atY, -1, 0);
}

// Creates the screen of the screen change and stores it in its application slot.
Widget* CreateNextScreen(GameApp* application, int id)
{
    // Creates the next screen and stores it in the application slot for that screen. The quest map
    // opens as a first visit unless the current profile has playedFlag set. Ids without a screen
    // give null.
    switch (id) {
    case MainMenu::kQuestButton: {
        const PlayerProfile* profile = application->GetCurrentProfile();
        const bool played = profile != nullptr && profile->playedFlag;
        application->map = new Map(application, played ? Map::kVisit : Map::kFirstVisit);
        return application->map;
    }
    case MainMenu::kManiaButton:
        application->map = new Map(application, Map::kEndless);
        return application->map;
    case MainMenu::kHiscoreButton:
        application->topBlatzer = new TopBlatzer(application, 4, 0, 0);
        return application->topBlatzer;
    case MainMenu::kTrophyTentButton:
        application->trophyTent = new TrophyTent(application, 0);
        return application->trophyTent;
    default:
        return nullptr;
    }
}

}  // namespace

// The menu's scene objects, kept together so that all of them can be destroyed at once before the
// resource group goes.
struct MainMenu::Scene {
    ParticleList particles;
    SList<AlphaButton*> buttons;  // owned
    GlowPulse hiscorePulse;
    GlowPulse tentPulse;
    GlowPulse questPulse;
    GlowPulse maniaPulse;
    FrameAnimation kidWalk;
    // The kid's place along kidPath, from 0 at one end to 1 at the other; 0.5 starts it in the
    // middle. kidTarget is where it is heading.
    float kidPosition = 0.5f;
    float kidTarget = 0.5f;
    float kidSpeed = 0.0f;
    // Counted up in each update. Once it passes 50 while hintAlpha is 0, a new wander target is
    // picked, and the counter drops by 300 to 799, so the next pick comes that many updates later.
    int wanderCounter = 0;
    bool hopping = false;
    // A hop runs hopPhase from 0 to pi; DrawKid lifts the figure by 16 * sin(hopPhase).
    float hopPhase = 0.0f;
    QuadBezier2D kidPath;
    QuadBezier1D slideCurves[5];
    FrameAnimation sparkle;
    FrameAnimation boyArm;
    FrameAnimation grannyEyes;
    FrameAnimation coupleEyes;
    Balloon* balloon = nullptr;  // owned

    // Frees every button popped from the list, then the balloon.
    ~Scene()
    {
        AlphaButton* button = nullptr;
        while (buttons.PopFront(&button))
            delete button;
        delete balloon;
    }
};

// Static, so it is shared by every menu and never reset. The flags carry on waving from where they
// were when a new menu opens.
float MainMenu::flagPhase = 0.0f;

MainMenu::MainMenu(GameApp* application, int)
    : app(application),
      resources(application, "MainMenu", FetchMainMenuResources),
      scene(std::make_unique<Scene>())
{
    app->SetCursor(CURSOR_NONE);
    if (app->cursor != nullptr)
        app->cursor->SetCursor(IMAGE_MOUSE_POINTER, 0, 6, 7, true, nullptr, 0, 0);

    // Decided once, at construction. Only a player-less start counts the hint delay from 0.
    // Otherwise -1 turns the delay off and the hint starts dismissed.
    noPlayerAtStart = !HasPlayer();
    hintDelay = noPlayerAtStart ? 0 : -1;
    hintDismissed = !noPlayerAtStart;
    hintText = kHintText;

    BuildLoop(scene->grannyEyes, IMAGE_MM_GRANNA_EYES, kGrannyEyes);
    BuildLoop(scene->boyArm, IMAGE_MM_BOY_ARM, kBoyArm);
    BuildLoop(scene->coupleEyes, IMAGE_MM_COUPLE_EYES, kCoupleEyes);
    // The walk cycle uses cels 2 to 10. DrawKid draws cel 0 under the figure, and cel 1 for the
    // figure standing still.
    for (int cel = 2; cel <= 10; ++cel)
        scene->kidWalk.AddFrame(cel, 10);
    scene->kidWalk.SetImage(IMAGE_MM_KID);
    scene->kidWalk.EnableLooping();
    scene->kidWalk.Start();
    StartBlingSparkle(scene->sparkle, 6);

    scene->balloon = new Balloon();
    scene->balloon->SetImages(IMAGE_MM_COUPLE_BALLOON, nullptr, nullptr, nullptr, nullptr, 17, 34, 0, 0);
    scene->balloon->SetStringScale(0.4f);
    scene->balloon->InitString(7, 0.0f, 0.0f, 0.0f, -1.0f);

    // DrawKid evaluates this path at kidPosition. The targets 0 (hint, endless booth hover) and 1
    // (quest booth hover) are its two ends.
    scene->kidPath.SetStart(313.0f, 395.0f);
    scene->kidPath.SetControl(385.0f, 426.0f);
    scene->kidPath.SetEnd(447.0f, 395.0f);
    // Every layer's curve ends at 0 with a control of 0, so each layer settles at its drawn
    // position when slideProgress reaches 1.
    for (int layer = 0; layer < 5; ++layer) {
        scene->slideCurves[layer].SetStart(kLayerStarts[layer]);
        scene->slideCurves[layer].SetControl(0.0f);
        scene->slideCurves[layer].SetEnd(0.0f);
    }

    if (app->transition != nullptr)
        app->transition->FadeIn(this);
    // The menu song is faded in only when it is not already playing, so a song that is still on is
    // not restarted.
    if (app->mMusicInterface != nullptr && !app->mMusicInterface->IsSongPlaying(kMenuSong))
        app->mMusicInterface->FadeSongIn(kMenuSong, -1, kMenuSongFadeIn, false);
}

MainMenu* MainMenu::OpenInSlot(GameApp* application)
{
    // The menu is stored in the application's slot; Dismiss clears that slot again.
    application->mainMenu = new MainMenu(application, 0);
    return application->mainMenu;
}

MainMenu::~MainMenu()
{
    // The kit pieces go before the group that holds their images.
    scene.reset();
}

// ---- state ----

bool MainMenu::HasPlayer() const
{
    const PlayerProfile* profile = app->GetCurrentProfile();
    // A profile whose name is empty counts as no player.
    return profile != nullptr && !profile->GetName().empty();
}

bool MainMenu::TransitionRunning() const { return app->transition != nullptr && !app->transition->IsIdle(); }

void MainMenu::Pause()
{
    // blockCount counts the dialogs the menu has opened. While it is above 0, input, hover
    // tracking and most of Update are skipped.
    ++blockCount;
    MarkDirty();
}

void MainMenu::Resume()
{
    // Floored at 0, so an extra Resume cannot drive the count negative.
    if (blockCount > 0)
        --blockCount;
    // The pointer went on moving over the dialog, which the menu never heard of: without this the button that
    // opened the dialog would stay lit until the pointer moved again.
    if (blockCount == 0 && app->widgetManager != nullptr)
        MouseMove(app->widgetManager->lastMouseX - x, app->widgetManager->lastMouseY - y);
    MarkDirty();
}

void MainMenu::Dismiss()
{
    if (app->widgetManager != nullptr)
        app->widgetManager->RemoveWidget(this);
    app->DeferDeleteWidget(this);
    // The slot is cleared only if it still points at this menu.
    if (app->mainMenu == this)
        app->mainMenu = nullptr;
}

float MainMenu::GetKidPosition() const { return scene->kidPosition; }
float MainMenu::GetKidTarget() const { return scene->kidTarget; }

int MainMenu::GetLayerOffset(int layer) const
{
    // Layers are numbered 1 to 5 here, and any other number gives 0. Example: GetLayerOffset(4)
    // returns layerOffsets[3], the offset of the front layer that the buttons move with.
    return layer >= 1 && layer <= 5 ? layerOffsets[layer - 1] : 0;
}

AlphaButton* MainMenu::GetButton(int id) const
{
    // The empty case is handled first because the do-while reads the first element before any call
    // to Next.
    if (scene->buttons.IsEmpty())
        return nullptr;
    SList<AlphaButton*>::Iterator it(scene->buttons);
    do {
        if (it.Get()->id == id)
            return it.Get();
    } while (it.Next());
    return nullptr;
}

std::wstring MainMenu::GetWelcomeText() const { return HasPlayer() ? L"Welcome" : L"Welcome!"; }

std::wstring MainMenu::GetPlayerNameText() const
{
    return HasPlayer() ? app->GetCurrentProfile()->GetName() : std::wstring();
}

std::wstring MainMenu::GetPlayerCallText() const
{
    return HasPlayer() ? L"Click here to change player" : L"Click here to create player";
}

// ---- buttons ----

void MainMenu::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    // Buttons are created the first time the menu joins a manager; a later re-add keeps the
    // existing ones.
    if (scene->buttons.IsEmpty())
        CreateButtons();
}

void MainMenu::CreateButtons()
{
    // Each button gets a hit mask from its picture, so clicks register on the picture's shape
    // rather than its bounding box.
    const auto add = [this](int id, Image* image, int atX, int atY, bool allStates) {
        auto* button = new AlphaButton(id);
        button->SetImage(image, allStates);
        button->SetPosition(atX, atY);
        button->CreateHitMask();
        scene->buttons.PushBack(button);
        return button;
    };
    // The positions are those of the unshifted front layer. TrackHover subtracts layerOffsets[3]
    // from the pointer, and DrawPlayerSign translates by it.
    questButton = add(kQuestButton, IMAGE_MM_SMASH_QUEST_MASK, 406, 247, false);
    maniaButton = add(kManiaButton, IMAGE_MM_SMASH_MANIA_MASK, 262, 247, false);
    add(kHiscoreButton, IMAGE_MM_TOP_BLATZER_MASK, 131, 188, false);
    add(kTrophyTentButton, IMAGE_MM_TROPHY_TENT_MASK, 525, 189, false);
    optionsButton = add(kOptionsButton, IMAGE_MM_OPTIONS_BUTTON, 657, 430, true);
    exitButton = add(kExitButton, IMAGE_MM_EXIT_BUTTON, 687, 484, true);
    // The options and exit signs show cel 0 both normal and pressed, and cel 1 only while hovered.
    for (AlphaButton* signButton : {optionsButton, exitButton}) {
        signButton->SetStateCel(AlphaButton::STATE_NORMAL, 0, 0);
        signButton->SetStateCel(AlphaButton::STATE_PRESSED, 0, 0);
        signButton->SetStateCel(AlphaButton::STATE_HOVERED, 1, 0);
    }
    playerButton = add(kPlayerButton, IMAGE_MM_PLAYER_BUTTON, 271, 183, true);
}

void MainMenu::TrackHover(int atX, int atY)
{
    // While blocked, or before the buttons exist, hovered keeps its previous value.
    if (blockCount > 0 || scene->buttons.IsEmpty())
        return;
    hovered = HoverAlphaButtonAt(scene->buttons, hovered, atX, atY);
}

void MainMenu::TrackPressed(int atX, int atY)
{
    // While a button is held, only the pressed button can be lit: hovered becomes whatever
    // TrackPressedButton returns.
    if (pressed != nullptr)
        hovered = TrackPressedButton(pressed, atX, atY);
}

// ---- input ----

void MainMenu::MouseMove(int atX, int atY)
{
    mouseX = atX;
    mouseY = atY;
}

void MainMenu::MouseDrag(int atX, int atY) { MouseMove(atX, atY); }

void MainMenu::MouseDown(int atX, int atY, int clickCode)
{
    Widget::MouseDown(atX, atY, clickCode);
    if (blockCount > 0)
        return;
    // A press may come with the pointer's arrival, before an update has looked under it: the button pressed is
    // the one under the click, not the one lit at the last update.
    MouseMove(atX, atY);
    // The pointer is shifted by the front layer's offset to line up with the unshifted buttons.
    // Example: during the slide with an offset of 40, a click at y 300 is tested at y 260.
    TrackHover(atX, atY - layerOffsets[3]);
    // A fully shown hint is dismissed by any click. A click on the endless-mode booth then stops
    // here and is not pressed.
    if (hintAlpha == 255) {
        hintDismissed = true;
        // A click on the endless-mode booth only puts the hint away.
        if (hovered != nullptr && hovered == maniaButton)
            return;
    }
    if (hovered == nullptr)
        return;
    pressed = hovered;
    PlaySound(SOUND_BUTTON);
    // A press hides the hint at once: UpdateHintText and DrawHint ignore a negative hintAlpha.
    hintAlpha = -1;
}

void MainMenu::MouseUpAt(int atX, int atY)
{
    // The action runs only if the button is released over the same button that was pressed.
    if (blockCount == 0 && pressed != nullptr && pressed == hovered)
        RunButtonAction(pressed->id);
    ReleaseAlphaButton(hovered, pressed);
    MouseMove(atX, atY);
}

void MainMenu::KeyChar(wchar_t character)
{
    if (blockCount > 0 || TransitionRunning())
        return;
    // Escape asks before leaving. Enter goes to the park, or asks for a name first when there is
    // no player.
    if (character == kEscape) {
        OpenExitQuestion();
    } else if (character == kEnter) {
        if (HasPlayer())
            StartTransition(kQuestButton);
        else
            OpenCreatePlayerDialog();
    }
}

bool MainMenu::ManiaUnlocked() const
{
    if (!HasPlayer())
        return false;
    // Unlocked by the once-flag or by a current area of 1 or more; without a player it is always
    // locked.
    return app->GetCurrentProfile()->onceFlags[kBalloonAreaFinishedFlag] || app->GetCurrentArea() >= 1;
}

void MainMenu::RunButtonAction(int id)
{
    switch (id) {
    case kPlayerButton:
        OpenPlayerDialog();
        break;
    case kQuestButton:
        if (HasPlayer())
            StartTransition(kQuestButton);
        else
            OpenCreatePlayerDialog();
        break;
    case kManiaButton:
        if (ManiaUnlocked())
            StartTransition(kManiaButton);
        else
            OpenManiaLockedNotice();
        break;
    case kHiscoreButton:
    case kTrophyTentButton:
        StartTransition(id);
        break;
    case kOptionsButton:
        OpenOptionsDialog();
        break;
    case kExitButton:
        OpenExitQuestion();
        break;
    default:
        break;
    }
}

// The id travels with the fade and comes back in OnTransitionCovered, which acts on it.
void MainMenu::StartTransition(int id)
{
    if (app->transition != nullptr)
        app->transition->FadeOut(id, this, 0);
}

// ---- dialogs ----

void MainMenu::OpenCreatePlayerDialog()
{
    // Every dialog is opened after Pause. Its closing comes back through OnStandardDialogClosed,
    // which calls Resume.
    Pause();
    app->AddDialog(new StandardInputDialog(kCreatePlayerDialog, this, this, true, L"Create Player",
                                           L"Please enter your name", L"", L"Create", L"Cancel"));
}

void MainMenu::OpenManiaLockedNotice()
{
    Pause();
    app->AddDialog(new StandardDialog(kManiaLockedDialog, this, this, true, L"Zuziz Udeza",
                                      L"Sorry, but you can't play\nZuziz Udeza until you've finished\nthe first "
                                      L"Vivor Evevi area!",
                                      L"OK", L"", true));
}

void MainMenu::OpenExitQuestion()
{
    Pause();
    auto* question = new StandardDialog(kExitDialog, this, this, true, L"Exit Game",
                                        L"Are you sure you want to leave\nZingaroo?", L"Yes", L"No", true);
    app->AddDialog(question);
    app->widgetManager->SetFocus(question);
}

void MainMenu::OpenOptionsDialog()
{
    Pause();
    auto* options = new OptionsDialog(kOptionsDialog, this, this, true, L"Options");
    app->AddDialog(options);
    app->widgetManager->SetFocus(options);
}

// Returns true when it opens a notice; Update then stops for that update. The messages are taken
// from the application and split into pages only once. Each call shows the next page and removes
// it.
bool MainMenu::OpenProfileNotice()
{
    // A replayed run must meet only the dialogs its recording met; the notice waits for a played one.
    if (app->playingDemo || app->recordingDemo || TransitionRunning())
        return false;
    if (!profileNoticeChecked) {
        profileNoticeChecked = true;
        // What one box cannot hold is told in several, one after the other, each message whole.
        profileNoticePages = StandardDialog::FitIntoPages(app->TakeProfileNoticeMessages());
    }
    if (profileNoticePages.empty())
        return false;
    // The page is copied before it is erased from the list.
    const std::wstring notice = profileNoticePages.front();
    profileNoticePages.erase(profileNoticePages.begin());
    Pause();
    auto* dialog = new StandardDialog(kProfileNoticeDialog, this, this, true, L"Sorry", notice, L"OK", L"", true);
    app->AddDialog(dialog);
    app->widgetManager->SetFocus(dialog);
    return true;
}

void MainMenu::OpenPlayerDialog()
{
    Pause();
    auto* players = new PlayerDialog(this, this, L"Players");
    app->AddDialog(players);
    app->widgetManager->SetFocus(players);
}

void MainMenu::OnStandardDialogClosed(Dialog* dialog, int result)
{
    Resume();
    // Only a result of 1 acts; any other result just resumes the menu.
    if (result != 1)
        return;
    // Leaving starts a fade with the exit id, and the music fades out too. The shutdown itself
    // happens in OnTransitionCovered once the screen is covered.
    if (dialog->dialogId == kExitDialog) {
        StartTransition(kExitButton);
        if (app->mMusicInterface != nullptr)
            app->mMusicInterface->FadeSongOut(kMenuSong, true, 0.025);
        return;
    }
    if (dialog->dialogId != kCreatePlayerDialog)
        return;

    // The name is cleaned before it is checked. An empty name is dropped without a message; a
    // taken name or a full profile list gets the refusal dialog.
    const std::wstring name = CleanPlayerName(static_cast<StandardInputDialog*>(dialog)->GetInputText());
    const NewPlayerNameCheck check = CheckNewPlayerName(*app, name);
    if (check == NewPlayerNameCheck::Empty)
        return;
    if (check != NewPlayerNameCheck::Accepted) {
        Pause();
        const std::wstring lines = check == NewPlayerNameCheck::Taken
                                       ? L"There is already a player with this name!\nPlease choose another one."
                                       : L"You need to delete an old player before you can create a new one!";
        // The refusal is paused and resumed like any other dialog. Its id is neither the exit id
        // nor the create id, so its closing does nothing more.
        app->AddDialog(new StandardDialog(kNameRefusedDialog, this, this, true, L"Sorry", lines, L"OK", L"", true));
        return;
    }
    // A new profile is selected only if its slot is non-negative and the current slot has no
    // player.
    const int slot = app->CreateProfile(name);
    // The park is entered with the new player when the current slot holds nobody.
    if (!HasPlayer() && slot >= 0)
        app->SelectProfile(slot);
    StartTransition(kQuestButton);
}

// ---- screen change ----

void MainMenu::OnTransitionCovered(int id)
{
    if (id == kExitButton) {
        app->Shutdown();
        return;
    }
    // Only ids from kQuestButton to kTrophyTentButton go on. CreateNextScreen returns null for any
    // of them that has no screen.
    if (id < kQuestButton || id > kTrophyTentButton)
        return;
    // The size, the manager and the application are copied before Dismiss, which clears the slot
    // and hands this menu to deferred deletion. After it, only these copies are used.
    const int screenWidth = width;
    const int screenHeight = height;
    WidgetManager* widgetManager = app->widgetManager;
    GameApp* application = app;
    Dismiss();
    Widget* next = CreateNextScreen(application, id);
    if (next == nullptr || widgetManager == nullptr)
        return;
    next->Resize(0, 0, screenWidth, screenHeight);
    widgetManager->AddWidget(next);
    widgetManager->SetFocus(next);
}

// ---- updates ----

void MainMenu::UpdateFraction(float fraction)
{
    // slideProgress grows by slideSpeed times the fraction until it reaches 1, where the speed is
    // set to 0 and the slide stops. Each layer offset is its curve at that progress, truncated to
    // an int.
    slideProgress += slideSpeed * fraction;
    if (slideProgress >= 1.0f) {
        slideProgress = 1.0f;
        slideSpeed = 0.0f;
    }
    for (int layer = 0; layer < 5; ++layer)
        layerOffsets[layer] = static_cast<int>(scene->slideCurves[layer].Evaluate(slideProgress));

    // The sideways force cos(1.23p) * sin(0.25p) stays within -1..1. The balloon's anchor follows
    // the front layer at y 501 plus its offset.
    balloonPhase += 0.005f * fraction;
    const float forceX = std::cos(1.23f * balloonPhase) * std::sin(0.25f * balloonPhase);
    scene->balloon->MoveAnchor(440.0f, static_cast<float>(layerOffsets[3] + 501), forceX, -1.0f);
    scene->balloon->Update(fraction);

    // The booth glow and star spin freeze while a dialog is open.
    if (blockCount > 0)
        return;
    // Glow moves 0.05 per call, so it takes 20 calls from dark to fully lit. The quest star turns
    // by its glow each call, and the endless-mode star turns the other way.
    const auto glowToward = [](float glow, bool lit) { return std::clamp(glow + (lit ? 0.05f : -0.05f), 0.0f, 1.0f); };
    questGlow = glowToward(questGlow, hovered != nullptr && hovered == questButton);
    maniaGlow = glowToward(maniaGlow, hovered != nullptr && hovered == maniaButton);
    questAngle += questGlow;
    maniaAngle -= maniaGlow;
}

void MainMenu::Update()
{
    Widget::Update();
    // While blocked, or when a profile notice has just opened, nothing else runs, not even
    // MarkDirty.
    if (blockCount > 0 || OpenProfileNotice())
        return;

    // A held mouse button makes the pointer follow only the pressed button; otherwise hover is
    // tracked freely.
    const bool buttonHeld = app->widgetManager != nullptr && app->widgetManager->heldButtons != 0;
    if (buttonHeld)
        TrackPressed(mouseX, mouseY - layerOffsets[3]);
    else
        TrackHover(mouseX, mouseY - layerOffsets[3]);
    ++tickCount;

    // The target is saved before UpdateHintDelay and UpdateHoverEffects can change it, so
    // UpdateKid can see a change and start a hop.
    const float oldTarget = scene->kidTarget;
    UpdateHintDelay();
    UpdateHintText();

    scene->particles.Update();
    scene->boyArm.Update();
    scene->grannyEyes.Update();
    scene->coupleEyes.Update();

    // With nothing hovered, 0 is passed.
    UpdateHoverEffects(hovered != nullptr ? hovered->id : 0);
    UpdateKid(oldTarget);

    MarkDirty();
    flagPhase += 0.025f;
}

void MainMenu::UpdateHintDelay()
{
    // hintDelay -1 means off. From 0 it counts up, and at kHintDelayTicks the hint starts: the kid
    // heads for end 0, hintAlpha becomes 0, and hover and press are cleared.
    if (hintDelay < 0)
        return;
    if (hintDelay < kHintDelayTicks) {
        ++hintDelay;
        return;
    }
    hintDelay = -1;
    scene->kidTarget = 0.0f;
    hintAlpha = 0;
    hovered = nullptr;
    pressed = nullptr;
}

void MainMenu::UpdateHintText()
{
    // The hint waits until the kid has reached its target. Once dismissed, it fades by 8 per
    // update down to -1.
    if (hintAlpha < 0 || scene->kidPosition != scene->kidTarget)
        return;
    if (hintDismissed) {
        hintAlpha = std::max(hintAlpha - 8, -1);
        return;
    }
    // The hint fades in by 4 per update, reaching 255 in 64 updates. Only then is one more
    // character shown, on every other tick.
    hintAlpha = std::min(hintAlpha + 4, 255);
    const int length = static_cast<int>(hintText.size());
    if (hintAlpha < 255 || hintCharacters >= length || tickCount % 2 != 0)
        return;
    ++hintCharacters;
    // A colour code is passed over with the character before it; its closing caret comes one step later.
    if (hintCharacters < length && hintText[hintCharacters] == L'^') {
        const auto closing = hintText.find(L'^', static_cast<size_t>(hintCharacters) + 1);
        hintCharacters = closing == std::wstring::npos ? length : static_cast<int>(closing);
    }
}

void MainMenu::UpdateHoverEffects(int hoveredId)
{
    scene->hiscorePulse.Update(hoveredId == kHiscoreButton);
    scene->tentPulse.Update(hoveredId == kTrophyTentButton);

    // The player sign's glow rises by 16 per update to 255, and falls by 8 when not hovered.
    if (hoveredId == kPlayerButton) {
        playerGlow = std::min(playerGlow + 16, 255);
        // About one update in 75, a sparkle is added at one of the nine points.
        if (CRand() % 75 == 0) {
            const SparklePoint& at = kSparklePoints[CRand() % 9];
            scene->particles.Add(new AnimationParticle(at.x, at.y, scene->sparkle));
        }
    } else {
        playerGlow = std::max(playerGlow - 8, 0);
    }

    ++scene->wanderCounter;
    // The wander sends the kid to the other half of the path. From below 0.5 it goes to 0.6 +
    // RandomFloat(0.15); otherwise it goes to 0.4 - RandomFloat(0.15).
    if (hintAlpha == 0 && scene->wanderCounter > 50) {
        scene->kidTarget = scene->kidPosition < 0.5f ? 0.6f + RandomFloat(0.15f) : 0.4f - RandomFloat(0.15f);
        scene->wanderCounter -= 300 + CRand() % 500;
    }

    const bool maniaHovered = hoveredId == kManiaButton;
    scene->maniaPulse.Update(maniaHovered);
    // With the hint off, hovering a booth calls the kid to its end. The quest check runs last, so
    // on a player-less start its target of 1 wins over the other booth's 0.
    if (maniaHovered && hintAlpha == -1) {
        scene->kidTarget = 0.0f;
        scene->wanderCounter = 0;
    }
    const bool questLit = hoveredId == kQuestButton || noPlayerAtStart;
    scene->questPulse.Update(questLit);
    if (questLit && hintAlpha == -1) {
        scene->kidTarget = 1.0f;
        scene->wanderCounter = 0;
    }
}

void MainMenu::UpdateKid(float oldTarget)
{
    Scene& s = *scene;
    // A change of target while the kid is moving starts a hop. A hop lasts about 32 updates: pi
    // divided by a step of 0.1.
    if (s.hopping) {
        s.hopPhase += 0.1f;
        if (s.hopPhase >= 3.141592653589793f) {
            s.hopping = false;
            s.hopPhase = 0.0f;
        }
    } else if (s.kidTarget != oldTarget && s.kidSpeed != 0.0f) {
        s.hopping = true;
        s.hopPhase = 0.0f;
    }
    s.kidWalk.UpdateScaled(1.0f);
    MoveKid();
}

void MainMenu::MoveKid()
{
    Scene& s = *scene;
    // The speed is kept when the target flips, so the kid overshoots and turns.
    if (s.kidTarget > s.kidPosition) {
        if (s.kidPosition < 0.0f) {
            s.kidPosition = 0.0f;
            s.kidSpeed = 0.0f;
        }
        s.kidSpeed = std::min(s.kidSpeed + 0.00075f, 0.02f);
        s.kidPosition += s.kidSpeed;
        if (s.kidPosition >= s.kidTarget) {
            s.kidPosition = s.kidTarget;
            s.kidSpeed = 0.0f;
        }
    } else if (s.kidTarget < s.kidPosition) {
        if (s.kidPosition > 1.0f) {
            s.kidPosition = 1.0f;
            s.kidSpeed = 0.0f;
        }
        s.kidSpeed = std::max(s.kidSpeed - 0.00075f, -0.02f);
        s.kidPosition += s.kidSpeed;
        if (s.kidPosition <= s.kidTarget) {
            s.kidPosition = s.kidTarget;
            s.kidSpeed = 0.0f;
        }
    }
}

// ---- drawing ----

void MainMenu::Draw(Graphics* g)
{
    // Drawn back to front. The kid's figure position is passed to the hint bubble, and the palms
    // of layer 5 go over everything but the pause cover.
    DrawBackdrop(g);
    int kidX = 0;
    int kidY = 0;
    DrawKid(g, &kidX, &kidY);
    DrawHiscoreSign(g);
    DrawPlayerSign(g);
    DrawPeople(g);
    DrawHint(g, kidX, kidY);
    DrawImage(g, IMAGE_MM_RIGHT_PALM, 0, layerOffsets[4] + 431);
    DrawImage(g, IMAGE_MM_LEFT_PALM, 653, layerOffsets[4] + 240);
    DrawPauseOverlay(g);
}

void MainMenu::DrawBackdrop(Graphics* g)
{
    // s1 to s4 are the offsets of layers 1 to 4; the palms use layerOffsets[4].
    const int s1 = layerOffsets[0];
    const int s2 = layerOffsets[1];
    const int s3 = layerOffsets[2];
    const int s4 = layerOffsets[3];
    g->SetColor(Color::White);
    DrawImage(g, IMAGE_MM_BG, 0, s1);
    DrawImage(g, IMAGE_MM_WHEEL, 0, s2 + 2);
    DrawImage(g, IMAGE_MM_ROLLER, 684, s2 + 64);
    DrawImage(g, IMAGE_MM_HILLS, 203, s2 + 220);
    DrawImage(g, IMAGE_MM_HILL, 288, s3 + 264);
    DrawFlag(g, 208, s4 + 30, flagPhase);
    DrawFlag(g, 590, s4 + 32, flagPhase + 1.5f);
    DrawImage(g, IMAGE_MM_FRONT_TOP, 0, s4);
    DrawImage(g, IMAGE_MM_FRONT, 0, s4 + 360);
    DrawBooth(g, true);
    DrawBooth(g, false);
    DrawBoothLamps(g);
}

void MainMenu::DrawFlag(Graphics* g, int x0, int y0, float phase)
{
    Image* flag = IMAGE_MM_FLAG;
    if (flag == nullptr)
        return;
    constexpr int kStrips = 16;
    const float flagWidth = static_cast<float>(flag->width);
    const float flagHeight = static_cast<float>(flag->height);
    TriVertex top[kStrips + 1];
    TriVertex bottom[kStrips + 1];
    // Each column i is raised or lowered by i * sin(0.5i + phase), so the pole edge (i = 0) stays
    // still and the free edge moves up to 16 pixels. The texture's u runs from 0 to 1 across the
    // 16 strips.
    for (int i = 0; i <= kStrips; ++i) {
        const float edgeX = x0 + i * flagWidth / kStrips;
        const float wave = i * std::sin(0.5f * i + phase);
        const float u = static_cast<float>(i) / kStrips;
        top[i] = TriVertex{edgeX, y0 + wave, u, 0.0f, 0};
        bottom[i] = TriVertex{edgeX, y0 + flagHeight + wave, u, 1.0f, 0};
    }
    TriVertex triangles[2 * kStrips][3];
    // Each strip becomes two triangles. The first 16 entries hold the upper-left halves and the
    // next 16 the lower-right halves.
    for (int i = 0; i < kStrips; ++i) {
        triangles[i][0] = top[i];
        triangles[i][1] = top[i + 1];
        triangles[i][2] = bottom[i];
        triangles[kStrips + i][0] = top[i + 1];
        triangles[kStrips + i][1] = bottom[i + 1];
        triangles[kStrips + i][2] = bottom[i];
    }
    g->DrawTrianglesTex(flag, triangles, 2 * kStrips);
}

void MainMenu::DrawBooth(Graphics* g, bool mania)
{
    const int s4 = layerOffsets[3];
    // Each booth is clipped to its own area, so the star and the shrinking picture stay inside it.
    if (mania)
        g->SetClipRect(263, 349, 537, 251);
    else
        g->SetClipRect(0, 349, 539, 251);

    Image* star = IMAGE_MM_STAR;
    if (star != nullptr) {
        Transform2D spin;
        spin.RotateDeg(mania ? maniaAngle : questAngle);
        const float left = mania ? 247.0f : 458.0f;
        // The star is rotated about its centre: its left position plus half its width and height.
        g->DrawImageTransformF(star, spin, left + star->width * 0.5f, s4 + 342 + star->height * 0.5f);
    }

    const float glow = mania ? maniaGlow : questGlow;
    Image* over = mania ? IMAGE_MM_SMASH_MANIA_OVER : IMAGE_MM_SMASH_QUEST_OVER;
    if (glow > 0.0f && over != nullptr) {
        // A lit booth's picture shrinks by up to 11.5 percent as its glow eases in. An unlit booth
        // is drawn plain.
        const float scale = 1.0f - 0.115f * EaseOutFall(glow);
        Transform2D shrink;
        shrink.Scale(scale, scale);
        g->DrawImageTransformF(over, shrink, mania ? 299.0f : 503.0f, static_cast<float>(s4 + 389));
    } else if (mania) {
        DrawImage(g, IMAGE_MM_SMASH_MANIA, 264, s4 + 359);
    } else {
        DrawImage(g, IMAGE_MM_SMASH_QUEST, 468, s4 + 360);
    }
    g->ClearClipRect();
}

void MainMenu::DrawBoothLamps(Graphics* g)
{
    const int s4 = layerOffsets[3];
    g->SetColor(Color::White);
    // The unlit lamp strings are drawn first; the lit ones go over them, tinted by each booth's
    // pulse.
    DrawImage(g, IMAGE_MM_SMASH_MANIA_LAMPS_0, 259, s4 + 264);
    DrawImage(g, IMAGE_MM_SMASH_MANIA_LAMPS_1, 259, s4 + 264);
    DrawImage(g, IMAGE_MM_SMASH_QUEST_LAMPS_0, 469, s4 + 264);
    DrawImage(g, IMAGE_MM_SMASH_QUEST_LAMPS_1, 469, s4 + 264);
    DrawPulsedLamps(g, scene->maniaPulse, IMAGE_MM_SMASH_MANIA_LAMPS_0_ON, Point(264, s4 + 263),
                    IMAGE_MM_SMASH_MANIA_LAMPS_1_ON, Point(249, s4 + 255));
    DrawPulsedLamps(g, scene->questPulse, IMAGE_MM_SMASH_QUEST_LAMPS_0_ON, Point(471, s4 + 263),
                    IMAGE_MM_SMASH_QUEST_LAMPS_1_ON, Point(460, s4 + 255));
}

void MainMenu::DrawKid(Graphics* g, int* kidX, int* kidY)
{
    const Scene& s = *scene;
    const int s4 = layerOffsets[3];
    float pathX = 0.0f;
    float pathY = 0.0f;
    s.kidPath.Evaluate(s.kidPosition, &pathX, &pathY);
    const int atX = static_cast<int>(pathX);
    const int atY = static_cast<int>(pathY + s4);
    // The figure is lifted by up to 16 pixels during a hop. The returned position is the lifted
    // one, so the hint bubble rises with the kid.
    const int figureY = s.hopping ? static_cast<int>(pathY + s4 - 16.0f * std::sin(s.hopPhase)) : atY;
    *kidX = atX;
    *kidY = figureY;

    Image* kid = IMAGE_MM_KID;
    if (kid == nullptr)
        return;
    g->SetColor(Color::White);
    // Cel 0 is drawn at the unlifted path point under every figure. The walk cel is mirrored for
    // leftward movement, and cel 1 is drawn when the kid stands still.
    g->DrawImageCel(kid, atX, atY, 0);
    if (s.kidTarget > s.kidPosition)
        g->DrawImageCel(kid, atX, figureY, s.kidWalk.GetCel());
    else if (s.kidTarget < s.kidPosition)
        g->DrawImageCelMirror(kid, atX, figureY, s.kidWalk.GetCel());
    else
        g->DrawImageCel(kid, atX, figureY, 1);
}

void MainMenu::DrawHiscoreSign(Graphics* g)
{
    const int s4 = layerOffsets[3];
    DrawImage(g, IMAGE_MM_TOP_BLATZER_BUTTON, 132, s4 + 188);
    // Shown only when the table has a first entry. The score is formatted with commas, and its
    // alpha goes from 200 to 255 while the sign is hovered.
    if (const HiscoreEntry* best = app->GetHiscoreEntry(0, kQuestHiscoreTable)) {
        WriteCentred(g, FONT_SMALL, Color(100, 255, 255), best->name, 205, s4 + 300);
        WriteCentred(g, FONT_SMALL, Color(100, 200, 255), L"Scored", 205, s4 + 312);
        char digits[16];
        FormatNumberWithCommas(digits, best->score);
        const bool signHovered = hovered != nullptr && hovered->id == kHiscoreButton;
        WriteCentred(g, FONT_SMALL_FLYING_SCORE, Color(255, 255, 255, signHovered ? 255 : 200), ToWide(digits), 205,
                     s4 + 341);
    }

    DrawImage(g, IMAGE_MM_TROPHY_TENT_BUTTON, 526, s4 + 192);
    DrawPulsedLamps(g, scene->hiscorePulse, IMAGE_MM_TOP_BLATZER_LAMPS_0, Point(100, s4 + 159),
                    IMAGE_MM_TOP_BLATZER_LAMPS_1, Point(100, s4 + 159));
    DrawPulsedLamps(g, scene->tentPulse, IMAGE_MM_TROPHY_TENT_LAMPS_0, Point(493, s4 + 157),
                    IMAGE_MM_TROPHY_TENT_LAMPS_1, Point(493, s4 + 157));
    g->SetColor(Color::White);
}

void MainMenu::DrawPlayerSign(Graphics* g)
{
    const int s4 = layerOffsets[3];
    // The buttons are drawn in the translated space so that their unshifted positions move with
    // the front layer.
    g->Translate(0, s4);
    if (playerButton != nullptr) {
        playerButton->Draw(g);
        if (playerGlow > 0) {
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, playerGlow));
            // The glow draws cel 1 of the player button over it, tinted by playerGlow.
            DrawCel(g, IMAGE_MM_PLAYER_BUTTON, playerButton->x, playerButton->y, 1);
            g->SetColorizeImages(false);
        }
    }
    g->SetColor(Color::White);
    DrawImage(g, IMAGE_SIGN_POLE, 693, 411);
    if (optionsButton != nullptr)
        optionsButton->Draw(g);
    if (exitButton != nullptr)
        exitButton->Draw(g);
    // The translation is undone before the text, which adds s4 itself. It is applied again for the
    // particles, whose sparkle points are unshifted.
    g->Translate(0, -s4);

    if (HasPlayer()) {
        WriteCentred(g, FONT_BALLOON, Color(121, 0, 0), GetWelcomeText(), 399, s4 + 222);
        WriteCentred(g, FONT_BALLOON, Color(237, 28, 36), GetPlayerNameText(), 399, s4 + 237);
        WriteCentred(g, FONT_SMALL, Color(242, 108, 79), GetPlayerCallText(), 399, s4 + 250);
    } else {
        WriteCentred(g, FONT_NORMAL, Color(121, 0, 0), GetWelcomeText(), 399, s4 + 230);
        WriteCentred(g, FONT_SMALL, Color(242, 108, 79), GetPlayerCallText(), 399, s4 + 246);
    }

    g->Translate(0, s4);
    scene->particles.Draw(g);
    g->Translate(0, -s4);
}

void MainMenu::DrawPeople(Graphics* g)
{
    const int s4 = layerOffsets[3];
    g->SetColor(Color::White);
    DrawCel(g, IMAGE_MM_BOY_ARM, 294, s4 + 483, scene->boyArm.GetCel());
    DrawImage(g, IMAGE_MM_GRANNA, 294, s4 + 435);
    DrawCel(g, IMAGE_MM_GRANNA_EYES, 350, s4 + 458, scene->grannyEyes.GetCel());
    scene->balloon->Draw(g);
    DrawImage(g, IMAGE_MM_COUPLE, 436, s4 + 437);
    DrawCel(g, IMAGE_MM_COUPLE_EYES, 474, s4 + 453, scene->coupleEyes.GetCel());
}

void MainMenu::DrawHint(Graphics* g, int kidX, int kidY)
{
    Image* bubble = IMAGE_SMALL_TEXT_BALLOON;
    // Nothing is drawn at an alpha of 0 or less. The bubble's right edge sits 60 pixels right of
    // the kid and its bottom 16 pixels below the figure.
    if (hintAlpha <= 0 || bubble == nullptr)
        return;
    const int bubbleX = kidX - bubble->width + 60;
    const int bubbleY = kidY - bubble->height + 16;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, hintAlpha));
    g->DrawImage(bubble, bubbleX, bubbleY);
    g->SetColorizeImages(false);
    g->SetFont(FONT_SMALL);
    g->SetColor(Color(0, 0, 0, hintAlpha));
    // The text wraps inside the bubble, 16 pixels in from each side, and only the first
    // hintCharacters characters are shown.
    g->WriteWordWrapped(Rect(bubbleX + 16, bubbleY + 16, bubble->width - 32, 200), hintText, -1, -1, nullptr,
                        hintCharacters);
}

void MainMenu::DrawPauseOverlay(Graphics* g)
{
    // The pause cover is drawn only when the application is inactive and at most one dialog is
    // blocking the menu.
    if (blockCount > 1 || app->mActive)
        return;
    DrawPauseCover(g, width, height);
}

}  // namespace Vorn
