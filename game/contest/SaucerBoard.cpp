// The contest screen: opening and closing, the salesman and his dialogue, input and pausing.

#include "game/contest/SaucerBoard.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/app/AppSeams.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TextBalloon.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/ButtonLooks.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/PopupSteps.h"
#include "game/kit/ScreenWidgets.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

// The constructor loads this resource group only if it is not already loaded, and the destructor
// unloads it if it is loaded.
constexpr const char* kResourceGroup = "SaucerBoard";
// The key code of Escape; KeyChar pauses on it only when no balloon is shown and the application
// has the focus.
constexpr wchar_t kEscape = 27;
constexpr float kPi = 3.1415927f;

// The contest's song, and how fast it fades in when the board opens and out when the player leaves.
struct Song {
    int id;
    double fadeIn;
    double fadeOut;
};
// The fade values go to FadeSongIn in the constructor and to FadeSongOut in Leave; the fade-out
// value is ten times the fade-in one.
constexpr Song kContestSong{2, 0.002, 0.02};

// From this many completed park levels on it is night in the park, and a turn costs more.
constexpr int kNightFromLevel = 31;
// ReadOffers picks the price: with 30 completed levels a turn costs 200 tokens, and with 31 it
// costs 300.
constexpr int kDayPrice = 200;
constexpr int kNightPrice = 300;

const Color kBalloonTextColour(62, 54, 39);
const Point kBalloonAnchor(639, 275);
// Passed to the balloon's SetDelay through Say, for the greeting balloon and the get-ready
// balloon.
constexpr int kGreetingDelay = 100;
constexpr int kGetReadyDelay = 100;

// Where the salesman stands to talk, and where he steps aside during a turn; the share of his walk
// he covers in one update.
constexpr Vector2 kSalesmanRest{620.0f, 143.0f};
constexpr Vector2 kSalesmanAside{656.0f, 143.0f};
// UpdateFraction adds this times dt to the walk's t and caps it at 1, so at dt 1 a whole walk
// takes 50 fractional updates.
constexpr float kSalesmanStep = 0.02f;

// The exit button, and the id of the closing wipe it starts, which leads back to the park map.
constexpr int kExitButtonId = 0;
const Point kExitButtonAt(648, 510);
// Passed to FadeOut in Leave; OnTransitionCovered ignores id 0 and, for any other id, puts a new
// park map in the board's place.
constexpr int kLeaveChange = 1;

// The rules demonstration rolls its plates on the middle row.
constexpr int kMiddleRow = 1;
constexpr float kMiddleRowY = 315.0f;
// The plates that roll in from the left use this speed, and the fine plates that roll in from the
// right use its negative.
constexpr float kDemonstrationSpeed = 2.0f;

// The pages of the first and the second rules balloon.
const wchar_t* const kRulesPages[2][2] = {
    {
        L"Do you see the plates on the middle row? Try to ^4040e0^hit all such plates,^oldclr^ with or without "
        L"symbols painted on them, by throwing balls.",
        L"There's a list of prizes to the left where you can see ^4040e0^how many plates of each type^oldclr^ you "
        L"have to smash to win a prize.",
    },
    {
        L"Now, do you see the ^4040e0^very fine plates^oldclr^ that just rolled in? These are the only plates that "
        L"you should ^4040e0^NOT smash.^oldclr^",
        L"You have only 60 seconds to play, and each time you hit such a plate you ^4040e0^lose 10 seconds.^oldclr^",
    },
};

// Spoken by OfferAnotherTurn only when at least six fine plates were hit and at most five prizes
// were won.
const wchar_t* const kFinePlateRemark =
    L"Remember ^4040e0^not to break the fine plates!^oldclr^ Smash everything but them and you'll do fine.";

// What the salesman says where he has three ways of saying it; one is drawn at random.
enum Saying {
    kGreeting,
    kNotEnoughTokens,
    kGoodbye,
    kRulesQuestion,
    kFewPrizesRemark,
    kSomePrizesRemark,
    kManyPrizesRemark,
    kAnotherRoundOffer,
    // The enumerators index the rows of kSayings, so their order must match the table's rows;
    // kSayingCount sizes the table.
    kSayingCount,
};

