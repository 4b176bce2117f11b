// The whole quest as one run: a player starts the real game from a fresh profile, plays every level of
// the park in order from the map (winning each with the boards' test players, losing one on purpose and
// retrying it), spends a ticket on a round of each mini game and plays it out, takes a contest turn when
// tokens allow, answers the host, the tutorials, the trophy notices and the other dialogs as they come,
// sees the game-complete celebration through and enters the hiscore; then the game is closed and started
// again over the same folders, and the progress must have come back. The shipped levels are played as
// they are, on the fake clock, as fast as the machine goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "balloonboard/BalloonBoardTestSupport.h"
#include "cakeboard/CakeBoardTestSupport.h"
#include "circusboard/CircusBoardTestSupport.h"
#include "driver/ButtonPoint.h"
#include "driver/GameDriver.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/DifficultyDialog.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/Hiscore.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StandardDialogs.h"
#include "game/app/TextBalloon.h"
#include "game/app/TopBlatzer.h"
#include "game/circus/CircusBoardSupport.h"
#include "game/contest/Plate.h"
#include "game/contest/SaucerBoard.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"
#include "game/minigames/BalloonMiniGame.h"
#include "game/minigames/CakeMiniGame.h"
#include "game/minigames/CircusMiniGame.h"
#include "game/minigames/MiniGameCommon.h"
#include "minigames/MiniGamePlayers.h"
#include "platform/Headless.h"

namespace Vorn::Testing {
namespace {

constexpr int kLevels = 74;
constexpr wchar_t kPlayerName[] = L"Quester";
// The level lost on purpose (and retried at once): one of each kind would add nothing.
constexpr int kLevelToLose = 3;
// Turns of the contest the player takes: the first (free) one, and a paid one once tokens allow.
constexpr int kContestTurns = 2;
// A round of a mini game is decided long before this; a player still at it then leaves by the Exit button,
// and the round counts as undecided.
constexpr int kMiniGameRoundLimit = 30'000;
// Far more updates than the quest needs (a whole run is about 650,000 updates, 110 minutes of game time),
// so that a player who is stuck ends the test instead of running on.
constexpr int kUpdateLimit = 2'000'000;

// The cake board fixture's helpers that find a person to splash.
struct CakeAim : CakeBoardTest {
    using CakeBoardTest::FaceOnScreen;
    using CakeBoardTest::PersonToSplash;
};

// Nobody looks at the frames of the quest, and drawing and presenting them is most of the time a run
// takes. The main loop draws one frame in so many (none at 0; 1: all, as a window does); the game logic
// never waits for a drawn frame in such a run. SkippedFramesChangeNothingThePlayerSees holds that drawing
// fewer frames changes nothing.
GameDriverOptions DrawingOneFrameIn(int every)
{
    GameDriverOptions options;
    options.beforeInit = [every](GameApp& app) { app.mDrawOneFrameIn = every; };
    return options;
}

// One frame of a hundred: one a second of game time, so that the drawing code still runs on every screen.
constexpr int kDrawOneFrameIn = 100;

// What of the profile a mini game's award adds to.
struct MiniGameHoldings {
    int stocks[3][3] = {};
    int autoStocks[2] = {};
    int lives = 0;

