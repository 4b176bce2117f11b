// The park map's host, its music, and the hand-over to the next screen once the closing wipe has
// covered the screen.

#include <algorithm>
#include <iterator>

#include "engine/sound/MusicInterface.h"
#include "engine/util/Common.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ScreenSupport.h"
#include "game/app/TextBalloon.h"
#include "game/app/TopBlatzer.h"
#include "game/app/TrophyTent.h"
#include "game/app/BoardTable.h"
#include "game/kit/MainBoard.h"
#include "game/contest/SaucerBoard.h"
#include "game/kit/Transition.h"
#include "game/minigames/MiniGameScreens.h"

namespace Vorn {

namespace {

// Song slot that LoadClosedParkSong fills from the file below. StartMusic plays it instead of the
// menu song once the park is complete.
constexpr int kClosedParkSong = 3;
constexpr const char* kClosedParkSongFile = "data/music/closed.ogg";
// Songs fade in ten times slower than they fade out toward a board. Mini games fade out at half
// the board rate.
constexpr double kSongFadeIn = 0.002;
constexpr double kSongFadeOut = 0.02;
constexpr double kMiniGameSongFadeOut = 0.01;

const Color kHostTextColor(62, 54, 39);
constexpr int kHostAnchorX = 252;
constexpr int kHostAnchorY = 349;

// The contest invites the player after this many visits, and reminds after more than this many.
constexpr int kContestInvitationVisits = 3;
// A player who has never played the contest is invited after at least 3 map visits. A player who
// has played it is reminded only after 5 or more visits.
constexpr int kContestReminderVisits = 4;

// ---- what the host says ----


const HostTalk kIntroTalk = {
    {
        L"Well, hello there! Might this be the first time you\u2019ve visited this park?",
        L"Don't worry, the rules are very simple around here, especially for ^4040e0^special guests^oldclr^ like "
        L"you...",
        L"All you need to do is to shoot, splash and punch as much as you possibly can!",
        L"Just click on the ^4040e0^Play Game button^oldclr^ to begin your journey. I'll see you around!",
    },
    L"Alright",
};

// Greet shows this in kGameComplete. Closing it starts nightfall through OnHostBalloonGone.
const HostTalk kClosingTimeTalk = {
    {
        L"Oh my!\n\nYou know, most folks give up right after sunset...",
        L"But you've actually made your way through the entire amusement park!",
        L"That is indeed something to celebrate!\n\nHold on a moment...",
    },
    L"Uhm?",
};

const HostTalk kEndlessIntroTalk = {
    {
        L"Hello there!\nSo this is the first time you've tried Zuziz Udeza?",
        L"You can only visit\nareas that you've completed during your Vivor Evevi.",
        L"Select a difficulty and click on an area on the map to begin playing. Good luck!",
    },
    L"OK",
};

// An area remark is shown after a won level only when the count of completed levels equals
// completedLevels exactly.
struct AreaRemark {
    int completedLevels;
    HostTalk talk;
};

const AreaRemark kAreaRemarks[] = {
    {8,
     {{
          L"Ah, I see that you're done popping balloons.\nI hope you enjoyed it!",
          L"Now it's time for you to get started with our second ^4040e0^very special attraction.^oldclr^",
          L"Ever wanted to ^4040e0^throw a cake^oldclr^ in someone's face? Well, this is your lucky day!",
      },
      L"OK"}},
    {17,
     {{
          L"I can't get enough of it myself, but I bet you're kind of sick of cakes by now, right?",
          L"Then you'd better put on your boxing gloves and get ready to ^4040e0^punch some clowns!^oldclr^",
          L"Don't worry, the clowns are mechanical, and the gloves are as soft as cotton.",
      },
      L"OK"}},
    {31,
     {{
          L"It's getting late, but as you might have guessed, this is not the kind of park that closes at sunset.",
          L"Things get ^4040e0^harder when it's dark^oldclr^ though. And your second round with the balloons will "
          L"be...",
          L"the ^4040e0^toughest challenge^oldclr^ so far! So grab your pea bag and keep your aim steady!",
      },
      L"OK"}},
    {45,
     {{
          L"Wow, that was pretty intense! We'd better uncork another bottle of helium . . .",
          L"But I believe the time has come for you to ^4040e0^throw some cakes again.^oldclr^ This time it won't "
          L"be so easy!",
      },
      L"OK"}},
    {58,
     {{
          L"You're here at last.\nThis is ^4040e0^the final part^oldclr^ of your journey through the park.",
          L"Put your gloves back on, for ^4040e0^the clowns are back^oldclr^ in their tent and they're more bouncy "
          L"than ever!",
          L"If you complete this final challenge, I've got a ^4040e0^little surprise^oldclr^ waiting for you.",
      },
      L"OK"}},
};

// These pages are indexed by mini game kind 0 to 2. GreetTicket pairs each with kTicketSecondPage
// and the matching answer.
const wchar_t* const kTicketFirstPages[3] = {
    L"Look at that! You've picked up a ^4040e0^ticket for the Vivured Urave mini game.^oldclr^",
    L"Lucky you! You've picked up a ^4040e0^ticket for the Zavoz Oziv mini game.^oldclr^",
    L"Wow! You've picked up a ^4040e0^ticket for the Vezad Ezeroz mini game.^oldclr^",
};
const wchar_t* const kTicketSecondPage =
    L"Click on the button down there that says ^4040e0^mini games^oldclr^ to play a round!";
const wchar_t* const kTicketAnswers[3] = {L"Aha", L"Sure", L"Great"};

const HostTalk kInvitationTalk = {
    {
        L"Hello there!\nSay, would you be interested in winning some ^4040e0^fabulous prizes?^oldclr^",
        L"I'll let you play a game of rezuzodu rerezos for ^4040e0^free^oldclr^ if you pay me a visit!",
        L"Just ^4040e0^click on my tent^oldclr^ when you feel like you're up to it!",
    },
    L"OK",
};

const HostTalk kReminderTalk = {
    {
        L"Hi there!\nI hope you haven't forgotten about all these ^4040e0^nice prizes!^oldclr^",
        L"Just click on the ^4040e0^Rezuzodu Rerezos tent^oldclr^ when you're ready for another round!",
    },
    L"Sure",
};

const HostTalk kContestClosedTalk = {
    {
        L"Sorry, but the Rezuzodu Rerezo Contest hasn't opened yet. Please come back later!",
    },
    L"Sure",
};

const HostTalk kTicketNeededTalk = {
    {
        L"I'm sorry, but in order to play a ^4040e0^mini game^oldclr^ you need a ^4040e0^ticket.^oldclr^",
        L"Just keep your eyes open when you play and I'm sure you'll spot one!",
    },
    L"OK",
};

// This balloon is shown once the night shade reaches 1. Closing it starts the fireworks.
const HostTalk kNightTalk = {
    {
        L"Ah, that's a lot better!\n\nNow, just wait a tick while I...",
    },
    L"Huh?",
};

// Success is judged after the call by whether a board of any kind now exists. When none does,
// StartLevelScreen sends the player back to a new map.
bool StartLevelThroughApplication(GameApp* application, int level)
{
    application->StartLevel(level);
    for (int kind = 0; kind < kBoardKindCount; ++kind) {
        if (BoardOfKind(application, kind) != nullptr)
            return true;
    }
    return false;
}

// The maker argument is unused here.
Widget* MakeMainMenu(GameApp* application, int) { return MainMenu::OpenInSlot(application); }

// The hiscore screen after the whole park: the player's score of the run goes to the table.
Widget* MakeHiscoreScreen(GameApp* application, int)
{
    constexpr int kAfterTheParkMode = 5;
    const PlayerProfile* const profile = application->GetCurrentProfile();
    TopBlatzer* const screen = new TopBlatzer(application, kAfterTheParkMode, profile->score, profile->difficulty);
    application->topBlatzer = screen;
    return screen;
}

Widget* MakeTrophyTent(GameApp* application, int tentMode)
{
    TrophyTent* const tent = new TrophyTent(application, tentMode);
    application->trophyTent = tent;
    return tent;
}

// The endless game of an area (0 balloon, 1 cake, 2 circus); null (the player told why) when its level
// file is refused.
template <int kGameKind>
Widget* MakeEndlessBoard(GameApp* application, int difficulty)
{
    return OpenBoardOfKind(application, kGameKind, false, -1, true, difficulty);
}

// This name is used only in the debug messages of LeaveFor and ReturnToMap. A level choice after
// the whole park names the hiscore screen because OnTransitionCovered goes there in that case.
const char* ScreenName(int change, int mode)
{
    switch (change) {
    case Map::kToMainMenu:
        return "the main menu";
    case Map::kToFirstLevel:
    case Map::kToNextLevel:
        return mode >= Map::kGameComplete ? "the hiscore screen" : "the next level";
    case Map::kToBalloonMiniGame:
    case Map::kToCakeMiniGame:
    case Map::kToCircusMiniGame:
        return "the mini game";
    case Map::kToContest:
        return "the contest";
    case Map::kToTrophyTent:
        return "the trophy tent";
    case Map::kToBalloonArea:
    case Map::kToCakeArea:
    case Map::kToCircusArea:
        return "the endless board";
    case Map::kToReplay:
        return "the level";
    default:
        return "the next screen";
    }
}

}  // namespace

// ---- The screens the map leads to ----
// Each maker creates its screen and stores it in the application's slot. A test may swap one for its own;
// a maker left null makes the map refuse that choice before the wipe starts.
MapLevelStarter MapScreens::levelStarter = StartLevelThroughApplication;
MapScreenMaker MapScreens::mainMenu = MakeMainMenu;
MapScreenMaker MapScreens::hiscoreScreen = MakeHiscoreScreen;
// BalloonMiniGame, CakeMiniGame, CircusMiniGame (application).
MapScreenMaker MapScreens::miniGames[3] = {OpenBalloonMiniGameScreen, OpenCakeMiniGameScreen,
                                           OpenCircusMiniGameScreen};
// SaucerBoard (application, game kind).
MapScreenMaker MapScreens::contest = MakeSaucerBoard;
MapScreenMaker MapScreens::trophyTent = MakeTrophyTent;
// There is one instantiation per area kind. The index is the change minus kToBalloonArea, in the
// same order as the area changes.
MapScreenMaker MapScreens::endlessBoards[3] = {MakeEndlessBoard<0>, MakeEndlessBoard<1>, MakeEndlessBoard<2>};

// ---- music ----

void Map::LoadClosedParkSong()
{
    if (app->mMusicInterface != nullptr)
        app->mMusicInterface->LoadSong(kClosedParkSong, kClosedParkSongFile);
}

// In kGameComplete the menu song is stopped and the closed-park song fades in. Otherwise the menu
// song starts only when it is not already playing, so coming back from a screen that kept it
// playing does not restart it.
void Map::StartMusic()
{
    MusicInterface* const music = app->mMusicInterface;
    if (music == nullptr)
        return;
    if (mode == kGameComplete) {
        if (music->IsSongPlaying(kMenuSong))
            music->StopSong(kMenuSong);
        music->FadeSongIn(kClosedParkSong, -1, kSongFadeIn, false);
    } else if (!music->IsSongPlaying(kMenuSong)) {
        music->FadeSongIn(kMenuSong, 0, kSongFadeIn, false);
    }
}

// The song faded for a level choice follows the same mode test as StartMusic, so the song that is
// playing is the one faded. Changes not listed keep their song.
void Map::FadeOutMusicFor(int change)
{
    MusicInterface* const music = app->mMusicInterface;
    if (music == nullptr)
        return;
    switch (change) {
    case kToFirstLevel:
    case kToNextLevel:
        music->FadeSongOut(mode >= kGameComplete ? kClosedParkSong : kMenuSong, true, kSongFadeOut);
        break;
    case kToContest:
    case kToBalloonArea:
    case kToCakeArea:
    case kToCircusArea:
    case kToReplay:
        music->FadeSongOut(kMenuSong, true, kSongFadeOut);
        break;
    case kToBalloonMiniGame:
    case kToCakeMiniGame:
    case kToCircusMiniGame:
        music->FadeSongOut(kMenuSong, true, kMiniGameSongFadeOut);
        break;
    default:
        // The main menu, the trophy tent and a new map keep the music playing.
        break;
    }
}

// ---- leaving ----

bool Map::CanLeaveFor(int change) const
{
    // Each answer depends only on whether the maker the change needs is set, so a refused choice
    // never starts the wipe. Before the park is complete, level choices go through levelStarter
    // rather than a maker. Replay and new game build nothing through a maker. Unknown changes are
    // refused.
    switch (change) {
    case kToMainMenu:
        return MapScreens::mainMenu != nullptr;
    case kToFirstLevel:
    case kToNextLevel:
        return mode < kGameComplete || MapScreens::hiscoreScreen != nullptr;
    case kToBalloonMiniGame:
    case kToCakeMiniGame:
    case kToCircusMiniGame:
        return MapScreens::miniGames[change - kToBalloonMiniGame] != nullptr;
    case kToContest:
        return MapScreens::contest != nullptr;
    case kToTrophyTent:
        return MapScreens::trophyTent != nullptr;
    case kToBalloonArea:
    case kToCakeArea:
    case kToCircusArea:
        return MapScreens::endlessBoards[change - kToBalloonArea] != nullptr;
    case kToReplay:
    case kToNewGame:
        return true;
    default:
        return false;
    }
}

// pendingChange is kept so that ReturnToMap can name the screen that failed. The change itself is
// the transition's id and comes back in OnTransitionCovered. The music fade starts together with
// the wipe.
bool Map::LeaveFor(int change, int delay)
{
    if (!CanLeaveFor(change)) {
        DebugOutput(StrFormat("Map: %s is not part of the game yet; staying on the map\n", ScreenName(change, mode)));
        return false;
    }
    pendingChange = change;
    if (app->transition != nullptr)
        app->transition->FadeOut(change, this, delay);
    FadeOutMusicFor(change);
    return true;
}

// The map removes itself before building the next screen. Every branch therefore either places a
// screen or reaches ReturnToMap, which places a new map. The contest visit count is reset only
// when the contest screen really opened. An unknown id also leads back to a new map.
void Map::OnTransitionCovered(int id)
{
    if (id == kNoChange)
        return;
    RemoveFromScreen();
    switch (id) {
    case kToMainMenu:
        ShowScreen(MapScreens::mainMenu, 0);
        break;
    case kToFirstLevel:
    case kToNextLevel:
        if (mode >= kGameComplete)
            ShowScreen(MapScreens::hiscoreScreen, 0);
        else
            StartLevelScreen(-1);
        break;
    case kToBalloonMiniGame:
    case kToCakeMiniGame:
    case kToCircusMiniGame:
        StartMiniGameScreen(id - kToBalloonMiniGame);
        break;
    case kToContest:
        if (ShowScreen(MapScreens::contest, ContestGameKind()))
            Profile().mapVisitsSinceContest = 0;
        break;
    case kToTrophyTent:
        ShowScreen(MapScreens::trophyTent, mode == kVisit ? 1 : 2);
        break;
    case kToBalloonArea:
    case kToCakeArea:
    case kToCircusArea:
        ShowScreen(MapScreens::endlessBoards[id - kToBalloonArea], difficulty);
        break;
    case kToReplay:
        StartLevelScreen(pressedSpot);
        break;
    case kToNewGame:
        app->RestartCurrentProfile();
        ShowNewMap(kFirstVisit);
        break;
    default:
        ReturnToMap();
        break;
    }
}

// A null maker and a maker that returns null are handled alike: the player gets a new map and the
// caller sees false.
bool Map::ShowScreen(MapScreenMaker maker, int argument)
{
    Widget* const screen = maker != nullptr ? maker(app, argument) : nullptr;
    if (screen == nullptr) {
        ReturnToMap();
        return false;
    }
    PlaceScreen(screen);
    return true;
}

void Map::PlaceScreen(Widget* screen)
{
    app->PlaceScreen(screen, width, height);
}

// A level outside −1 to kMapLevelSpotCount − 1 becomes −1, the value used for the first or next
// level.
void Map::StartLevelScreen(int level)
{
    if (level < -1 || level >= kMapLevelSpotCount)
        level = -1;
    // The application refuses a level whose board it cannot make; the player then stays on the map.
    if (!MapScreens::levelStarter(app, level))
        ReturnToMap();
}

void Map::StartMiniGameScreen(int kind)
{
    // The ticket is spent only once the mini game really exists.
    if (!ShowScreen(MapScreens::miniGames[kind], 0))
        return;
    int& tickets = Profile().tickets[kind];
    // The count is never taken below zero.
    if (tickets > 0)
        --tickets;
}

void Map::ShowNewMap(int newMode)
{
    PlaceScreen(app->KitNewMap(newMode));
}

// First-visit and endless maps keep their mode for the new map. Every other mode comes back as
// kReturn. The song stopped is chosen by the same mode test used when it was started.
void Map::ReturnToMap()
{
    DebugOutput(StrFormat("Map: %s did not open; back to the map\n", ScreenName(pendingChange, mode)));
    // The next map uses the groups this one has loaded.
    keepResourceGroups = true;
    MusicInterface* const music = app->mMusicInterface;
    if (music != nullptr)
        music->StopSong(mode >= kGameComplete ? kClosedParkSong : kMenuSong);
    const int returnMode = mode == kFirstVisit || mode == kEndless ? mode : kReturn;
    ShowNewMap(returnMode);
}

// For example, with 8 levels completed and no score yet on level 8, the contest uses level 7's
// game, the area just finished.
int Map::ContestGameKind() const
{
    const PlayerProfile& profile = Profile();
    const int completed = CompletedLevels();
    // Right after an area is finished, before the next one has been played, the plates are still the
    // finished area's game.
    int level = completed;
    if (completed == 8 && profile.bestScore[8] == 0)
        level = 7;
    else if (completed == 17 && profile.bestScore[17] == 0)
        level = 16;
    return GameApp::GetGameOfLevel(level);
}

// ---- the host ----

void Map::ShowHostBalloon(int id, const HostTalk& talk)
{
    // Any balloon already shown is deleted and replaced. Pages are added up to the first null
    // entry, so talks with fewer pages, such as the two-page ones, end there.
    delete hostBalloon;
    hostBalloon = new TextBalloon(id, true);
    hostBalloon->SetTextColor(kHostTextColor);
    hostBalloon->SetPosition(kHostAnchorX, kHostAnchorY);
    for (const wchar_t* page : talk.pages) {
        if (page == nullptr)
            break;
        hostBalloon->AddPage(page);
    }
    hostBalloon->SetFirstAnswer(talk.answer);
    hostBalloon->SetCloseOnAnyKey();
    hostBalloon->LayoutButtons();
}

void Map::OnTransitionFinished() { Greet(); }

// The greetings are tried in a fixed priority order. The intro is shown once per profile through
// its flag. The closing-time talk is shown on every kGameComplete map. The endless intro is shown
// while endlessPlayed is false, and nothing here sets it. Modes above kGameComplete get no more.
// Otherwise an area remark (only after a won level) comes first, then a ticket hint, then the
// contest. At most one balloon is shown.
void Map::Greet()
{
    PlayerProfile& profile = Profile();
    if (mode == kFirstVisit && !profile.onceFlags[kIntroGivenFlag]) {
        ShowHostBalloon(kIntroBalloon, kIntroTalk);
        profile.onceFlags[kIntroGivenFlag] = true;
        return;
    }
    if (mode == kGameComplete) {
        ShowHostBalloon(kClosingTimeBalloon, kClosingTimeTalk);
        return;
    }
    if (mode == kEndless) {
        if (!profile.endlessPlayed)
            ShowHostBalloon(kRemarkBalloon, kEndlessIntroTalk);
        return;
    }
    if (mode > kGameComplete)
        return;
    if (mode == kLevelWon && GreetNewArea())
        return;
    if (GreetTicket())
        return;
    GreetContest();
}

// For example, 17 completed levels match the second remark. Counts between the listed values match
// none.
bool Map::GreetNewArea()
{
    const int completed = CompletedLevels();
    for (const AreaRemark& remark : kAreaRemarks) {
        if (remark.completedLevels == completed) {
            ShowHostBalloon(kRemarkBalloon, remark.talk);
            return true;
        }
    }
    return false;
}

// Kinds are checked in order 0 to 2, and only the first one that has tickets and neither flag set
// gets a hint. Setting ticketHintShown makes each kind's hint appear only once.
bool Map::GreetTicket()
{
    PlayerProfile& profile = Profile();
    for (int kind = 0; kind < kMiniGameKinds; ++kind) {
        if (TicketCount(kind) > 0 && !profile.dialogueFlags[kind] && !profile.ticketHintShown[kind]) {
            const HostTalk ticketTalk = {{kTicketFirstPages[kind], kTicketSecondPage}, kTicketAnswers[kind]};
            ShowHostBalloon(kRemarkBalloon, ticketTalk);
            profile.ticketHintShown[kind] = true;
            return true;
        }
    }
    return false;
}

// No contest talk is given before kContestOpensAtLevel levels are completed. Showing either talk
// resets the visit count, so the next reminder needs another 5 visits.
void Map::GreetContest()
{
    PlayerProfile& profile = Profile();
    if (CompletedLevels() < kContestOpensAtLevel)
        return;
    if (profile.contestsPlayed == 0 && profile.mapVisitsSinceContest >= kContestInvitationVisits) {
        ShowHostBalloon(kRemarkBalloon, kInvitationTalk);
        profile.mapVisitsSinceContest = 0;
    } else if (profile.contestsPlayed > 0 && profile.mapVisitsSinceContest > kContestReminderVisits) {
        ShowHostBalloon(kRemarkBalloon, kReminderTalk);
        profile.mapVisitsSinceContest = 0;
    }
}

void Map::SayContestClosed()
{
    ShowHostBalloon(kRemarkBalloon, kContestClosedTalk);
}

void Map::SayTicketNeeded()
{
    ShowHostBalloon(kRemarkBalloon, kTicketNeededTalk);
}

void Map::SayNightHasFallen()
{
    ShowHostBalloon(kNightBalloon, kNightTalk);
}

// These balloon ids chain the celebration. Closing the closing-time balloon starts nightfall, and
// UpdateCelebration then shows the night balloon. Closing that one starts the fireworks.
void Map::OnHostBalloonGone(int id)
{
    if (id == kClosingTimeBalloon)
        BeginNightfall();
    else if (id == kNightBalloon)
        BeginFireworks();
}

}  // namespace Vorn