// The rows with a %d (greeting, not enough tokens, another round) are passed through WStrFormat
// with the price; the other rows are used as pages as they stand.
const wchar_t* const kSayings[kSayingCount][3] = {
    {
        // kGreeting
        L"Hello there! Would you like to smash some saucers and win great prizes for the tiny fee of "
        L"^4040e0^%d tokens?^oldclr^",
        L"Welcome back! Would you like a round of saucer smashing with some excellent prizes for no more than "
        L"^4040e0^%d tokens?^oldclr^",
        L"Ah, good to see you! How about smashing some saucers for ^4040e0^%d tokens?^oldclr^ The prizes are top "
        L"notch!",
    },
    {
        // kNotEnoughTokens
        L"Oops! You seem to be a little ^4040e0^low on tokens.^oldclr^ But you're welcome back when you've "
        L"collected %d of them.",
        L"Sorry, one round is ^4040e0^%d tokens.^oldclr^ But I bet you can collect that in no time!",
        L"Sorry, but you've not got ^4040e0^enough tokens^oldclr^ to play. Please come back when you've collected "
        L"%d of them!",
    },
    {
        // kGoodbye
        L"Okay, maybe next time!",
        L"Well, I hope to see you here soon again!",
        L"Okay, have a nice day then!",
    },
    {
        // kRulesQuestion
        L"Wonderful! Would you be interested in ^4040e0^hearing the rules?^oldclr^",
        L"Great! Do you need to hear ^4040e0^the rules?^oldclr^",
        L"Lovely! Should I explain ^4040e0^the rules^oldclr^ for you?",
    },
    {
        // kFewPrizesRemark
        L"Well, you can't be a top blatzer every time. I bet you'll do better next time!",
        L"That didn't turn out too well, I guess. But trust me, next time you'll do better!",
        L"Hey, it's just a game after all. Give it another try and I'm sure you'll be a top blatzer!",
    },
    {
        // kSomePrizesRemark
        L"Keep that up and you'll soon be the king of this place!",
        L"How about that? Try again and you'll probably win even more nice items!",
        L"Nice smashing, I must admit! But I'm sure you can win even more than that!",
    },
    {
        // kManyPrizesRemark
        L"Wow! You've got one of the nicest arm swings I've ever seen!",
        L"I myself could not throw like that! Good work!",
        L"If everyone was as good as you I'd have to close this place down!",
    },
    {
        // kAnotherRoundOffer
        L"Would you like to play another round for ^4040e0^%d tokens?^oldclr^",
        L"How about another round for ^4040e0^%d tokens?^oldclr^",
        L"I bet you want to try that again for just ^4040e0^%d tokens,^oldclr^ right?",
    },
};

// The three items of each game: the item-bar icons and the prize-table symbols.
Image** const kItemIcons[3][3] = {
    {&IMAGE_LONG_BLOW_PIPE_ICON, &IMAGE_BRILLIANT_BLOW_PIPE_ICON, &IMAGE_BLOW_PIPE_BATTERY_ICON},
    {&IMAGE_LARGE_CAKE_ICON, &IMAGE_SUPER_CAKE_ICON, &IMAGE_WEDDING_CAKE_ICON},
    {&IMAGE_LARGE_GLOVES_ICON, &IMAGE_GOLDEN_GLOVES_ICON, &IMAGE_POWER_PUNCH_ICON},
};

// The rows are indexed by gameKind and the columns by item; SetGameImages dereferences these once,
// in the constructor, after the resource group has been fetched.
Image** const kPriceSymbols[3][3] = {
    {&IMAGE_LONG_BLOW_PIPE_PRICE_SYMBOL, &IMAGE_BRILLIANT_BLOW_PIPE_PRICE_SYMBOL,
     &IMAGE_BLOW_PIPE_BATTERY_PRICE_SYMBOL},
    {&IMAGE_LARGE_CAKE_PRICE_SYMBOL, &IMAGE_SUPER_CAKE_PRICE_SYMBOL, &IMAGE_WEDDING_CAKE_PRICE_SYMBOL},
    {&IMAGE_LARGE_GLOVES_PRICE_SYMBOL, &IMAGE_GOLDEN_GLOVES_PRICE_SYMBOL, &IMAGE_POWER_PUNCH_PRICE_SYMBOL},
};

Image** const kPricePlates[3] = {&IMAGE_BALLOON_PRICE_PLATES, &IMAGE_CAKE_PRICE_PLATES, &IMAGE_CIRCUS_PRICE_PLATES};
Image** const kEmptyPricePlates[3] = {&IMAGE_BALLOON_EMPTY_PRICE_PLATES, &IMAGE_CAKE_EMPTY_PRICE_PLATES,
                                      &IMAGE_CIRCUS_EMPTY_PRICE_PLATES};

// The plate kind of each game's first item, rolled in as the third plate of the rules
// demonstration.
const int kFirstItemPlates[3] = {PLATE_LONG_BLOW_PIPE, PLATE_LARGE_CAKE, PLATE_LARGE_GLOVES};

// Completed park levels from which the game's third item is on offer.
const int kThirdItemFromLevel[3] = {7, 15, 24};

// Completed-level thresholds that ReadOffers uses: auto aim from level 6, multi aim from level 15
// but only once the aim items have been introduced.
constexpr int kAutoAimFromLevel = 6;
constexpr int kMultiAimFromLevel = 15;

// CRand() % 3 picks one of the saying's three columns.
const wchar_t* AnyWording(Saying saying) { return kSayings[saying][CRand() % 3]; }

}  // namespace

// ---- opening and closing ----

