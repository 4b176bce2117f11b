// Plates on the belt, the balls thrown at them and what a broken plate does to the turn.

#include <cmath>
#include <set>

#include "ContestTestSupport.h"

namespace Vorn::Testing {
namespace {

// A plate made for the test, owned by the test unless handed to a row of the board.
Plate* NewPlate(SaucerBoard* board, int kind, float speed, float x, float y)
{
    // The plate is tied to the board from the start, but no row holds it yet, so whoever calls
    // this must either delete it or push it into one of the board's plateRows, which then takes it
    // over.
    auto* plate = new Plate(board);
    plate->Init(kind, speed, x, y);
    return plate;
}

TEST_F(ContestTest, APointIsOnThePlateUpTo61PixelsFromItsCentre)
{
    // Plates take their pictures from the contest's resource group, which lives with the board.
    ASSERT_NE(OpenBoard(0), nullptr);
    struct Case {
        const char* what;
        float plateX;
        int clickX;
        int clickY;
        int distance;  // -1: beyond the reach
    };
    const Case cases[] = {
        {"the centre", 300.0f, 300, 300, 0},
        {"exactly 61 pixels", 300.0f, 361, 300, 61},
        {"61.01 pixels", 299.99f, 361, 300, -1},
        {"a diagonal inside", 300.0f, 343, 343, 60},
        {"a diagonal outside", 300.0f, 344, 344, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No board is needed here, because only the pictures opened by OpenBoard above are used
        // and nothing is reported back.
        Plate plate(nullptr);
        plate.Init(PLATE_EMPTY, 0.0f, c.plateX, 300.0f);
        EXPECT_EQ(plate.DistanceTo(c.clickX, c.clickY), c.distance);
        // A click out of reach gives no smash at all. A click in reach gives a smash that the
        // caller owns, which is why it is deleted below.
        PlateSmash* shot = plate.CreateSmashAt(c.clickX, c.clickY);
        EXPECT_EQ(shot != nullptr, c.distance >= 0);
        if (shot != nullptr) {
            EXPECT_EQ(shot->GetTarget(), &plate);
            EXPECT_EQ(shot->GetX(), c.clickX);
            // The aimed point rides along with the rolling plate.
            plate.x += 10.0f;
            EXPECT_EQ(shot->GetX(), c.clickX + 10);
            EXPECT_EQ(shot->GetY(), c.clickY);
        }
        // When the click was out of reach, shot is null here and the delete does nothing.
        delete shot;
    }
}

// The belt runs from x = 146 to x = 671. A plate stays until an update carries it past the end it
// is heading for. Rightward, 669 + 2 = 671 stays and 670 + 2 = 672 leaves. Leftward, 148 − 2 = 146
// stays and 147 − 2 = 145 leaves. So a plate entering from beyond the other end, such as −14 or
// 911, is kept.
TEST_F(ContestTest, APlateStaysOnTheBeltUntilItPassesTheFarEnd)
{
    ASSERT_NE(OpenBoard(0), nullptr);
    struct Case {
        const char* what;
        float speed;
        float x;
        bool onBelt;
    };
    const Case cases[] = {
        {"entering rightward from -14", 2.0f, -14.0f, true},
        {"entering leftward from 911", -2.0f, 911.0f, true},
        {"rightward at the far end", 2.0f, 669.0f, true},
        {"rightward past the far end", 2.0f, 670.0f, false},
        {"leftward at the far end", -2.0f, 148.0f, true},
        {"leftward past the far end", -2.0f, 147.0f, false},
        {"standing still at the left end", 0.0f, 146.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plate plate(nullptr);
        plate.Init(PLATE_HEART, c.speed, c.x, 221.0f);
        const float angle = plate.angle;
        EXPECT_EQ(plate.Update(1.0f), c.onBelt);
        EXPECT_FLOAT_EQ(plate.x, c.x + c.speed);
        // The angle turns against the direction of travel. At a speed of 2 it changes by −2/37,
        // about −0.054 per update.
        EXPECT_NEAR(plate.angle - angle, -c.speed / 37.0f, 1e-5f) << "it rolls like a wheel of radius 37";
    }
}

TEST_F(ContestTest, ABrokenPlateThrowsItsTenPiecesUpAndAwayFromItsCentre)
{
    SaucerBoard* board = OpenBoard(0);
    ASSERT_NE(board, nullptr);
    // Pieces left by earlier tests on the shared board are cleared, so the count below is only
    // this plate's pieces.
    board->pieceParticles->DeleteAll();
    Plate plate(board);
    // Any kind outside the table is turned into PLATE_EMPTY by Init, so this exercises the
    // plain-plate break.
    plate.Init(PLATE_KIND_COUNT + 3, 2.0f, 400.0f, 315.0f);
    EXPECT_EQ(plate.kind, PLATE_EMPTY) << "a kind outside the table is a plain plate";
    ASSERT_NE(plate.image, nullptr);
    const int tokens = Player().tokens;
    plate.Break();
    EXPECT_TRUE(plate.broken);
    EXPECT_FALSE(plate.Update(1.0f)) << "a broken plate is only waiting to be taken away";
    // Break reports to the board, and a plain plate is worth one token, as OnPlateBroken is
    // checked to do below.
    EXPECT_EQ(Player().tokens, tokens + 1) << "the board hears of the plain plate";
    ASSERT_EQ(board->pieceParticles->Count(), Plate::kPieceCount);
    for (SList<Particle*>::Iterator it(board->pieceParticles->Items()); it.current != nullptr; it.Next()) {
        auto* piece = dynamic_cast<RMFParticle*>(it.Get());
        ASSERT_NE(piece, nullptr);
        const float dx = piece->x - 400.0f;
        const float dy = piece->y - 315.0f;
        EXPECT_LT(std::sqrt(dx * dx + dy * dy), 37.0f) << "a piece starts where it lay in the plate";
        EXPECT_LT(piece->vy, 0.0f) << "every piece flies up first";
        // The product is allowed to be slightly negative, so a piece lying on the vertical line
        // through the centre (dx about 0) still passes.
        EXPECT_GT(piece->vx * dx, -1e-3f) << "and away from the centre";
        EXPECT_FLOAT_EQ(piece->endVy, 6.0f) << "then falls";
    }
}

TEST_F(ContestTest, APlateStopsAtItsTargetUntilTurnedAndThenLeavesAtTheOtherEnd)
{
    SaucerBoard* board = OpenBoard(1);
    ASSERT_NE(board, nullptr);
    Plate* plate = NewPlate(board, PLATE_FINE_0, -2.0f, 400.0f, 315.0f);
    // The plate stops at x = 324 with arrival code 2. Starting at 400 with a speed of −2, it gets
    // there after 38 updates. The cap of 100 only stops the loop from running forever if it never
    // arrives.
    plate->RollTo(324.0f, 2);
    int updates = 0;
    while (plate->x > 324.0f && updates < 100) {
        ASSERT_TRUE(plate->Update(1.0f));
        ++updates;
    }
    EXPECT_FLOAT_EQ(plate->x, 324.0f);
    ASSERT_NE(board->salesmanBalloon, nullptr);
    // Reaching the target is what opens the salesman's balloon. Which balloon opens depends on the
    // arrival code given to RollTo.
    EXPECT_EQ(board->salesmanBalloon->GetId(), SaucerBoard::kSecondRulesBalloon) << "arrival code 2 tells the fine plates' rules";
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(plate->Update(1.0f));
    EXPECT_FLOAT_EQ(plate->x, 324.0f) << "a stopped plate stays";
    // Reverse flips the speed to positive. The plate then leaves past the right end instead of the
    // left end it was heading for.
    plate->Reverse();
    EXPECT_GT(plate->speed, 0.0f);
    // updates carries on from the approach loop, so 1000 caps the whole run and not just this
    // loop.
    while (plate->Update(1.0f) && updates < 1000)
        ++updates;
    EXPECT_GT(plate->x, Plate::kBelt.right);
    // This plate was never put in a row, so the test still owns it.
    delete plate;
}

TEST_F(ContestTest, BallsLandInThrowingOrderAndOnlyTheFirstBreaksItsPlate)
{
    struct Case {
        const char* what;
        float speed;
        float x;
        int throws;
        int tokensGained;
        int missMarks;
    };
    // Case 2: the plate starts at 600 and moves 8 per update, so it passes 671 after 9 updates,
    // before the ball can land, and leaves a miss mark. Case 3: the throw lands 62 pixels below
    // the centre, one past the reach, so it also misses.
    const Case cases[] = {
        {"two balls at one plate", 0.0f, 400.0f, 2, 1, 0},
        {"a ball at a plate that rolls off the belt", 8.0f, 600.0f, 1, 0, 1},
        {"a ball beside every plate", 0.0f, 400.0f, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer({8, 10, 2, 3});
        SaucerBoard* board = OpenBoard(0);
        ASSERT_NE(board, nullptr);
        Plate* plate = NewPlate(board, PLATE_EMPTY, c.speed, c.x, 315.0f);
        // Once pushed into the row, the plate belongs to the board, which removes it when it
        // breaks or leaves the belt.
        board->plateRows[1].PushBack(plate);
        for (int i = 0; i < c.throws; ++i)
            board->Throw(static_cast<int>(c.x), 315);
        if (c.throws == 0)
            board->Throw(static_cast<int>(c.x), 315 + 62);
        const int piecesBefore = board->pieceParticles->Count();
        // Plates move before the ball in each frame. The loop ends once every queued smash has
        // landed, or after 200 frames.
        for (int frame = 0; frame < 200 && !board->smashQueue.IsEmpty(); ++frame) {
            board->UpdatePlates(1.0f);
            board->UpdateBall(1.0f);
        }
        // One more plate update is needed because a broken plate is only removed on the update
        // after it breaks, when its Update returns false.
        board->UpdatePlates(1.0f);
        EXPECT_TRUE(board->smashQueue.IsEmpty());
        EXPECT_EQ(board->ballPath, nullptr);
        EXPECT_EQ(Player().tokens, 10 + c.tokensGained);
        EXPECT_EQ(board->pieceParticles->Count() - piecesBefore, c.tokensGained * Plate::kPieceCount);
        int marks = 0;
        for (const ScorePopup& mark : board->scorePopups)
            marks += mark.done ? 0 : 1;
        EXPECT_EQ(marks, c.missMarks);
        // The row empties when the plate broke or when it rolled off. A still plate beside a
        // missed ball stays in place.
        EXPECT_EQ(board->plateRows[1].IsEmpty(), c.tokensGained > 0 || c.speed > 0.0f);
    }
}

// Both plates are within the 61-pixel reach. The cursor picks the nearer one, the top plate at 39
// pixels. The throw picks the one in the later row, the middle plate, even though it is 55 pixels
// away.
TEST_F(ContestTest, TheBallGoesToTheLastPlateInReachWhileTheCursorShowsTheNearest)
{
    SaucerBoard* board = OpenBoard(0);
    ASSERT_NE(board, nullptr);
    Plate* top = NewPlate(board, PLATE_EMPTY, 0.0f, 400.0f, 221.0f);
    Plate* middle = NewPlate(board, PLATE_FINE_1, 0.0f, 400.0f, 315.0f);
    board->plateRows[0].PushBack(top);
    board->plateRows[1].PushBack(middle);
    // 39 pixels below the top plate, 55 above the middle one.
    board->mouseX = 400;
    board->mouseY = 260;
    board->UpdateAimCursor();
    EXPECT_EQ(board->aimedPlate, top);
    EXPECT_EQ(App().cursor->cel, 1);
    board->Throw(400, 260);
    ASSERT_EQ(board->smashQueue.Count(), 1);
    EXPECT_EQ(board->smashQueue.Front()->GetTarget(), middle);

    board->mouseY = 300;
    board->UpdateAimCursor();
    EXPECT_EQ(board->aimedPlate, middle);
    EXPECT_EQ(App().cursor->cel, 2) << "a fine plate under the aim shows the warning cel";
    // At x = 150 both plates are 250 pixels away, far beyond the reach.
    board->mouseX = 150;
    board->UpdateAimCursor();
    EXPECT_EQ(board->aimedPlate, nullptr) << "beside the belt nothing is aimed at";
    EXPECT_EQ(App().cursor->cel, 0);
}

// From the cases, ten seconds is 1000 ticks. A fine plate takes 1000 ticks and floors the clock at
// 0, so 300 left ends up as 0 with the time-up sign on. A time plate adds 1000 with no cap at
// sixty seconds (6000 becomes 7000).
TEST_F(ContestTest, BrokenPlatesPayTokensTimeAndPrizes)
{
    struct Case {
        const char* what;
        int kind;
        int timeLeft;
        int timeAfter;
        bool timeUp;
        int finePlates;
    };
    const Case cases[] = {
        {"a fine plate costs ten seconds", PLATE_FINE_0, 3000, 2000, false, 1},
        {"a fine plate with ten seconds left ends the time", PLATE_FINE_2, 1000, 0, true, 1},
        {"a fine plate with less left ends the time", PLATE_FINE_1, 300, 0, true, 1},
        {"a time plate adds ten seconds, past sixty", PLATE_TIME, 6000, 7000, false, 0},
        {"a plain plate leaves the clock alone", PLATE_EMPTY, 3000, 3000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player starts with 998 tokens. Only the plain plate adds one, and the second break
        // below shows the count cannot go past 999.
        ResetPlayer({8, 998, 2, 3});
        SaucerBoard* board = OpenBoard(0);
        ASSERT_NE(board, nullptr);
        board->timeLeft = c.timeLeft;
        board->OnPlateBroken(c.kind, 400.0f, 315.0f);
        EXPECT_EQ(board->timeLeft, c.timeAfter);
        EXPECT_EQ(board->timesUpSign.active, c.timeUp);
        EXPECT_EQ(board->finePlatesHit, c.finePlates);
        EXPECT_EQ(Player().tokens, c.kind == PLATE_EMPTY ? 999 : 998);
        EXPECT_EQ(board->flashTimers[SaucerBoard::kTokensIcon] == 0.0f, c.kind == PLATE_EMPTY);
        board->OnPlateBroken(PLATE_EMPTY, 400.0f, 315.0f);
        EXPECT_EQ(Player().tokens, 999) << "tokens stop at 999";
    }
}

TEST_F(ContestTest, PrizesGoToTheBoardsGameWhicheverGamesPlateWonThem)
{
    using Value = int& (*)(PlayerProfile&);
    struct Case {
        const char* what;
        int gameKind;
        int kind;
        int plates;
        Value value;
        int before;
        int after;
        bool won;
    };
    // The prize goes to the stall of the board's own game. A cake plate broken at the balloon
    // stall (game 0) adds to balloonStocks[0]. The number of plates needed depends on the prize
    // row: two for the blowpipe, three for the cake, four for the punch and five for the hearts
    // and aims. Auto-aim time goes up by 500 but stops at 1000, so 700 ends at 1000.
    const Case cases[] = {
        {"two Long Blowpipe plates", 0, PLATE_LONG_BLOW_PIPE, 2, [](PlayerProfile& p) -> int& { return p.balloonStocks[0]; },
         5, 15, true},
        {"a cake plate at the balloon stall", 0, PLATE_LARGE_CAKE, 2,
         [](PlayerProfile& p) -> int& { return p.balloonStocks[0]; }, 0, 10, true},
        {"three Super Cake plates", 1, PLATE_SUPER_CAKE, 3, [](PlayerProfile& p) -> int& { return p.cakeStocks[1]; }, 0,
         10, true},
        {"four Power Punch plates", 2, PLATE_POWER_PUNCH, 4, [](PlayerProfile& p) -> int& { return p.circusStocks[2]; },
         2, 3, true},
        {"five auto-aim plates", 1, PLATE_AUTO_AIM, 5, [](PlayerProfile& p) -> int& { return p.autoStocks[0]; }, 0, 500,
         true},
        {"auto-aim time stops at ten seconds", 1, PLATE_AUTO_AIM, 5,
         [](PlayerProfile& p) -> int& { return p.autoStocks[0]; }, 700, 1000, true},
        {"five multi-aim plates", 2, PLATE_MULTI_AIM, 5, [](PlayerProfile& p) -> int& { return p.autoStocks[1]; }, 100,
         600, true},
        {"five heart plates", 0, PLATE_HEART, 5, [](PlayerProfile& p) -> int& { return p.lives; }, 3, 4, true},
        {"four heart plates win nothing", 0, PLATE_HEART, 4, [](PlayerProfile& p) -> int& { return p.lives; }, 3, 3,
         false},
        {"one Wedding Cake plate wins nothing", 1, PLATE_WEDDING_CAKE, 1,
         [](PlayerProfile& p) -> int& { return p.cakeStocks[2]; }, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer({20, 0, 2, 3});
        c.value(Player()) = c.before;
        SaucerBoard* board = OpenBoard(c.gameKind);
        ASSERT_NE(board, nullptr);
        const int row = SaucerBoard::PrizeRowOfKind(c.kind);
        for (int i = 0; i < c.plates; ++i)
            board->OnPlateBroken(c.kind, 400.0f, 315.0f);
        EXPECT_EQ(c.value(Player()), c.after);
        EXPECT_EQ(board->prizesThisTurn, c.won ? 1 : 0);
        // Winning a prize resets that row's progress to 0. Without a win, the progress equals the
        // number of plates broken.
        EXPECT_EQ(board->PrizeProgressOf(row), c.won ? 0 : c.plates);
        EXPECT_EQ(board->flashTimers[SaucerBoard::PrizeIcon(row)] == 0.0f, c.won);
        // Progress does not carry over into the next turn.
        board->ResetTurn();
        EXPECT_EQ(board->PrizeProgressOf(row), 0);
    }
}

TEST_F(ContestTest, WavesSendOnlyThePlatesOnOffer)
{
    struct Case {
        const char* what;
        PlayerSetup player;
        int gameKind;
        int timePlatesHit;
        int finePlatesHit;
        int heartsOffered;
        std::set<int> never;
    };
    // These are the prizes of the cake and circus games. They never turn up on board 0, where
    // every case here plays.
    const std::set<int> otherGames = {PLATE_LARGE_CAKE,   PLATE_SUPER_CAKE,    PLATE_WEDDING_CAKE,
                                      PLATE_LARGE_GLOVES, PLATE_GOLDEN_GLOVES, PLATE_POWER_PUNCH};
    // Each case removes kinds from the offer. An early player gets no aim or high blowpipe plates.
    // Three time plates broken stops more time plates. Two fine plates broken, five lives held, or
    // five hearts already sent each stops heart plates.
    const Case cases[] = {
        {"early in the park", {2, 0, 2, 3}, 0, 0, 0, 0,
         {PLATE_AUTO_AIM, PLATE_MULTI_AIM, PLATE_BRILLIANT_BLOW_PIPE, PLATE_BLOW_PIPE_BATTERY}},
        {"three time plates broken", {8, 0, 2, 3}, 0, 3, 0, 0, {PLATE_TIME}},
        {"two fine plates broken", {8, 0, 2, 3}, 0, 0, 2, 0, {PLATE_HEART}},
        {"five hearts held", {8, 0, 2, 5}, 0, 0, 0, 0, {PLATE_HEART}},
        {"five hearts already sent", {8, 0, 2, 3}, 0, 0, 0, 5, {PLATE_HEART}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer(c.player);
        SaucerBoard* board = OpenBoard(c.gameKind);
        ASSERT_NE(board, nullptr);
        board->timePlatesHit = c.timePlatesHit;
        board->finePlatesHit = c.finePlatesHit;
        board->heartsOffered = c.heartsOffered;
        std::set<int> sent;
        // 3000 draws make it practically certain that every kind on offer turns up at least once,
        // so the counts below can expect exactly one of each.
        for (int i = 0; i < 3000; ++i)
            sent.insert(board->ChoosePlateKind());
        for (int kind : c.never)
            EXPECT_EQ(sent.count(kind), 0u) << kind;
        for (int kind : otherGames)
            EXPECT_EQ(sent.count(kind), 0u) << kind;
        // The plain plate, the fine plate and the Long Blowpipe prize are on offer in every case.
        EXPECT_EQ(sent.count(PLATE_EMPTY), 1u);
        EXPECT_EQ(sent.count(PLATE_FINE_1), 1u);
        EXPECT_EQ(sent.count(PLATE_LONG_BLOW_PIPE), 1u);
        EXPECT_LE(board->heartsOffered, 5);
    }
}

TEST_F(ContestTest, WavesFillAnEmptyRowWithFourPlatesAtTheStartOfATurn)
{
    SaucerBoard* board = OpenBoard(0);
    ASSERT_NE(board, nullptr);
    // ResetTurn restarts the countdown, so the first wave is timed from here.
    board->ResetTurn();
    for (int tick = 0; tick < 99; ++tick)
        board->SpawnWave();
    EXPECT_EQ(board->PlateCount(), 0) << "the first wave comes on the 100th tick";
    board->SpawnWave();
    ASSERT_EQ(board->PlateCount(), 4);
    // After a wave, the next one is 210 ticks away.
    EXPECT_EQ(board->spawnCountdown, 210);
    int filledRow = -1;
    for (int row = 0; row < SaucerBoard::kRowCount; ++row)
        filledRow = board->plateRows[row].IsEmpty() ? filledRow : row;
    SList<Plate*>& wave = board->plateRows[filledRow];
    const float first = wave.GetAt(0)->x;
    const float direction = wave.GetAt(0)->speed > 0.0f ? 1.0f : -1.0f;
    // The lead plate enters at the end its speed starts from. The others trail 80 pixels behind
    // it: rightward at 66, −14 and −94, and leftward at 751, 831 and 911. These are the entry
    // points the belt test keeps on the belt.
    EXPECT_FLOAT_EQ(first, direction > 0.0f ? 146.0f : 671.0f);
    for (int i = 1; i < 4; ++i) {
        EXPECT_FLOAT_EQ(wave.GetAt(i)->x, first - direction * 80.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(wave.GetAt(i)->speed, wave.GetAt(0)->speed) << "a wave rolls at one speed";
    }
    // With the player set up by OpenBoard, the wave speed is 1.7 + 0.02 × 2 = 1.74 in either
    // direction.
    EXPECT_FLOAT_EQ(std::fabs(wave.GetAt(0)->speed), 1.7f + 0.02f * 2.0f);
}

}  // namespace
}  // namespace Vorn::Testing