    MiniGameHoldings() = default;
    explicit MiniGameHoldings(PlayerProfile& profile)
    {
        for (int item = 0; item < 3; ++item) {
            stocks[0][item] = profile.balloonStocks[item];
            stocks[1][item] = profile.cakeStocks[item];
            stocks[2][item] = profile.circusStocks[item];
        }
        autoStocks[0] = profile.autoStocks[0];
        autoStocks[1] = profile.autoStocks[1];
        lives = profile.lives;
    }
};

// Whether the award of that kind is in the profile now that was not before: more of an item (each game's
// three items follow one another in the award kinds, a game's aim time after them), the aim time set
// full, or one more life.
bool AwardLanded(const MiniGameHoldings& before, const MiniGameHoldings& now, int awardKind)
{
    if (awardKind == kAwardAutoAim)
        return now.autoStocks[0] == kAimAwardTicks;
    if (awardKind == kAwardMultiAim)
        return now.autoStocks[1] == kAimAwardTicks;
    if (awardKind == kAwardExtraLife)
        return now.lives == before.lives + 1;
    const int game = awardKind / 4;
    const int item = awardKind % 4;
    return game < 3 && item < 3 && now.stocks[game][item] > before.stocks[game][item];
}

// One visit to a mini game: a ticket spent on a round, played out, and back to the map.
struct MiniGameVisit {
    bool decided = false;
    bool won = false;
    int awardKind = -1;
    bool awardLanded = false;
    int score = 0;
    int updates = 0;  // from the ready sign to the decision
    int ticketsBefore = 0;
    int ticketsAfter = -1;  // on the map again
    int levelsBefore = 0;
    int levelsAfter = -1;
};

// What the player did on the way, for the test's checks and its report.
struct QuestLog {
    int levelsWon = 0;
    int levelsLost = 0;
    int retries = 0;
    std::map<int, int> tries;  // per level
    int miniGames[3] = {};
    MiniGameVisit miniGameVisits[3];
    int contestTurns = 0;
    int contestVisits = 0;
    int hostBalloons = 0;
    int dialogs = 0;
    int trophyNotices = 0;
    // One line per level result, with the update it came on: two runs that did the same have the same.
    std::vector<std::string> journal;
    bool celebrationSeen = false;
    bool hiscoreNameAsked = false;
    bool hiscoreScreenLeft = false;
    int messageBoxes = 0;
};

// The player. Each call of Act looks at the screen in front and does what a player does there: at most
// one click, key or pointer move, then the game runs on.
class QuestPlayer {
public:
    explicit QuestPlayer(GameDriver& driver) : d(driver) {}

    QuestLog log;

    bool Finished() const { return log.hiscoreScreenLeft; }

    void Act()
    {
        GameApp& app = d.App();
        TraceScreen(app);
        // A board ends while the star wipe covers it, when the player has nothing to do.
        if (app.balloonBoard != nullptr)
            NoteBoardEnd(*app.balloonBoard);
        else if (app.cakeBoard != nullptr)
            NoteBoardEnd(*app.cakeBoard);
        else if (app.circusBoard != nullptr)
            NoteBoardEnd(*app.circusBoard);
        log.messageBoxes += static_cast<int>(Platform::Headless::TakeShownMessageBoxes().size());
        if (!app.dialogList.empty()) {
            AnswerDialog(app);
            return;
        }
        if (WipeRunning(app))
            return;
        if (app.balloonBoard != nullptr)
            PlayBalloonBoard(*app.balloonBoard);
        else if (app.cakeBoard != nullptr)
            PlayCakeBoard(*app.cakeBoard);
        else if (app.circusBoard != nullptr)
            PlayCircusBoard(*app.circusBoard);
        else if (app.balloonMiniGame != nullptr)
            VisitMiniGame(*app.balloonMiniGame);
        else if (app.cakeMiniGame != nullptr)
            VisitMiniGame(*app.cakeMiniGame);
        else if (app.circusMiniGame != nullptr)
            VisitMiniGame(*app.circusMiniGame);
        else if (app.saucerBoard != nullptr)
            PlayContest(*app.saucerBoard);
        else if (app.topBlatzer != nullptr)
            LeaveHiscores(*app.topBlatzer);
        else if (app.map != nullptr)
            OnMap(*app.map);
        else if (app.mainMenu != nullptr)
            OnMainMenu(*app.mainMenu);
    }

private:
    // With QUEST_TRACE set, every change of what is in front is written out, for a player who got stuck.
    void TraceScreen(GameApp& app)
    {
        static const bool trace = std::getenv("QUEST_TRACE") != nullptr;
        if (!trace)
            return;
        std::string what;
        if (!app.dialogList.empty()) {
            const auto* dialog = dynamic_cast<const GameDialog*>(app.dialogList.back());
            what = "dialog " + std::to_string(app.dialogList.back()->dialogId) +
                   (dialog != nullptr ? " state " + std::to_string(dialog->GetState()) : std::string());
        } else if (app.balloonBoard != nullptr || app.cakeBoard != nullptr || app.circusBoard != nullptr) {
            const int level = app.balloonBoard != nullptr ? app.balloonBoard->level
                              : app.cakeBoard != nullptr  ? app.cakeBoard->level
                                                          : app.circusBoard->level;
            const int exit = app.balloonBoard != nullptr ? app.balloonBoard->exitCode
                             : app.cakeBoard != nullptr  ? app.cakeBoard->exitCode
                                                         : app.circusBoard->exitCode;
            const bool result = app.balloonBoard != nullptr ? app.balloonBoard->result.active
                                : app.cakeBoard != nullptr  ? app.cakeBoard->result.active
                                                            : app.circusBoard->result.active;
            what = "board level " + std::to_string(level) + " exit " + std::to_string(exit) +
                   (result ? " result" : "");
        } else if (app.balloonMiniGame != nullptr || app.cakeMiniGame != nullptr || app.circusMiniGame != nullptr) {
            what = "mini game";
        } else if (app.saucerBoard != nullptr) {
            what = "contest state " + std::to_string(app.saucerBoard->state);
        } else if (app.topBlatzer != nullptr) {
            what = "hiscores";
        } else if (app.map != nullptr) {
            what = "map mode " + std::to_string(app.map->mode) + (app.map->hostBalloon != nullptr ? " host" : "") +
                   " panel " + std::to_string(app.map->panelState);
        } else if (app.mainMenu != nullptr) {
            what = "main menu";
        }
        if (what != lastTrace) {
            std::printf("[quest] %d: %s\n", d.Updates(), what.c_str());
            std::fflush(stdout);
            lastTrace = what;
        }
    }