SaucerBoard::SaucerBoard(GameApp* application, int kind)
    // A kind from outside the three games would index past the games' tables.
    : app(application), gameKind(std::clamp(kind, 0, 2))
{
    // This runs first because it sets the price that Greet formats into the greeting, and it
    // relies on gameKind already being clamped.
    ReadOffers();
    ResourceManager* const resources = app->GetResourceManager();
    // FetchSaucerBoardResources runs only after a fresh LoadGroup; with no resource manager both
    // steps are skipped.
    if (resources != nullptr && !resources->HasLoadedGroup(kResourceGroup)) {
        resources->LoadGroup(kResourceGroup);
        FetchSaucerBoardResources(*resources);
    }
    // This must follow the loading, because it reads the image globals; it also sets the shown
    // counts to the current stocks, so the item bar starts without stepping.
    SetGameImages();

    pieceParticles = new ParticleList();
    sceneParticles = new ParticleList();
    topParticles = new ParticleList();
    // Both banners put their particles into the top list, which is updated after the piece and
    // scene lists.
    readyBanner.SetParticleList(topParticles);
    timesUpSign.SetParticleList(topParticles);

    BuildSalesmanAnimations();
    // The salesman walks in from x 800 to his resting spot; t starts at 0, so UpdateFraction
    // carries him along the path.
    salesmanWalk.path.SetStart(800.0f, kSalesmanRest.y);
    salesmanWalk.path.SetControl(kSalesmanRest.x, kSalesmanRest.y);
    salesmanWalk.path.SetEnd(kSalesmanRest.x, kSalesmanRest.y);
    salesmanWalk.t = 0.0f;
    blingTemplate.SetImage(IMAGE_BLING_PARTICLE);
    // The sparkle uses the nine cels 0 through 8, each with the value 10; AddSignSparkle copies
    // this template into each particle.
    for (int cel = 0; cel <= 8; ++cel)
        blingTemplate.AddFrame(cel, 10);

    // Greet needs the price from ReadOffers; it opens the first balloon, which drives the rest of
    // the dialogue through OnBalloonGone.
    Greet();
    CreateExitButton();

    flashCurve.SetPoint(0, 1.0f);
    flashCurve.SetPoint(1, 2.5f);
    flashCurve.SetPoint(2, 1.0f);
    flashCurve.SetPoint(3, 1.0f);
    // Every icon's flash timer starts at -1.
    std::fill(std::begin(flashTimers), std::end(flashTimers), -1.0f);
    wobblePhase = 0.0f;

    ResetTurn();
    // PaymentStep offers the rules again only while no turn has been played on this visit and the
    // player has fewer than two contests.
    turnsThisVisit = 0;
    LayoutItemBar();

    if (app->transition != nullptr)
        app->transition->FadeIn(nullptr);
    if (app->mMusicInterface != nullptr)
        app->mMusicInterface->FadeSongIn(kContestSong.id, -1, kContestSong.fadeIn, false);
}

SaucerBoard::~SaucerBoard()
{
    delete salesmanBalloon;
    salesmanBalloon = nullptr;
    Smash* shot = nullptr;
    // The shots, the plates on the three rows, the particle lists and the balloon all belong to
    // the board and are freed here.
    while (smashQueue.PopFront(&shot))
        delete shot;
    for (SList<Plate*>& row : plateRows) {
        Plate* plate = nullptr;
        while (row.PopFront(&plate))
            delete plate;
    }
    delete pieceParticles;
    delete sceneParticles;
    delete topParticles;
    ResourceManager* const resources = app->GetResourceManager();
    if (resources != nullptr && resources->HasLoadedGroup(kResourceGroup))
        resources->UnloadGroup(kResourceGroup);
    // RemoveFromScreen hands the button to RetireWidget and nulls the pointer, so this delete
    // frees it only if that has not happened.
    delete exitButton;
    exitButton = nullptr;
}

Widget* MakeSaucerBoard(GameApp* application, int gameKind)
{
    SaucerBoard* const board = new SaucerBoard(application, gameKind);
    // RemoveFromScreen clears this pointer again, but only while it still points to this board.
    application->saucerBoard = board;
    return board;
}

void SaucerBoard::ReadOffers()
{
    const PlayerProfile& profile = Profile();
    const int completed = profile.completedLevels;
    autoAimOffered = completed >= kAutoAimFromLevel;
    // Example: with 20 completed levels, auto aim is on offer, and multi aim only if the aim-items
    // flag is set.
    multiAimOffered = completed >= kMultiAimFromLevel && profile.onceFlags[kAimItemsIntroducedFlag];
    secondItemOffered = profile.onceFlags[kFirstItemIntroducedFlags[gameKind]];
    // For the cake game (kind 1), the third item needs flag 30 and at least 15 completed levels.
    thirdItemOffered =
        profile.onceFlags[kSecondItemIntroducedFlags[gameKind]] && completed >= kThirdItemFromLevel[gameKind];
    price = completed >= kNightFromLevel ? kNightPrice : kDayPrice;
}

