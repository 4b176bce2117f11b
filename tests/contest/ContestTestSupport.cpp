/*
 * Keeps one headless game running for the whole test program through a gtest global environment.
 * The game starts on the first ContestGame() call and stops in the environment's TearDown after
 * the last test. Each ContestTest takes that driver in SetUp, resets profile 0 to a known player,
 * and in TearDown removes any screen left in front. The helpers put screens in front as the game
 * does (build the widget, add it, focus it, wait for the wipe), then step updates with synthetic
 * mouse and key input, polling with RunUntil up to an update limit. PlayTurn pairs with
 * TestThrower::Choose: on each update the thrower picks a plate and PlayTurn clicks on it.
 */
#include "ContestTestSupport.h"

#include <memory>

#include "driver/ButtonPoint.h"
#include "engine/graphics/Point.h"

namespace Vorn::Testing {

namespace {

// Registered once as a global environment, so gtest owns and deletes it; its driver outlives every
// test and is only torn down after the last one.
class ContestGameEnvironment : public ::testing::Environment {
public:
    // Stops the game only if it was ever started and still runs; the reset then destroys the
    // driver before gtest deletes the environment itself.
    void TearDown() override
    {
        if (driver != nullptr && driver->IsRunning())
            driver->Stop();
        driver.reset();
    }

    // Lazy start: the first caller pays for starting the game and running it to the main menu, and
    // every later caller gets the same driver. A failed RunToMainMenu is recorded against
    // whichever test called first, and the driver is kept anyway.
    GameDriver& Game()
    {
        if (driver == nullptr) {
            driver = std::make_unique<GameDriver>();
            driver->Start();
            EXPECT_TRUE(driver->RunToMainMenu());
        }
        return *driver;
    }