    static bool WipeRunning(GameApp& app) { return app.transition != nullptr && !app.transition->IsIdle(); }

    // A click as a player makes it: over the point, a moment, press, a moment, release.
    void ClickAt(int x, int y)
    {
        d.MoveMouse(x, y);
        d.Advance(1);
        d.MouseDown(x, y);
        d.Advance(1);
        d.MouseUp(x, y);
    }

    // A quick click, for the boards: the game sees press and release in one update.
    void ShootAt(int x, int y)
    {
        d.MoveMouse(x, y);
        d.MouseDown(x, y);
        d.MouseUp(x, y);
    }

    void ClickWidget(const Widget& widget) { ClickAt(widget.x + widget.width / 2, widget.y + widget.height / 2); }

    // ---- dialogs: tutorials, questions, the difficulty and the name ----

    void AnswerDialog(GameApp& app)
    {
        auto* dialog = dynamic_cast<GameDialog*>(app.dialogList.back());
        if (dialog == nullptr || dialog->GetState() != GameDialog::STATE_SHOWN)
            return;
        ++log.dialogs;
        if (dialog->dialogId == TopBlatzer::kNameDialog && app.topBlatzer != nullptr)
            log.hiscoreNameAsked = true;
        if (auto* input = dynamic_cast<StandardInputDialog*>(dialog); input != nullptr && input->GetInputText().empty())
            d.TypeText(kPlayerName);
        if (auto* difficulty = dynamic_cast<DifficultyDialog*>(dialog)) {
            // The normal difficulty, ticked and confirmed by clicks.
            if (Checkbox* box = difficulty->GetBox(1); box != nullptr && !box->checked) {
                ClickWidget(*box);
                return;
            }
            if (ButtonWidget* button = difficulty->GetContinueButton(); button != nullptr && !button->disabled) {
                ClickWidget(*button);
                return;
            }
        }
        // Enter answers every other dialog with its first button ("OK", "Yes", "Continue").
        d.TypeText(L"\r");
    }

    // ---- the main menu and the map ----

    void OnMainMenu(MainMenu& menu)
    {
        if (AlphaButton* quest = menu.GetButton(MainMenu::kQuestButton)) {
            const Point at = PointOn(*quest);
            ClickAt(at.x, at.y);
        }
    }