void SaucerBoard::SetGameImages()
{
    shown = CountsToShow();
    for (int i = 0; i < 3; ++i) {
        priceSymbols[i] = *kPriceSymbols[gameKind][i];
        itemIcons[i] = *kItemIcons[gameKind][i];
    }
    pricePlates = *kPricePlates[gameKind];
    emptyPricePlates = *kEmptyPricePlates[gameKind];
}

void SaucerBoard::BuildSalesmanAnimations()
{
    for (FrameAnimation* face : {&blinkAnimation, &happyAnimation, &talkAnimation, &ouchAnimation})
        face->SetImage(IMAGE_SALESMAN_FACE);
    // A blink shows cel 1 for 10, then cel 0 three times; the happy face and the ouch face are
    // single cels held for 100.
    blinkAnimation.AddFrame(1, 10);
    for (int i = 0; i < 3; ++i)
        blinkAnimation.AddFrame(0, 10);
    happyAnimation.AddFrame(2, 100);
    ouchAnimation.AddFrame(3, 100);
    for (int cel : {5, 4, 6, 5, 4})
        talkAnimation.AddFrame(cel, 20);
    // Only the talking face loops; UpdateDialogue clears it when a page has been typed, while the
    // other faces end by themselves in UpdateSalesmanFace.
    talkAnimation.EnableLooping();
}

void SaucerBoard::CreateExitButton()
{
    // With only one button, OnButtonClick ignores the id and treats every click as the exit
    // button.
    exitButton = new ButtonWidget(kExitButtonId, this);
    SetFramedLooks(exitButton, IMAGE_EXIT_BUTTON, 0, 1, 0);
    exitButton->overAlphaFadeInSpeed = 0.05;
    exitButton->overAlphaFadeOutSpeed = 0.05;
    // The board draws the button itself, under its plates and particles.
    exitButton->managerDraws = false;
}

void SaucerBoard::Greet()
{
    PlayerProfile& profile = Profile();
    // The first contest ever takes precedence, even at night; in that case the night flag stays
    // unset and the night price is announced at a later visit.
    if (profile.contestsPlayed <= 0) {
        Say(kOfferBalloon,
            {L"Welcome to the Rezuzodu Rerezo Challenge, where you can win fabulous prizes that can't be found "
             L"anywhere else!",
             L"Since you haven't tried it before, I'll let you play ^4040e0^one round for free.^oldclr^ How about "
             L"that?"},
            L"Sure", L"No", kGreetingDelay);
    } else if (profile.completedLevels >= kNightFromLevel && !profile.onceFlags[kNightPriceAnnouncedFlag]) {
        // The flag is set when the announcement is shown, not when it is answered, so the
        // announcement appears only once.
        profile.onceFlags[kNightPriceAnnouncedFlag] = true;
        Say(kOfferBalloon,
            {WStrFormat(L"Night has come, and I'm afraid the price has gone up to ^4040e0^%d tokens.^oldclr^ "
                        L"Still interested in playing a round?",
                        price)},
            L"OK", L"No", kGreetingDelay);
    } else {
        Say(kOfferBalloon, {WStrFormat(AnyWording(kGreeting), price)}, L"OK", L"No", kGreetingDelay);
    }
}

void SaucerBoard::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    if (exitButton == nullptr)
        return;
    Image* const image = IMAGE_EXIT_BUTTON;
    // The button takes the size of one cel of its image, or 0 by 0 if the image is missing.
    const int celWidth = image != nullptr ? image->GetCelWidth() : 0;
    const int celHeight = image != nullptr ? image->GetCelHeight() : 0;
    exitButton->Resize(kExitButtonAt.x, kExitButtonAt.y, celWidth, celHeight);
    // The button joins the manager only once the board itself has been added.
    widgetManager->AddWidget(exitButton);
}

void SaucerBoard::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    if (exitButton != nullptr)
        widgetManager->RemoveWidget(exitButton);
}

// ---- helpers ----

PlayerProfile& SaucerBoard::Profile() const { return *app->GetCurrentProfile(); }

int SaucerBoard::CompletedLevels() const { return Profile().completedLevels; }

int* SaucerBoard::GameStocks() const
{
    PlayerProfile& profile = Profile();
    switch (gameKind) {
    case 1:
        return profile.cakeStocks;
    case 2:
        return profile.circusStocks;
    // Since gameKind is clamped to 0 through 2, this default case serves the balloon game, kind 0.
    default:
        return profile.balloonStocks;
    }
}

bool SaucerBoard::HasFocus() const { return app->mActive; }

bool SaucerBoard::Is3D() const { return app->Display() != nullptr && app->Display()->Is3D(); }

void SaucerBoard::PlaySound(int soundId) const
{
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(soundId, 0);
}

void SaucerBoard::PlayPanned(int soundId, float atX) const
{
    if (app->soundPlayer != nullptr)
        app->soundPlayer->PlayPanned(soundId, TruncateToInt(atX) - 400, 0);
}

// ---- pausing ----

void SaucerBoard::Pause()
{
    pause.Pause();
    MarkDirty();
}

