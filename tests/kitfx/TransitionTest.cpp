/*
 * Tests a screen wipe (Transition) and a cursor overlay (TheMouse) by calling their Update and
 * DrawOverlay methods and capturing every draw call in a DrawLog, so each frame can be compared
 * call by call. The Transition tests step updates one at a time and draw frames between them.
 * After each step they check openness, phase, visibility and mouse capture, and when the listener
 * hears that the screen is covered or the wipe has finished. When a frame is drawn after every
 * update, the cover callback waits for an update after a fully black frame; runs that skip frames
 * must still log each hand-over on the same update. The cursor tests set the app's focus,
 * mouse-in-window flag and held buttons, then compare the images, cels, positions and alphas that
 * were drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DrawLog.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/TransitionListener.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn::KitFxTest {
namespace {

// Records each covered id in order and counts finishes; onCovered lets a test act from inside the
// cover callback, for example starting a new FadeIn the way a screen swap would.
struct RecordingListener : TransitionListener {
    void OnTransitionCovered(int id) override
    {
        covered.push_back(id);
        if (onCovered)
            onCovered();
    }
    void OnTransitionFinished() override { ++finished; }

    std::vector<int> covered;
    int finished = 0;
    std::function<void()> onCovered;
};

// True only for a frame of exactly one opaque black fill over the whole 800x600 screen; any star
// draw or extra band makes it false.
bool IsBlackFrame(const std::vector<DrawCall>& calls)
{
    return calls.size() == 1 && calls[0].kind == DrawCall::FILL && calls[0].rect == Rect(0, 0, 800, 600) &&
           calls[0].color == Color(0, 0, 0, 255);
}

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected star rectangles in StarShrinksWithTheOpennessInsideBlackBands are scaled
        // from this 100x80 size.
        MakeSheet(star, 100, 80, 1, 1);
        // The global is pointed at a fixture member, so TearDown resets it to null before the
        // image goes away.
        IMAGE_TRANSITION_STAR = &star;
        transition.width = 800;
        transition.height = 600;
    }
    void TearDown() override { IMAGE_TRANSITION_STAR = nullptr; }

    // The log is cleared first so the result holds only this frame's calls; the returned reference
    // stays valid only until the next DrawFrame.
    const std::vector<DrawCall>& DrawFrame()
    {
        screen.calls.clear();
        Graphics g(&screen);
        transition.DrawOverlay(&g);
        return screen.calls;
    }

    // Updates, drawing a frame after each, until the phase changes; the number of updates taken.
    int RunUntilPhaseLeaves(int phase, int limit = 500)
    {
        // A frame is drawn only while the phase is unchanged, so steps that wait for a drawn frame
        // can still happen; -1 means the phase never changed within limit updates.
        for (int update = 1; update <= limit; ++update) {
            transition.Update();
            if (transition.phase != phase)
                return update;
            DrawFrame();
        }
        return -1;
    }

    void OpenFully()
    {
        // Starts from the default openness 0 with no listener and requires exactly 51 updates, so
        // each test that calls this begins fully open and idle.
        transition.FadeIn(nullptr);
        ASSERT_EQ(RunUntilPhaseLeaves(Transition::PHASE_OPENING), 51);
    }

    Image star;
    // Same 800x600 size as the transition's width and height set in SetUp, which IsBlackFrame's
    // full-screen rect relies on.
    DrawLog screen{800, 600};
    Transition transition;
};

TEST_F(TransitionTest, StartsHiddenAndOpensFromBlackIn51Updates)
{
    // A fresh transition is hidden, lets the mouse through and stands fully closed at openness 0.
    EXPECT_FALSE(transition.visible);
    EXPECT_TRUE(transition.disabled);
    EXPECT_EQ(transition.openness, 0.0f);
    RecordingListener listener;
    transition.FadeIn(&listener);
    EXPECT_TRUE(transition.visible);
    EXPECT_FALSE(transition.disabled) << "takes the mouse while it covers the screen";
    for (int update = 1; update <= 50; ++update) {
        transition.Update();
        ASSERT_LT(transition.openness, 1.0f) << "update " << update;
        ASSERT_EQ(listener.finished, 0);
    }
    // Only the 51st update reaches openness 1. That same update returns to idle, hides the overlay
    // and finishes once; the extra update that follows must not finish again.
    transition.Update();
    EXPECT_EQ(transition.openness, 1.0f);
    EXPECT_EQ(transition.phase, Transition::PHASE_IDLE);
    EXPECT_EQ(listener.finished, 1);
    EXPECT_FALSE(transition.visible);
    EXPECT_TRUE(transition.disabled);
    EXPECT_TRUE(DrawFrame().empty());
    transition.Update();
    EXPECT_EQ(listener.finished, 1);
}

TEST_F(TransitionTest, ClosingTellsTheListenerOnceAndOnlyAfterABlackFrameWasDrawn)
{
    OpenFully();
    RecordingListener listener;
    transition.FadeOut(5, &listener, 0);
    for (int update = 1; update <= 50; ++update) {
        transition.Update();
        ASSERT_GT(transition.openness, 0.0f) << "update " << update;
        ASSERT_FALSE(IsBlackFrame(DrawFrame())) << "update " << update;
    }
    transition.Update();
    // Openness reaches 0 on update 51, but update 52 comes with no frame drawn since, so no cover
    // may be reported yet.
    EXPECT_EQ(transition.openness, 0.0f) << "black on the 51st update";
    transition.Update();
    EXPECT_TRUE(listener.covered.empty()) << "no black frame has been drawn yet";
    EXPECT_TRUE(IsBlackFrame(DrawFrame()));
    // Once the black frame has been drawn, this update reports the id passed to FadeOut and enters
    // PHASE_CLOSED.
    transition.Update();
    EXPECT_EQ(listener.covered, (std::vector<int>{5}));
    EXPECT_EQ(transition.phase, Transition::PHASE_CLOSED);
    // While closed, every frame stays black and the cover is never reported a second time.
    for (int i = 0; i < 5; ++i) {
        transition.Update();
        EXPECT_TRUE(IsBlackFrame(DrawFrame()));
    }
    EXPECT_EQ(listener.covered.size(), 1u);
}

TEST_F(TransitionTest, ScreenSwappedBehindTheWipeOpensItAgain)
{
    OpenFully();
    RecordingListener oldScreen;
    RecordingListener newScreen;
    // Re-entrant call: the new screen's FadeIn runs inside the old screen's cover callback.
    oldScreen.onCovered = [&] { transition.FadeIn(&newScreen); };
    transition.FadeOut(42, &oldScreen, 0);
    RunUntilPhaseLeaves(Transition::PHASE_CLOSING);
    EXPECT_EQ(oldScreen.covered, (std::vector<int>{42}));
    EXPECT_EQ(transition.phase, Transition::PHASE_OPENING) << "the new screen's FadeIn stands";
    // After the swap the id reads 0, the opening again takes 51 updates, and only the new listener
    // hears finished.
    EXPECT_EQ(transition.id, 0);
    EXPECT_EQ(RunUntilPhaseLeaves(Transition::PHASE_OPENING), 51);
    EXPECT_EQ(newScreen.finished, 1);
    EXPECT_EQ(oldScreen.finished, 0);
}

TEST_F(TransitionTest, DelayHoldsTheOldScreenBeforeClosing)
{
    OpenFully();
    // With a 50-update delay, openness stays at 1 through update 50 and the first 49 frames draw
    // nothing; update 51 starts closing.
    transition.FadeOut(1, nullptr, 50);
    for (int update = 1; update <= 50; ++update) {
        transition.Update();
        ASSERT_EQ(transition.openness, 1.0f) << "update " << update;
        if (update < 50) {
            ASSERT_TRUE(DrawFrame().empty()) << "update " << update;
        }
    }
    transition.Update();
    EXPECT_LT(transition.openness, 1.0f);
}

TEST_F(TransitionTest, WipesContinueFromWhereTheyStand)
{
    RecordingListener listener;
    // Fully open: an opening finishes on the next update.
    transition.openness = 1.0f;
    transition.FadeIn(&listener);
    transition.Update();
    EXPECT_EQ(listener.finished, 1);

    // Already black: the next frame is black and the update after it covers.
    transition.openness = 0.0f;
    transition.FadeOut(3, &listener, 0);
    EXPECT_TRUE(IsBlackFrame(DrawFrame()));
    transition.Update();
    EXPECT_EQ(listener.covered, (std::vector<int>{3}));

    // Half open while opening: closing goes back down from there.
    transition.FadeIn(&listener);
    for (int i = 0; i < 10; ++i)
        transition.Update();
    const float halfway = transition.openness;
    transition.FadeOut(4, &listener, 0);
    EXPECT_EQ(transition.openness, halfway);
    EXPECT_FALSE(IsBlackFrame(DrawFrame())) << "the black of the old closing is forgotten";
    transition.Update();
    EXPECT_LT(transition.openness, halfway);
}

TEST_F(TransitionTest, StarShrinksWithTheOpennessInsideBlackBands)
{
    Image bigStar;
    MakeSheet(bigStar, 200, 150, 1, 1);
    struct Case {
        const char* what;
        Image* image;
        float openness;
        Rect star;
        std::vector<Rect> bands;
    };
    // Open: 100x80 times 5.5 gives 550x440, centred at ((800-550)/2, (600-440)/2) = (125, 80). The
    // right and bottom bands start just inside the star (673 against 675, 518 against 520). Half:
    // 1.375 times gives 137x110 at (331, 245). Big star: 200x150 times 5.5 gives 1100x825 at
    // (-150, -112), which covers the screen.
    const Case cases[] = {
        {"open: 5.5 times the image", &star, 1.0f, Rect(125, 80, 550, 440),
         {Rect(0, 0, 125, 600), Rect(673, 0, 127, 600), Rect(0, 0, 800, 80), Rect(0, 518, 800, 82)}},
        {"half: 1.375 times", &star, 0.5f, Rect(331, 245, 137, 110),
         {Rect(0, 0, 331, 600), Rect(467, 0, 333, 600), Rect(0, 0, 800, 245), Rect(0, 353, 800, 247)}},
        {"a star larger than the screen needs no bands", &bigStar, 1.0f, Rect(-150, -112, 1100, 825), {}},
    };
    // FadeOut puts the wipe in the closing look so that DrawOverlay draws the star; each case then
    // sets openness directly.
    transition.FadeOut(0, nullptr, 0);
    for (const Case& c : cases) {
        // The star image is swapped for each case; TearDown resets the global afterwards.
        IMAGE_TRANSITION_STAR = c.image;
        transition.openness = c.openness;
        const std::vector<DrawCall> calls = DrawFrame();
        ASSERT_FALSE(calls.empty()) << c.what;
        EXPECT_EQ(calls[0].kind, DrawCall::STRETCH) << c.what;
        EXPECT_EQ(calls[0].rect, c.star) << c.what;
        std::vector<Rect> bands;
        for (size_t i = 1; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].kind, DrawCall::FILL) << c.what;
            EXPECT_EQ(calls[i].color, Color(0, 0, 0, 255)) << c.what;
            // Fills with no area are dropped, so a case lists only visible bands; the big star
            // expects none at all.
            if (calls[i].rect.width > 0 && calls[i].rect.height > 0)
                bands.push_back(calls[i].rect);
        }
        EXPECT_EQ(bands, c.bands) << c.what;
    }
}

// A run that leaves frames undrawn (a headless test or benchmark) must see every hand-over on the update
// it comes on when a frame is drawn after each update, also when it draws some frames after all. The
// fades are asked for between an update and its frame, as input and the screens' updates ask for them.
TEST_F(TransitionTest, UndrawnFramesChangeNoUpdateOfAHandOver)
{
    // Logs lines such as "12 covered 5", stamped with the update number the run loop sets. On each
    // cover it reopens the wipe with itself as listener unless reopen is false.
    struct LoggingListener : TransitionListener {
        void OnTransitionCovered(int coveredId) override
        {
            log.push_back(std::to_string(update) + " covered " + std::to_string(coveredId));
            if (reopen)
                wipe->FadeIn(this);
        }
        void OnTransitionFinished() override { log.push_back(std::to_string(update) + " finished"); }
        Transition* wipe = nullptr;
        bool reopen = true;
        int update = 0;
        std::vector<std::string> log;
    };
    // Called after each update, before its frame is drawn.
    using Script = std::function<void(Transition&, LoggingListener&, int update)>;
    struct Case {
        const char* what;
        float openness;
        Script script;
    };
    // Each case starts at openness 0 (black) or 1 (open), and its script asks for fades at fixed
    // update numbers.
    const Case cases[] = {
        {"opened, then closed and the screen swapped", 0.0f,
         [](Transition& w, LoggingListener& l, int u) {
             if (u == 1)
                 w.FadeIn(&l);
             if (u == 60)
                 w.FadeOut(5, &l, 0);
         }},
        {"closed after a delay", 1.0f,
         [](Transition& w, LoggingListener& l, int u) {
             if (u == 3)
                 w.FadeOut(7, &l, 30);
         }},
        {"closed from black", 0.0f,
         [](Transition& w, LoggingListener& l, int u) {
             if (u == 2)
                 w.FadeOut(3, &l, 0);
         }},
        {"closed from black after a delay", 0.0f,
         [](Transition& w, LoggingListener& l, int u) {
             if (u == 2)
                 w.FadeOut(9, &l, 4);
         }},
        {"an opening turned back halfway", 0.0f,
         [](Transition& w, LoggingListener& l, int u) {
             if (u == 1)
                 w.FadeIn(&l);
             if (u == 20)
                 w.FadeOut(4, &l, 0);
         }},
        {"closed and left black", 1.0f,
         [](Transition& w, LoggingListener& l, int u) {
             // Set on every call, so the cover handler never reopens; the wipe stays black until
             // the FadeIn at update 90.
             l.reopen = false;
             if (u == 1)
                 w.FadeOut(6, &l, 0);
             if (u == 90)
                 w.FadeIn(&l);
         }},
    };
    struct Mode {
        const char* what;
        int drawOneFrameIn;  // as the main loop's setting; frames are drawn after the updates it draws
    };
    const Mode modes[] = {{"no frame drawn", 0}, {"one frame in three drawn", 3}};
    GameApp app;
    // Each run uses a fresh wipe and listener for 200 updates. The app's setting is given the same
    // value as the loop's own draw rule below.
    const auto run = [&](const Case& c, int drawOneFrameIn) {
        app.mDrawOneFrameIn = drawOneFrameIn;
        Transition wipe;
        wipe.width = 800;
        wipe.height = 600;
        wipe.openness = c.openness;
        LoggingListener listener;
        listener.wipe = &wipe;
        for (int update = 1; update <= 200; ++update) {
            listener.update = update;
            wipe.Update();
            c.script(wipe, listener, update);
            // A value of 1 draws every frame, n > 1 draws after updates divisible by n (3, 6, 9,
            // and so on for 3), and 0 draws none.
            if (drawOneFrameIn == 1 || (drawOneFrameIn > 0 && update % drawOneFrameIn == 0)) {
                Graphics g(&screen);
                wipe.DrawOverlay(&g);
            }
        }
        return listener.log;
    };
    // The every-frame run is the reference: it must log at least one cover, and each other mode's
    // log, update numbers included, must match it exactly.
    for (const Case& c : cases) {
        const std::vector<std::string> drawn = run(c, 1);
        ASSERT_FALSE(drawn.empty()) << c.what;
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                                [](const std::string& line) { return line.find("covered") != std::string::npos; }))
            << c.what;
        for (const Mode& mode : modes)
            EXPECT_EQ(run(c, mode.drawOneFrameIn), drawn) << c.what << ", " << mode.what;
    }
}

// ---- the cursor ----

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeSheet(pointer, 20, 24, 3, 1);
        MakeSheet(glow, 40, 30, 2, 1);
        // The mouse widget is registered here and removed in TearDown; the app starts focused with
        // the mouse inside the window.
        widgets.AddWidget(&mouse);
        app.mActive = true;
        app.mMouseInWindow = true;
    }
    void TearDown() override { widgets.RemoveWidget(&mouse); }

    // clipTight sets a 10x10 clip before drawing, to show that the cursor draws beyond the clip it
    // was handed.
    std::vector<DrawCall> DrawFrame(bool clipTight = false)
    {
        screen.calls.clear();
        Graphics g(&screen);
        if (clipTight)
            g.SetClipRect(0, 0, 10, 10);
        mouse.DrawOverlay(&g);
        return screen.calls;
    }

    GameApp app;
    WidgetManager widgets{&app};
    TheMouse mouse;
    Image pointer;
    Image glow;
    DrawLog screen{800, 600};
};

TEST_F(CursorTest, EachUpdateAdvancesTheSoundPlayersClockAndFollowsTheMouse)
{
    ASSERT_NE(app.soundPlayer, nullptr);
    // Seven mouse updates must advance the sound player's tick by exactly 7 and copy the widget
    // manager's last mouse position.
    const int start = app.soundPlayer->GetTick();
    widgets.lastMouseX = 321;
    widgets.lastMouseY = 123;
    for (int i = 0; i < 7; ++i)
        mouse.Update();
    EXPECT_EQ(app.soundPlayer->GetTick(), start + 7);
    EXPECT_EQ(mouse.mouseX, 321);
    EXPECT_EQ(mouse.mouseY, 123);
}

TEST_F(CursorTest, SystemCursorHiddenOnlyWhileTheGameHasTheFocus)
{
    struct Case {
        const char* what;
        bool active;
        int kindBefore;
        int kindAfter;
    };
    // While the game has focus any kind becomes CURSOR_NONE. Once focus is lost, only CURSOR_NONE
    // is turned back into CURSOR_POINTER and other kinds are left as they are.
    const Case cases[] = {
        {"active: arrow hidden", true, CURSOR_POINTER, CURSOR_NONE},
        {"active: hand hidden", true, CURSOR_HAND, CURSOR_NONE},
        {"focus lost: arrow back", false, CURSOR_NONE, CURSOR_POINTER},
        {"focus lost: other kinds kept", false, CURSOR_HAND, CURSOR_HAND},
    };
    for (const Case& c : cases) {
        app.mActive = c.active;
        app.mCursorKind = c.kindBefore;
        mouse.Update();
        EXPECT_EQ(app.mCursorKind, c.kindAfter) << c.what;
    }
}

TEST_F(CursorTest, PointerGlowAndPressedLook)
{
    struct Expected {
        const Image* image;
        int cel;
        float x, y;
        int alpha;
    };
    struct Case {
        const char* what;
        bool inWindow, active, pressedLook;
        int held;
        bool withImage;
        bool clipTight;
        std::vector<Expected> draws;
    };
    // The glow is drawn at the mouse (200, 150) minus (20, 15) with the alpha 90 passed to
    // SetCursor. The pointer is drawn at the mouse minus the hotspot (6, 7) passed to SetCursor.
    const Expected glowDraw{&glow, 1, 200 - 20, 150 - 15, 90};
    const Expected pointerDraw{&pointer, 2, 200 - 6, 150 - 7, 255};
    // The pressed look draws cel 1 instead of cel 2 and drops the glow.
    const Expected pressedDraw{&pointer, 1, 200 - 6, 150 - 7, 255};
    const Case cases[] = {
        {"glow under the pointer", true, true, true, 0, true, false, {glowDraw, pointerDraw}},
        {"drawn outside the clip it was handed", true, true, true, 0, true, true, {glowDraw, pointerDraw}},
        {"pressed: cel 1 without the glow", true, true, true, 1, true, false, {pressedDraw}},
        {"right button pressed", true, true, true, 2, true, false, {pressedDraw}},
        {"held without the pressed look", true, true, false, 4, true, false, {glowDraw, pointerDraw}},
        {"mouse outside the window", false, true, true, 0, true, false, {}},
        {"focus lost", true, false, true, 0, true, false, {}},
        {"no pointer image: the screen draws its own", true, true, true, 0, false, false, {}},
    };
    widgets.lastMouseX = 200;
    widgets.lastMouseY = 150;
    // A single update copies the mouse position that every case below draws at.
    mouse.Update();
    for (const Case& c : cases) {
        mouse.SetCursor(c.withImage ? &pointer : nullptr, 2, 6, 7, c.pressedLook, &glow, 1, 90);
        app.mMouseInWindow = c.inWindow;
        app.mActive = c.active;
        widgets.heldButtons = c.held;
        const std::vector<DrawCall> calls = DrawFrame(c.clipTight);
        // The call count is checked first; an empty list means nothing is drawn at all.
        ASSERT_EQ(calls.size(), c.draws.size()) << c.what;
        for (size_t i = 0; i < calls.size(); ++i) {
            const Expected& e = c.draws[i];
            EXPECT_EQ(calls[i].source, e.image) << c.what << " #" << i;
            EXPECT_EQ(calls[i].rect, e.image->GetCelRect(e.cel)) << c.what << " #" << i;
            EXPECT_EQ(calls[i].x, e.x) << c.what << " #" << i;
            EXPECT_EQ(calls[i].y, e.y) << c.what << " #" << i;
            EXPECT_EQ(calls[i].color.alpha, e.alpha) << c.what << " #" << i;
        }
    }
}

}  // namespace
}  // namespace Vorn::KitFxTest