    void OnMap(Map& map)
    {
        PlayerProfile& player = *d.Profile();
        if (inMiniGame) {
            MiniGameVisit& visit = log.miniGameVisits[wantedMiniGame];
            visit.ticketsAfter = player.tickets[wantedMiniGame];
            visit.levelsAfter = MiniGameLevels(player, wantedMiniGame);
        }
        inMiniGame = false;
        if (TextBalloon* balloon = map.hostBalloon) {
            log.hostBalloons += hostSpeaking ? 0 : 1;
            hostSpeaking = true;
            // Enter turns the pages and gives the answer.
            if (balloon->GetState() == TextBalloon::kShown)
                d.TypeText(L"\r");
            return;
        }
        hostSpeaking = false;
        if (map.pendingChange != Map::kNoChange)
            return;
        if (map.mode >= Map::kGameComplete) {
            log.celebrationSeen = true;
            ButtonWidget* const next = map.ScreenButton(Map::kContinueButton);
            if (map.mode == Map::kCelebrationDone && next != nullptr && !next->disabled && next->visible)
                ClickWidget(*next);
            return;
        }
        if (map.mode == Map::kFirstVisit) {
            if (ButtonWidget* play = map.ScreenButton(Map::kPlayGameButton))
                ClickWidget(*play);
            return;
        }
        if (map.panelState != Map::kPanelClosed) {
            if (map.panelState == Map::kPanelOpen && map.panelContents >= 1.0f) {
                const int game = wantedMiniGame;
                if (map.miniGameButtons[game] != nullptr)
                    ClickWidget(*map.miniGameButtons[game]);
            }
            return;
        }
        // A mini game of each kind once its first ticket is won.
        for (int game = 0; game < 3; ++game) {
            if (player.tickets[game] > 0 && log.miniGames[game] == 0 && player.completedLevels < kLevels) {
                if (ButtonWidget* panel = map.ScreenButton(Map::kMiniGamesButton)) {
                    wantedMiniGame = game;
                    ++log.miniGames[game];
                    holdingsBefore = MiniGameHoldings(player);
                    log.miniGameVisits[game].ticketsBefore = player.tickets[game];
                    log.miniGameVisits[game].levelsBefore = MiniGameLevels(player, game);
                    ClickWidget(*panel);
                    return;
                }
            }
        }
        // The contest: its first turn is free, a later one is paid once the tokens are there.
        const bool contestOpen = player.completedLevels >= Map::kContestOpensAtLevel && player.completedLevels < kLevels;
        const bool canPay = player.contestsPlayed == 0 || player.tokens >= 2 * SaucerBoardPrice();
        if (contestOpen && canPay && log.contestVisits < kContestTurns && map.saucerTentButton != nullptr &&
            player.completedLevels >= 6 + 20 * log.contestVisits) {
            ++log.contestVisits;
            turnsThisVisit = 0;
            const Point at = PointOn(*map.saucerTentButton);
            ClickAt(at.x, at.y);
            return;
        }
        // The next level's spot.
        const Point spot = MapLevelSpots[std::min(player.completedLevels, kLevels - 1)];
        ClickAt(spot.x, spot.y);
    }

    static int SaucerBoardPrice() { return 200; }

    // ---- the boards ----

    // Counts how a board ended, once per try.
    template <typename Board>
    void NoteBoardEnd(const Board& board)
    {
        if (board.exitCode == 0 || exitNoted)
            return;
        exitNoted = true;
        const bool won = board.exitCode == Board::kExitWon || board.exitCode == Board::kExitNextLevel;
        ++(won ? log.levelsWon : log.levelsLost);
        log.retries += board.exitCode == Board::kExitRetry ? 1 : 0;
    }

    // What every board shares: the result, the trophy notices and the ready sign. True when the board
    // needs nothing else from the player now.
    template <typename Board>
    bool BoardFormalities(Board& board)
    {
        // A board that has not ended yet after one that has is a new try (boards are compared by their
        // state, never by address: the next board may take the freed one's).
        if (boardEnded && board.exitCode == 0 && !board.result.active) {
            boardEnded = false;
            ++log.tries[board.level];
            loseThisTry = board.level == kLevelToLose && log.tries[board.level] == 1;
            resultNoted = false;
            exitNoted = false;
        }
        if (board.exitCode != 0) {
            boardEnded = true;
            return true;
        }
        if (board.result.active) {
            boardEnded = true;
            if (!resultNoted) {
                resultNoted = true;
                log.journal.push_back("level " + std::to_string(board.level) + " try " +
                                      std::to_string(log.tries[board.level]) + " outcome " +
                                      std::to_string(board.result.outcome) + " score " + std::to_string(board.score) +
                                      " at update " + std::to_string(d.Updates()));
            }
            // The level lost on purpose is retried from its result; every other one goes back to the map.
            ButtonWidget* const next = loseThisTry ? board.result.retryButton : board.result.mapButton;
            if (next != nullptr && !next->disabled && next->visible) {
                ClickWidget(*next);
            } else {
                // A click hurries the counting; left of the buttons, which stand in the middle.
                ShootAt(120, 300);
            }
            return true;
        }
        if (board.trophyNotice.active) {
            if (board.trophyNotice.state != lastNoticeState && board.trophyNotice.state == 3)
                ++log.trophyNotices;
            lastNoticeState = board.trophyNotice.state;
            if (board.trophyNotice.state == 3)
                ShootAt(400, 300);
            return true;
        }
        lastNoticeState = -1;
        if (!board.readyBanner.done) {
            if (board.readyBanner.active)
                ShootAt(400, 300);
            return true;
        }
        return loseThisTry;
    }