void SaucerBoard::Resume(bool afterFocusLoss)
{
    pause.Resume(afterFocusLoss, app->mWindowed);
}

// ---- updates ----

void SaucerBoard::Update()
{
    Widget::Update();
    // The screen is redrawn on the updates where the pause cooldown reports true.
    if (pause.StepCooldown())
        MarkDirty();
    // While the pause holds, nothing advances; the board still redraws when it has the focus, to
    // keep the pause cover showing.
    if (pause.IsHeld()) {
        if (HasFocus())
            MarkDirty();
        return;
    }
    SparkleShowing(scorePopups);
    // -1 means no pulse; a pulse advances by 0.02 per update and switches off after 50 updates.
    if (timeBonusPulse >= 0.0f) {
        timeBonusPulse += 0.02f;
        if (timeBonusPulse >= 1.0f)
            timeBonusPulse = -1.0f;
    }
    // The tick cycles from 0 to 99; the item-bar stepping, the sparkles and the blinks key off it.
    tick = (tick + 1) % 100;
    if (readyBanner.active)
        readyBanner.Update();
    if (timesUpSign.active)
        timesUpSign.Update();
    UpdatePrizeMarks();
    // The shown numbers move toward the stocks on every fifth update, twenty times in each cycle
    // of 100 ticks.
    if (tick % 5 == 0)
        StepShownValues();
    AddSignSparkle();
    UpdateSalesmanFace();
    AddFlare();
    pieceParticles->Update();
    sceneParticles->Update();
    topParticles->Update();
    if (salesmanBalloon != nullptr)
        UpdateDialogue();
    // The turn's clock runs only during play, and only while neither the ready banner nor the
    // time's-up sign is showing.
    if (state == kPlaying && !readyBanner.active && !timesUpSign.active)
        TurnTick();
    MarkDirty();
}

SaucerBoard::ShownCounts SaucerBoard::CountsToShow() const
{
    const PlayerProfile& profile = Profile();
    const int* const stocks = GameStocks();
    // The aim stocks are divided by 100 with integer division, so a stock of 1250 shows as 12.
    return {profile.tokens, stocks[0], stocks[1], profile.autoStocks[0] / 100, profile.autoStocks[1] / 100};
}

void SaucerBoard::StepShownValues()
{
    const ShownCounts target = CountsToShow();
    shown.tokens = StepCounterToward(shown.tokens, target.tokens);
    shown.firstItem = StepCounterToward(shown.firstItem, target.firstItem);
    shown.secondItem = StepCounterToward(shown.secondItem, target.secondItem);
    shown.autoAimSeconds = StepCounterToward(shown.autoAimSeconds, target.autoAimSeconds);
    shown.multiAimSeconds = StepCounterToward(shown.multiAimSeconds, target.multiAimSeconds);
}

void SaucerBoard::AddSignSparkle()
{
    // Sparkles appear only once the sign has stopped swinging, on ticks 0, 25, 50 and 75, each
    // with a one-in-three chance.
    if (sign.bounce != 0.0f || tick % 25 != 0 || CRand() % 3 != 0)
        return;
    if (blingTemplate.GetImage() == nullptr)
        return;
    // The sparkle lands in a band 482 wide and 36 high whose top-left corner is at (160, 34).
    const float atX = RandomFloat(482.0f) + 160.0f;
    const float atY = RandomFloat(36.0f) + 34.0f;
    sceneParticles->Add(new AnimationParticle(atX, atY, blingTemplate));
}

void SaucerBoard::UpdateSalesmanFace()
{
    // A running face animation is advanced until its Update returns false; a blink is considered
    // only while no animation runs.
    if (salesmanAnimation != nullptr) {
        if (!salesmanAnimation->Update())
            salesmanAnimation = nullptr;
        return;
    }
    // A blink starts at most once per 100-tick cycle, on tick 0, with a one-in-four chance.
    if (tick == 0 && CRand() % 4 == 0)
        StartFaceAnimation(&blinkAnimation);
}

void SaucerBoard::StartFaceAnimation(FrameAnimation* animation)
{
    animation->Start();
    salesmanAnimation = animation;
}

void SaucerBoard::AddFlare()
{
    // On average, one update in twenty adds a flare, placed in one of three areas; the third area
    // is split in two.
    if (CRand() % 20 != 0)
        return;
    int atX = 0;
    int atY = 0;
    switch (CRand() % 3) {
    case 0:
        atX = CRand() % 189;
        atY = CRand() % 66 + 41;
        break;
    case 1:
        atX = CRand() % 171 + 626;
        atY = CRand() % 72 + 35;
        break;
    default:
        if (CRand() % 2 == 0) {
            atX = CRand() % 98 + 193;
            atY = CRand() % 25 + 86;
        } else {
            atX = CRand() % 100 + 518;
            atY = CRand() % 24 + 87;
        }
        break;
    }
    if (IMAGE_ZG_FLARES == nullptr)
        return;
    // The flare is moved up and to the left by 13 from the chosen point, starts fading in, and
    // gets a random cel from 0 to 2 and a fade speed from 2 to 5.
    auto* flare = new FadingParticle(static_cast<float>(atX - 13), static_cast<float>(atY - 13), IMAGE_ZG_FLARES);
    flare->cel = CRand() % 3;
    flare->SetFadeSpeed(CRand() % 4 + 2);
    flare->SetFadeIn(true);
    sceneParticles->Add(flare);
}