    std::unique_ptr<GameDriver> driver;
};

// Initialised during static initialisation, so the environment is registered before gtest runs any
// test; the cast holds because AddGlobalTestEnvironment returns the pointer it was given.
ContestGameEnvironment* gEnvironment =
    static_cast<ContestGameEnvironment*>(::testing::AddGlobalTestEnvironment(new ContestGameEnvironment));

// Compares pointers only: true when any smash still in the board's queue targets this plate, which
// keeps Choose from sending a second ball at it.
bool HasShotAt(SaucerBoard& board, const Plate* plate)
{
    for (SList<Smash*>::Iterator it(board.smashQueue); it.current != nullptr; it.Next()) {
        if (it.Get()->GetTarget() == plate)
            return true;
    }
    return false;
}

}  // namespace

GameDriver& ContestGame() { return gEnvironment->Game(); }

// The ASSERT returns from SetUp and fails the test if the shared game has stopped; otherwise the
// player gets the default PlayerSetup, and tests that need other progress call ResetPlayer again.
void ContestTest::SetUp()
{
    mDriver = &ContestGame();
    ASSERT_TRUE(mDriver->IsRunning());
    ResetPlayer(PlayerSetup());
}

void ContestTest::TearDown()
{
    if (mDriver != nullptr && mDriver->IsRunning())
        ClearScreens();
}

void ContestTest::ResetPlayer(const PlayerSetup& setup)
{
    // Only profile 0 is ever used; SelectProfile at the end makes it the current profile that
    // Player() returns.
    PlayerProfile* profile = App().GetProfile(0);
    if (profile->GetName().empty())
        App().CreateProfile(L"Tove");
    // Reset(true) clears any progress an earlier test left, before the setup's four counts are
    // written over it.
    profile->Reset(true);
    profile->SetName(L"Tove");
    // With the intro flag set, the map's host does not start the introduction on every OpenMap.
    profile->onceFlags[Map::kIntroGivenFlag] = true;
    profile->completedLevels = setup.completedLevels;
    profile->tokens = setup.tokens;
    profile->contestsPlayed = setup.contestsPlayed;
    profile->lives = setup.lives;
    App().SelectProfile(0);
}

void ContestTest::ClearScreens()
{
    GameApp& app = App();
    // Each screen is checked on its own because a test may leave any combination of them in front;
    // with none present, only the update at the end happens.
    if (app.mainMenu != nullptr)
        app.mainMenu->Dismiss();
    if (app.saucerBoard != nullptr)
        app.saucerBoard->RemoveFromScreen();
    if (app.map != nullptr) {
        // The next map keeps using the groups this one loaded.
        app.map->keepResourceGroups = true;
        app.map->RemoveFromScreen();
    }
    // Deletions queued from outside the main loop wait for it.
    driver().DeliverInput();
    driver().Advance(1);
}

bool ContestTest::WaitForWipe()
{
    // Polls for up to 400 updates, and is true at once when there is no transition, so screens
    // that open without a wipe do not wait.
    return driver().RunUntil([&] { return App().transition == nullptr || App().transition->IsIdle(); }, 400);
}

Map* ContestTest::OpenMap()
{
    ClearScreens();
    GameApp& app = App();
    // Builds the map directly in visit mode at the full 800 x 600 screen. The returned pointer is
    // whatever app.map holds after the wipe, not the local one.
    Map* map = new Map(&app, Map::kVisit);
    app.map = map;
    map->Resize(0, 0, 800, 600);
    app.widgetManager->AddWidget(map);
    app.widgetManager->SetFocus(map);
    EXPECT_TRUE(WaitForWipe());
    return app.map;
}

SaucerBoard* ContestTest::OpenContestFromMap()
{
    Map* map = OpenMap();
    if (map == nullptr)
        return nullptr;
    // The host may greet first; a key sends the greeting away.
    if (map->hostBalloon != nullptr) {
        // The space is typed only once the greeting is fully shown; the second wait ends when the
        // map has cleared hostBalloon.
        driver().RunUntil([&] { return map->hostBalloon->GetState() == TextBalloon::kShown; }, 400);
        driver().TypeText(L" ");
        driver().RunUntil([&] { return map->hostBalloon == nullptr; }, 400);
    }
    // Returns null without a failure of its own when no board appears within 400 updates, leaving
    // the caller's ASSERT to report it.
    const Point at = PointOn(*map->saucerTentButton);
    ClickAt(at.x, at.y);
    if (!driver().RunUntil([&] { return Board() != nullptr; }, 400))
        return nullptr;
    EXPECT_TRUE(WaitForWipe());
    return Board();
}

SaucerBoard* ContestTest::OpenBoard(int gameKind)
{
    ClearScreens();
    GameApp& app = App();
    // The map is skipped here: MakeSaucerBoard builds the board for the kind, and the result is
    // read back from App().saucerBoard.
    Widget* const board = MakeSaucerBoard(&app, gameKind);
    board->Resize(0, 0, 800, 600);
    app.widgetManager->AddWidget(board);
    app.widgetManager->SetFocus(board);
    EXPECT_TRUE(WaitForWipe());
    return Board();
}

TextBalloon* ContestTest::WaitForBalloon(int maxUpdates)
{
    driver().RunUntil(
        [&] {
            return Board() != nullptr && Board()->salesmanBalloon != nullptr &&
                   Board()->salesmanBalloon->GetState() == TextBalloon::kShown;
        },
        maxUpdates);
    // RunUntil's result is ignored, so the condition is checked again here: a timeout yields null
    // rather than a balloon that is still growing.
    if (Board() == nullptr || Board()->salesmanBalloon == nullptr ||
        Board()->salesmanBalloon->GetState() != TextBalloon::kShown)
        return nullptr;
    return Board()->salesmanBalloon;
}

int ContestTest::Answer(bool firstAnswer)
{
    TextBalloon* balloon = WaitForBalloon();
    // Records a non-fatal failure and returns -100 instead of an id, so the caller's check on the
    // id also fails.
    if (balloon == nullptr) {
        ADD_FAILURE() << "the salesman has nothing to say";
        return -100;
    }
    // The id is read before answering because the balloon is deleted once it has been answered.
    const int id = balloon->GetId();
    // Enter turns one page per update until the last page, index count - 1; a two-page balloon
    // takes one Enter here, then the answer key below.
    while (balloon->GetPage() < balloon->GetPageCount() - 1) {
        driver().TypeText(L"\r");
        driver().Advance(1);
    }
    driver().TypeText(firstAnswer ? L"\r" : L"\x1b");
    EXPECT_TRUE(WaitForAnsweredBalloonGone(400));
    return id;
}

bool ContestTest::WaitForAnsweredBalloonGone(int maxUpdates)
{
    // The answered balloon is the only one that hides; the next one, which may be built at the freed
    // one's address, starts out waiting or growing. So the balloon is gone once a hiding balloon has
    // been seen and the board no longer holds one that hides.
    bool sawHiding = false;
    return driver().RunUntil(
        [&] {
            // A board that has gone away counts as the balloon being gone.
            if (Board() == nullptr)
                return true;
            const TextBalloon* const shown = Board()->salesmanBalloon;
            if (shown != nullptr && shown->GetState() == TextBalloon::kHiding) {
                sawHiding = true;
                return false;
            }
            return sawHiding;
        },
        maxUpdates);
}

void ContestTest::ClickAt(int x, int y)
{
    // The updates between the steps give the game frames to see the pointer over the target before
    // the press, and the press before the release.
    driver().MoveMouse(x, y);
    driver().Advance(2);
    driver().MouseDown(x, y);
    driver().Advance(2);
    driver().MouseUp(x, y);
    driver().Advance(1);
}

// For a widget at 100,100 sized 80 x 30 the click lands on 140,115.
void ContestTest::ClickWidget(const Widget& widget) { ClickAt(widget.x + widget.width / 2, widget.y + widget.height / 2); }

bool ContestTest::WaitForMap(int maxUpdates)
{
    return driver().RunUntil([&] { return Board() == nullptr && App().map != nullptr; }, maxUpdates);
}

bool ContestTest::PlayTurn(const TestThrower& thrower, const std::function<void(SaucerBoard&)>& look)
{
    // A turn lasts a minute, or a little longer with time plates.
    constexpr int kMaxUpdates = 12000;
    // Each pass is one update. The result is true only when the board leaves kPlaying for
    // kTurnOver, and false when the board is gone, moves to another state, or 12000 updates pass.
    for (int update = 0; update < kMaxUpdates; ++update) {
        SaucerBoard* const board = Board();
        if (board == nullptr || board->state != SaucerBoard::kPlaying)
            return board != nullptr && board->state == SaucerBoard::kTurnOver;
        // Throws only after the ready banner has finished and while time is left; unlike ClickAt,
        // move, down and up all go in one update, allowing one throw per update.
        if (board->readyBanner.done && board->timeLeft > 0) {
            if (const Plate* target = thrower.Choose(*board)) {
                const int x = static_cast<int>(target->x);
                const int y = static_cast<int>(target->y);
                driver().MoveMouse(x, y);
                driver().MouseDown(x, y);
                driver().MouseUp(x, y);
            }
        }
        driver().Advance(1);
        // look runs after each update, and only while a board exists.
        if (look && Board() != nullptr)
            look(*Board());
    }
    return false;
}

Plate* TestThrower::Choose(SaucerBoard& board) const
{
    Plate* best = nullptr;
    // Scans every row and keeps the last eligible plate it finds, not the first.
    for (SList<Plate*>& row : board.plateRows) {
        for (SList<Plate*>::Iterator it(row); it.current != nullptr; it.Next()) {
            Plate* const plate = it.Get();
            // Far enough from the ends that it is still on the belt when the ball arrives.
            const bool inside = plate->x > 240.0f && plate->x < 560.0f;
            if (plate->broken || !inside || !wants(plate->kind) || HasShotAt(board, plate))
                continue;
            best = plate;
        }
    }
    return best;
}

}  // namespace Vorn::Testing