    // Pickups come to the pointer: a player moves it over one to take it.
    template <typename Pickups>
    bool FetchPickup(const Pickups& pickups, float scrollX = 0.0f)
    {
        for (const Pickup* pickup : pickups) {
            if (pickup->collected || pickup->magnetOff)
                continue;
            const int x = static_cast<int>(pickup->GetCenterX() - scrollX);
            const int y = static_cast<int>(pickup->GetCenterY());
            if (x < 10 || x > 790 || y < 10 || y > 590)
                continue;
            d.MoveMouse(x, y);
            return true;
        }
        return false;
    }

    void PlayBalloonBoard(BalloonBoard& board)
    {
        if (BoardFormalities(board) || FetchPickup(board.pickups))
            return;
        if (const std::optional<AimPoint> aim = NearestShootableBalloon(board, aimX, aimY)) {
            aimX = aim->x;
            aimY = aim->y;
            ShootAt(aimX, aimY);
        }
    }

    void PlayCakeBoard(CakeBoard& board)
    {
        if (BoardFormalities(board) || FetchPickup(board.pickups, board.scrollX))
            return;
        const int scroll = static_cast<int>(board.scrollX);
        for (Hatch* hatch : board.hatches) {
            const float screenX = static_cast<float>(hatch->GetCentreX()) - board.scrollX;
            if (hatch->doorState == Hatch::DOOR_CLOSED && screenX > 60.0f && screenX < 740.0f) {
                ShootAt(hatch->GetCentreX() - scroll, hatch->GetCentreY());
                return;
            }
        }
        if (!board.cakes.empty())
            return;
        if (Peeper* const person = CakeAim::PersonToSplash(board)) {
            const auto [x, y] = CakeAim::FaceOnScreen(board, *person);
            ShootAt(x, y);
        }
    }

    void PlayCircusBoard(CircusBoard& board)
    {
        if (BoardFormalities(board))
            return;
        for (Obstacle* obstacle : board.obstacles) {
            if (FetchPickup(CircusBoardSupport::PickupsOf(obstacle)))
                return;
        }
        if (const std::optional<PunchPoint> aim = NearestPunchableClown(board, aimX, aimY)) {
            aimX = aim->x;
            aimY = aim->y;
            ShootAt(aimX, aimY);
        }
    }

    // ---- the mini games: a ticket spent on a round, the round played out with the mini games' test
    // players, the sign of the won or lost round answered for the map ----

    template <typename Game, typename Move>
    void VisitMiniGame(Game& game, const Move& move)
    {
        MiniGameVisit& visit = log.miniGameVisits[wantedMiniGame];
        if (!inMiniGame) {
            inMiniGame = true;
            roundStart = d.Updates();
        }
        if (!game.readyBanner.done) {
            if (game.readyBanner.active)
                ClickAt(400, 300);
            // The round's updates count from the ready sign's end (a move runs the game on by itself).
            roundStart = d.Updates();
            return;
        }
        if (game.completeEffect.active || game.failedEffect.active) {
            if (!visit.decided) {
                visit.decided = true;
                visit.won = game.completeEffect.active;
                visit.score = game.score;
                visit.updates = d.Updates() - roundStart;
                if (visit.won) {
                    visit.awardKind = game.completeEffect.awardKind;
                    visit.awardLanded = AwardLanded(holdingsBefore, MiniGameHoldings(*d.Profile()), visit.awardKind);
                }
            }
            // Not the next round for another ticket: back to the map.
            ButtonWidget* const leave =
                game.completeEffect.active ? game.completeEffect.leaveButton : game.failedEffect.rightButton;
            if (leave != nullptr && !leave->disabled && leave->visible)
                ClickWidget(*leave);
            return;
        }
        if (d.Updates() - roundStart >= kMiniGameRoundLimit) {
            if (game.exitButton != nullptr && !game.exitButton->disabled)
                ClickWidget(*game.exitButton);
            return;
        }
        if (!game.levelOver)
            move(game);
    }