void SaucerBoard::UpdateFraction(float dt)
{
    Widget::UpdateFraction(dt);
    // Like Update, this stops everything while the pause holds; the ball moves only during play.
    if (pause.IsHeld())
        return;
    if (readyBanner.active)
        readyBanner.UpdateF(dt);
    if (timesUpSign.active)
        timesUpSign.UpdateF(dt);
    UpdateShowing(scorePopups, dt);
    UpdateFlashes(dt);
    UpdateSign(dt);
    if (salesmanWalk.t < 1.0f)
        salesmanWalk.t = std::min(salesmanWalk.t + kSalesmanStep * dt, 1.0f);
    UpdatePlates(dt);
    if (state == kPlaying)
        UpdateBall(dt);
}

void SaucerBoard::UpdateSign(float dt)
{
    if (sign.bounce <= 0.0f)
        return;
    sign.angle += 0.05f * dt;
    // Each time the angle passes pi, it drops back by pi and the bounce loses 37. The angle starts
    // at 4.712389, above pi, so the first call already brings the bounce to 91; later passes bring
    // it to 54, then 17, then below zero, where the swing stops at 0.
    while (sign.angle > kPi) {
        sign.angle -= kPi;
        sign.bounce -= 37.0f;
        if (sign.bounce <= 0.0f) {
            sign.bounce = 0.0f;
            sign.angle = 0.0f;
            return;
        }
    }
}

// ---- the salesman ----

void SaucerBoard::MoveSalesmanTo(float toX, float toY)
{
    float atX = 0.0f;
    float atY = 0.0f;
    // The new walk starts where the salesman stands now, so changing his target halfway through a
    // walk causes no jump.
    salesmanWalk.path.Evaluate(salesmanWalk.t, &atX, &atY);
    salesmanWalk.path.SetStart(atX, atY);
    // The control point and the end point are both the target, and t goes back to 0 for
    // UpdateFraction to advance.
    salesmanWalk.path.SetControl(toX, toY);
    salesmanWalk.path.SetEnd(toX, toY);
    salesmanWalk.t = 0.0f;
}

// ---- the dialogue ----

TextBalloon* SaucerBoard::NewBalloon(int id) const
{
    auto* balloon = new TextBalloon(id, false);
    balloon->SetTextColor(kBalloonTextColour);
    balloon->SetPosition(kBalloonAnchor.x, kBalloonAnchor.y);
    return balloon;
}

void SaucerBoard::ShowBalloon(TextBalloon* balloon)
{
    // Showing a balloon frees the one before it, so a new Say replaces whatever balloon is on
    // screen.
    delete salesmanBalloon;
    salesmanBalloon = balloon;
}

void SaucerBoard::UpdateDialogue()
{
    switch (salesmanBalloon->Update()) {
    case TextBalloon::kTypingBegun:
        StartFaceAnimation(&talkAnimation);
        break;
    case TextBalloon::kPageTyped:
    case TextBalloon::kLastPageTyped:
        salesmanAnimation = nullptr;
        break;
    case TextBalloon::kVanished: {
        // The id and the answer are read before the balloon is freed. The pointer is nulled before
        // OnBalloonGone, because the handlers call Say, and Say would otherwise free this balloon
        // a second time.
        const int id = salesmanBalloon->GetId();
        const int answer = salesmanBalloon->GetResult();
        delete salesmanBalloon;
        salesmanBalloon = nullptr;
        OnBalloonGone(id, answer);
        break;
    }
    default:
        break;
    }
}

void SaucerBoard::OnBalloonGone(int id, int answer)
{
    const bool first = answer == TextBalloon::kFirstAnswer;
    switch (id) {
    // The offer balloon serves the greeting and each later offer of another round; the first
    // answer leads to payment, any other answer to goodbye.
    case kOfferBalloon:
        if (first)
            PaymentStep();
        else
            SayGoodbye();
        break;
    case kFarewellBalloon:
        // After any farewell, the salesman steps aside and the closing wipe starts.
        MoveSalesmanTo(kSalesmanAside.x, kSalesmanAside.y);
        Leave();
        break;
    case kRulesQuestionBalloon:
        if (first)
            StartRulesDemonstration();
        else
            StartTurn();
        break;
    // The rules balloons come from ShowRulesPage, not from the demonstration steps themselves;
    // their closing moves the demonstration on.
    case kFirstRulesBalloon:
        ContinueRulesDemonstration();
        break;
    case kSecondRulesBalloon:
        EndRulesDemonstration();
        break;
    case kGetReadyBalloon:
        StartTurn();
        break;
    default:
        break;
    }
}

void SaucerBoard::PaymentStep()
{
    const PlayerProfile& profile = Profile();
    const bool firstTurnEver = profile.contestsPlayed <= 0;
    // The first contest ever skips the token check, because that turn is free.
    if (!firstTurnEver && profile.tokens < price) {
        SayNotEnoughTokens();
        return;
    }
    // The price is agreed now but only taken when the turn starts: a player who leaves during the
    // rules, or whose window closes, has not played and pays nothing.
    priceDue = !firstTurnEver;
    if (profile.contestsPlayed >= 2 || turnsThisVisit >= 1)
        StartTurn();
    else
        AskAboutRules();
}

void SaucerBoard::TakePrice()
{
    PlayerProfile& profile = Profile();
    // The balance is clamped, so it never goes below zero; clearing priceDue makes sure the price
    // is taken once per agreed turn.
    profile.tokens = std::max(profile.tokens - price, 0);
    PlaySound(SOUND_TOKEN_PAY);
    priceDue = false;
}

void SaucerBoard::Say(int id, std::initializer_list<std::wstring> pages, const wchar_t* firstAnswer,
                      const wchar_t* secondAnswer, int delay)
{
    TextBalloon* const balloon = NewBalloon(id);
    for (const std::wstring& page : pages)
        balloon->AddPage(page);
    balloon->SetFirstAnswer(firstAnswer);
    if (secondAnswer != nullptr)
        balloon->SetSecondAnswer(secondAnswer);
    balloon->SetDelay(delay);
    // The buttons are laid out only after the answers have been set.
    balloon->LayoutButtons();
    ShowBalloon(balloon);
}

void SaucerBoard::SayNotEnoughTokens()
{
    Say(kFarewellBalloon, {WStrFormat(AnyWording(kNotEnoughTokens), price)}, L"OK");
}

void SaucerBoard::SayGoodbye() { Say(kFarewellBalloon, {AnyWording(kGoodbye)}, L"Bye!"); }

void SaucerBoard::AskAboutRules() { Say(kRulesQuestionBalloon, {AnyWording(kRulesQuestion)}, L"Yes", L"No"); }

void SaucerBoard::StartTurn()
{
    MoveSalesmanTo(kSalesmanAside.x, kSalesmanAside.y);
    ResetTurn();
    // The price is taken here, and contestsPlayed is raised here, so the free first round is given
    // only once.
    readyBanner.Start(240);
    state = kPlaying;
    if (priceDue)
        TakePrice();
    ++Profile().contestsPlayed;
    SetAimCursor(0);
}

void SaucerBoard::AddDemonstrationPlate(int kind, float speed, float fromX, float stopAt, int code)
{
    auto* plate = new Plate(this);
    plate->Init(kind, speed, fromX, kMiddleRowY);
    plate->RollTo(stopAt, code);
    plateRows[kMiddleRow].PushBack(plate);
}

void SaucerBoard::ReverseMiddleRow()
{
    SList<Plate*>::Iterator it(plateRows[kMiddleRow]);
    // Only the first three plates of the middle row are reversed. In both steps these are the
    // three that rolled in first, because the fine plates are pushed behind them.
    for (; it.current != nullptr && it.Index() < 3; it.Next())
        it.Get()->Reverse();
}

void SaucerBoard::StartRulesDemonstration()
{
    // The three plates start 80 apart, at 146, 66 and -14, and each rolls 338 to stop at 484, 404
    // and 324; only the last one, the first-item plate, carries code 1.
    AddDemonstrationPlate(PLATE_EMPTY, kDemonstrationSpeed, 146.0f, 484.0f, 0);
    AddDemonstrationPlate(PLATE_HEART, kDemonstrationSpeed, 66.0f, 404.0f, 0);
    AddDemonstrationPlate(kFirstItemPlates[gameKind], kDemonstrationSpeed, -14.0f, 324.0f, 1);
}

void SaucerBoard::ContinueRulesDemonstration()
{
    ReverseMiddleRow();
    // The fine plates roll in from the right and stop at the same three positions; only the last
    // one carries code 2. These codes match the page numbers that ShowRulesPage accepts.
    AddDemonstrationPlate(PLATE_FINE_0, -kDemonstrationSpeed, 671.0f, 324.0f, 0);
    AddDemonstrationPlate(PLATE_FINE_1, -kDemonstrationSpeed, 751.0f, 404.0f, 0);
    AddDemonstrationPlate(PLATE_FINE_2, -kDemonstrationSpeed, 831.0f, 484.0f, 2);
}

void SaucerBoard::EndRulesDemonstration()
{
    ReverseMiddleRow();
    Say(kGetReadyBalloon, {L"Now, get ready to play!"}, L"OK", nullptr, kGetReadyDelay);
}