    void VisitMiniGame(BalloonMiniGame& game)
    {
        VisitMiniGame(game, [this](BalloonMiniGame& balloons) {
            const Apex apex = ReadyToShoot(balloons) ? BestApex(balloons) : Apex();
            if (apex.hits == 0)
                return;
            // The cannon turns to the pointer before it fires.
            d.MoveMouse(apex.x, apex.y);
            d.Advance(2);
            ClickAt(apex.x, apex.y);
            d.RunUntil([&] { return balloons.flightT < 0.0f; }, 300);
        });
    }

    void VisitMiniGame(CakeMiniGame& game)
    {
        VisitMiniGame(game, [this](CakeMiniGame& cake) {
            const CakePick pick = ChooseCakeClick(cake);
            if (pick.size > 0)
                ClickAt(CakeMiniGame::CellCentreX(pick.c), CakeMiniGame::CellCentreY(pick.r));
        });
    }

    void VisitMiniGame(CircusMiniGame& game)
    {
        VisitMiniGame(game, [this](CircusMiniGame& circus) {
            if (!ReadyToFire(circus))
                return;
            const Shot shot = BestShot(circus);
            ClickAt(static_cast<int>(shot.x), static_cast<int>(shot.y));
            d.RunUntil([&] { return circus.flyingKind < 0; }, 300);
        });
    }

    // ---- the contest ----

    void PlayContest(SaucerBoard& board)
    {
        if (TextBalloon* balloon = board.salesmanBalloon) {
            if (balloon->GetState() != TextBalloon::kShown)
                return;
            if (balloon->GetPage() < balloon->GetPageCount() - 1) {
                d.TypeText(L"\r");
                return;
            }
            // Another turn is declined once one has been played on this visit.
            const bool decline = balloon->GetId() == SaucerBoard::kOfferBalloon && turnsThisVisit > 0;
            d.TypeText(decline ? L"\x1b" : L"\r");
            return;
        }
        if (board.state == SaucerBoard::kPlaying) {
            if (!turnRunning) {
                turnRunning = true;
                ++turnsThisVisit;
                ++log.contestTurns;
            }
            if (!board.readyBanner.done) {
                if (board.readyBanner.active)
                    ClickAt(400, 300);
                return;
            }
            if (const Plate* plate = ChoosePlate(board))
                ShootAt(static_cast<int>(plate->x), static_cast<int>(plate->y));
            return;
        }
        turnRunning = false;
    }

    // A plate well inside the belt with no ball on its way to it.
    static const Plate* ChoosePlate(SaucerBoard& board)
    {
        const Plate* best = nullptr;
        for (SList<Plate*>& row : board.plateRows) {
            for (SList<Plate*>::Iterator it(row); it.current != nullptr; it.Next()) {
                const Plate* const plate = it.Get();
                if (plate->broken || plate->x <= 240.0f || plate->x >= 560.0f || IsFinePlate(plate->kind))
                    continue;
                bool aimedAt = false;
                for (SList<Smash*>::Iterator shot(board.smashQueue); shot.current != nullptr; shot.Next())
                    aimedAt = aimedAt || shot.Get()->GetTarget() == plate;
                if (!aimedAt)
                    best = plate;
            }
        }
        return best;
    }

    // ---- the hiscore screen ----