void SaucerBoard::ShowRulesPage(int page)
{
    // Any page other than 1 or 2 is ignored; the page number minus one selects the row of
    // kRulesPages.
    if (page != 1 && page != 2)
        return;
    const wchar_t* const* pages = kRulesPages[page - 1];
    Say(page == 1 ? kFirstRulesBalloon : kSecondRulesBalloon, {pages[0], pages[1]}, L"OK");
}

void SaucerBoard::OfferAnotherTurn()
{
    const wchar_t* remark = kFinePlateRemark;
    // Example: 7 fine plates hit and 3 prizes gives the fine-plate remark; 2 fine plates and 13
    // prizes gives the some-prizes remark; 24 or more prizes gives the many-prizes remark.
    if (finePlatesHit < 6 || prizesThisTurn > 5) {
        Saying saying = kFewPrizesRemark;
        if (prizesThisTurn >= 24)
            saying = kManyPrizesRemark;
        else if (prizesThisTurn >= 12)
            saying = kSomePrizesRemark;
        remark = AnyWording(saying);
    }
    const std::wstring offer = WStrFormat(AnyWording(kAnotherRoundOffer), price);
    // The reply goes through the offer balloon, and from there to PaymentStep or to goodbye, as
    // the greeting does.
    Say(kOfferBalloon, {remark, offer}, L"Sure", L"Nope", 50);
}

// ---- leaving ----

void SaucerBoard::Leave()
{
    if (app->transition != nullptr)
        app->transition->FadeOut(kLeaveChange, this, 0);
    if (app->mMusicInterface != nullptr)
        app->mMusicInterface->FadeSongOut(kContestSong.id, true, kContestSong.fadeOut);
}

void SaucerBoard::RemoveFromScreen()
{
    WidgetManager* const widgetManager = app->widgetManager;
    RetireWidget(app, widgetManager, this);
    if (app->saucerBoard == this)
        app->saucerBoard = nullptr;
    if (exitButton == nullptr)
        return;
    RetireWidget(app, widgetManager, exitButton);
    exitButton = nullptr;
}

void SaucerBoard::OnTransitionCovered(int id)
{
    // The opening fade-in has no listener, and any id of 0 is ignored here; every other id closes
    // the board.
    if (id == 0)
        return;
    // The application and the screen size are copied first, so nothing of the board is read after
    // it has been retired.
    GameApp* const application = app;
    const int screenWidth = width;
    const int screenHeight = height;
    RemoveFromScreen();
    application->PlaceScreen(application->KitNewMap(Map::kReturn), screenWidth, screenHeight);
}

// ---- input ----

void SaucerBoard::MouseMove(int atX, int atY)
{
    Widget::MouseMove(atX, atY);
    mouseX = atX;
    mouseY = atY;
    // Mouse moves reach the balloon only while pause.count is 0; drags reach it whatever the
    // pause.
    if (salesmanBalloon != nullptr && pause.count == 0)
        salesmanBalloon->MouseMove(atX, atY);
}

void SaucerBoard::MouseDrag(int atX, int atY)
{
    Widget::MouseDrag(atX, atY);
    mouseX = atX;
    mouseY = atY;
    if (salesmanBalloon != nullptr)
        salesmanBalloon->MouseDrag(atX, atY);
}

void SaucerBoard::MouseButtonDown(int atX, int atY, int button, int clickCount)
{
    Widget::MouseButtonDown(atX, atY, button, clickCount);
    // While the game is paused and has the focus, a click only resumes the game and goes no
    // further.
    if (IsPaused() && HasFocus()) {
        Resume(false);
        return;
    }
    // A balloon on screen takes the click; otherwise a ball is thrown only during play, after the
    // ready banner is done and while time is left.
    if (salesmanBalloon != nullptr)
        salesmanBalloon->MouseDown();
    else if (state == kPlaying && readyBanner.done && timeLeft > 0)
        Throw(atX, atY);
}

void SaucerBoard::MouseButtonUp(int atX, int atY, int button, int clickCount)
{
    Widget::MouseButtonUp(atX, atY, button, clickCount);
    // MouseUp reports whether an answer was chosen; the answer itself is read in UpdateDialogue
    // once the hidden balloon reports kVanished.
    if (salesmanBalloon == nullptr || salesmanBalloon->MouseUp(atX, atY) == TextBalloon::kNoAnswer)
        return;
    salesmanBalloon->Hide();
    StartFaceAnimation(&happyAnimation);
}

void SaucerBoard::KeyChar(wchar_t key)
{
    Widget::KeyChar(key);
    // Keys are ignored while paused. A shown balloon takes every key, so Escape pauses only when
    // no balloon is up.
    if (IsPaused())
        return;
    if (salesmanBalloon != nullptr)
        salesmanBalloon->KeyDown(key);
    else if (key == kEscape && HasFocus())
        Pause();
}

void SaucerBoard::OnButtonPress(int) { PlaySound(SOUND_BUTTON); }

void SaucerBoard::OnButtonClick(int)
{
    // The exit button does nothing while pause.count is not 0.
    if (pause.count == 0)
        Leave();
}

}  // namespace Vorn