    void LeaveHiscores(TopBlatzer& screen)
    {
        if (!log.hiscoreNameAsked || screen.IsLeaving())
            return;
        ButtonWidget* const leave = screen.GetButton(TopBlatzer::kContinueButton) != nullptr
                                        ? screen.GetButton(TopBlatzer::kContinueButton)
                                        : screen.GetButton(TopBlatzer::kMainMenuButton);
        if (leave != nullptr && !leave->disabled) {
            ClickWidget(*leave);
            log.hiscoreScreenLeft = true;
        }
    }

public:
    static constexpr int kStep = 2;

private:
    GameDriver& d;
    std::string lastTrace;
    bool boardEnded = true;
    bool resultNoted = false;
    bool exitNoted = false;
    bool hostSpeaking = false;
    bool inMiniGame = false;
    bool loseThisTry = false;
    int lastNoticeState = -1;
    int aimX = 400;
    int aimY = 300;
    int wantedMiniGame = 0;
    int roundStart = 0;
    MiniGameHoldings holdingsBefore;
    int turnsThisVisit = 0;
    bool turnRunning = false;
};

// The quest draws one frame in a hundred. The start of the same quest played with every frame drawn, with
// one in a hundred and with none must go the same way, update by update: the same results on the same
// updates, the same profile afterwards.
TEST(QuestTest, SkippedFramesChangeNothingThePlayerSees)
{
    struct Run {
        QuestLog log;
        int updates = 0;
        int score = 0;
        int tokens = 0;
        int lives = 0;
        int tickets[3] = {};
        std::vector<int> bestScores;
    };
    const auto play = [](int drawEvery) {
        Run run;
        GameDriver driver(DrawingOneFrameIn(drawEvery));
        driver.Start();
        EXPECT_TRUE(driver.RunToMainMenu());
        QuestPlayer player(driver);
        // Past the level lost and retried, and back on the map.
        const auto done = [&] {
            const PlayerProfile* profile = driver.Profile();
            return profile != nullptr && profile->completedLevels > kLevelToLose && driver.App().map != nullptr;
        };
        while (!done() && !driver.HasShutDown() && driver.Updates() < 100000) {
            player.Act();
            driver.Advance(QuestPlayer::kStep);
        }
        run.log = player.log;
        run.updates = driver.Updates();
        const PlayerProfile& profile = *driver.Profile();
        run.score = profile.score;
        run.tokens = profile.tokens;
        run.lives = profile.lives;
        std::copy(profile.tickets, profile.tickets + 3, run.tickets);
        run.bestScores.assign(profile.bestScore, profile.bestScore + kLevels);
        return run;
    };
    const Run drawn = play(1);
    ASSERT_GE(drawn.log.journal.size(), static_cast<size_t>(kLevelToLose + 2));
    for (const int every : {kDrawOneFrameIn, 0}) {
        SCOPED_TRACE(every == 0 ? "no frame drawn" : "one frame in a hundred drawn");
        const Run skipped = play(every);
        EXPECT_EQ(skipped.log.journal, drawn.log.journal);
        EXPECT_EQ(skipped.updates, drawn.updates);
        EXPECT_EQ(skipped.score, drawn.score);
        EXPECT_EQ(skipped.tokens, drawn.tokens);
        EXPECT_EQ(skipped.lives, drawn.lives);
        EXPECT_EQ(std::vector<int>(skipped.tickets, skipped.tickets + 3), std::vector<int>(drawn.tickets, drawn.tickets + 3));
        EXPECT_EQ(skipped.bestScores, drawn.bestScores);
        EXPECT_EQ(skipped.log.dialogs, drawn.log.dialogs);
        EXPECT_EQ(skipped.log.hostBalloons, drawn.log.hostBalloons);
    }
}

TEST(QuestTest, AFreshPlayerPlaysTheWholeParkToTheCelebrationAndTheProgressSurvivesARestart)
{
    GameDriver driver(DrawingOneFrameIn(kDrawOneFrameIn));
    driver.Start();
    ASSERT_TRUE(driver.RunToMainMenu());
    ASSERT_TRUE(driver.Profile() == nullptr || driver.Profile()->GetName().empty())
        << "the quest starts from a fresh profile";

    QuestPlayer player(driver);
    const int startUpdates = driver.Updates();
    const auto wallStart = std::chrono::steady_clock::now();
    int nextReport = 0;
    while (!player.Finished() && !driver.HasShutDown() && driver.Updates() - startUpdates < kUpdateLimit) {
        player.Act();
        driver.Advance(QuestPlayer::kStep);
        if (const PlayerProfile* profile = driver.Profile(); profile != nullptr && profile->completedLevels >= nextReport) {
            std::printf("[quest] level %d reached after %.0f s of game time\n", profile->completedLevels,
                        (driver.Updates() - startUpdates) / 100.0);
            std::fflush(stdout);
            nextReport = profile->completedLevels + 10;
        }
    }
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const int updates = driver.Updates() - startUpdates;
    const QuestLog& log = player.log;
    std::printf("[quest] game time %.1f min (%d updates), wall time %.1f s, %.0f updates per second\n",
                updates / 6000.0, updates, wallSeconds, wallSeconds > 0 ? updates / wallSeconds : 0.0);
    std::printf("[quest] levels won %d, lost %d, retried %d; mini games %d/%d/%d; contest visits %d, turns %d; "
                "host balloons %d, dialogs %d, trophy notices %d\n",
                log.levelsWon, log.levelsLost, log.retries, log.miniGames[0], log.miniGames[1], log.miniGames[2],
                log.contestVisits, log.contestTurns, log.hostBalloons, log.dialogs, log.trophyNotices);

    ASSERT_TRUE(player.Finished()) << "the quest stopped short after " << updates << " updates";
    PlayerProfile& profile = *driver.Profile();
    EXPECT_EQ(profile.completedLevels, kLevels);
    EXPECT_EQ(log.levelsWon, kLevels);
    EXPECT_EQ(log.levelsLost, 1);
    EXPECT_EQ(log.retries, 1);
    EXPECT_EQ(log.tries.at(kLevelToLose), 2);
    EXPECT_TRUE(log.celebrationSeen);
    EXPECT_TRUE(log.hiscoreNameAsked);
    EXPECT_EQ(log.messageBoxes, 0);
    EXPECT_GE(log.contestTurns, 1);
    const char* const miniGameNames[3] = {"balloon", "cake", "circus"};
    for (int game = 0; game < 3; ++game) {
        const MiniGameVisit& visit = log.miniGameVisits[game];
        std::printf("[quest] %s mini game: %s, score %d after %d updates, award %d %s; tickets %d -> %d, levels %d -> %d\n",
                    miniGameNames[game], !visit.decided ? "undecided" : visit.won ? "won" : "lost", visit.score,
                    visit.updates, visit.awardKind, visit.awardLanded ? "landed" : "-", visit.ticketsBefore,
                    visit.ticketsAfter, visit.levelsBefore, visit.levelsAfter);
    }
    for (int game = 0; game < 3; ++game) {
        const MiniGameVisit& visit = log.miniGameVisits[game];
        EXPECT_EQ(log.miniGames[game], 1) << "mini game " << game << ": the boards drop tickets of every kind";
        EXPECT_TRUE(visit.decided) << miniGameNames[game] << ": the round was played to its end";
        EXPECT_EQ(visit.ticketsAfter, visit.ticketsBefore - 1) << miniGameNames[game] << ": the round took a ticket";
        EXPECT_EQ(visit.levelsAfter, visit.levelsBefore + (visit.won ? 1 : 0)) << miniGameNames[game];
        if (visit.won) {
            EXPECT_TRUE(visit.awardLanded) << miniGameNames[game] << ": award " << visit.awardKind;
        }
    }
    for (int level = 0; level < kLevels; ++level)
        EXPECT_GT(profile.bestScore[level], 0) << "level " << level;

    // What must come back after a restart.
    const int score = profile.score;
    int trophies = 0;
    bool trophyHeld[kTrophyCount] = {};
    for (int i = 0; i < kTrophyCount; ++i) {
        trophyHeld[i] = profile.trophies[i];
        trophies += profile.trophies[i] ? 1 : 0;
    }
    int bestScores[kLevels] = {};
    std::copy(profile.bestScore, profile.bestScore + kLevels, bestScores);
    int rank = -1;
    for (int r = 0; r < kHiscoreRanks; ++r) {
        if (driver.App().GetHiscoreName(0, r) == kPlayerName && driver.App().GetHiscoreScore(r, 0) == score)
            rank = r;
    }
    EXPECT_GE(rank, 0) << "the quest's score is in the hiscore table";
    EXPECT_GT(trophies, 0);
    std::printf("[quest] score %d, trophies %d, hiscore rank %d\n", score, trophies, rank + 1);

    driver.Restart();
    ASSERT_TRUE(driver.RunToMainMenu());
    PlayerProfile* const again = driver.Profile();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), kPlayerName);
    EXPECT_EQ(again->completedLevels, kLevels);
    EXPECT_EQ(again->score, score);
    for (int i = 0; i < kTrophyCount; ++i)
        EXPECT_EQ(again->trophies[i], trophyHeld[i]) << "trophy " << i;
    for (int level = 0; level < kLevels; ++level)
        EXPECT_EQ(again->bestScore[level], bestScores[level]) << "level " << level;
    if (rank >= 0) {
        EXPECT_EQ(driver.App().GetHiscoreName(0, rank), kPlayerName);
        EXPECT_EQ(driver.App().GetHiscoreScore(rank, 0), score);
    }
}

}  // namespace
}  // namespace Vorn::Testing
