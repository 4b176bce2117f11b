// The contest screen: opening and closing, the salesman and his dialogue, input and pausing.

#include "game/contest/SaucerBoard.h"

#include <algorithm>
#include <string>

#include "engine/app/AppSeams.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TextBalloon.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

constexpr const char* kResourceGroup = "SaucerBoard";
constexpr int kContestSong = 2;
constexpr double kSongFadeIn = 0.002;
constexpr double kSongFadeOut = 0.02;
constexpr wchar_t kEscape = 27;
constexpr float kPi = 3.1415927f;

// From this many completed park levels on it is night in the park, and a turn costs more.
constexpr int kNightFromLevel = 31;
constexpr int kDayPrice = 200;
constexpr int kNightPrice = 300;

const Color kBalloonTextColour(62, 54, 39);
constexpr int kBalloonAnchorX = 639;
constexpr int kBalloonAnchorY = 275;
constexpr int kGreetingDelay = 100;
constexpr int kGetReadyDelay = 100;

constexpr float kSalesmanY = 143.0f;
constexpr float kSalesmanRestX = 620.0f;
constexpr float kSalesmanAsideX = 656.0f;
constexpr float kSalesmanStep = 0.02f;

constexpr int kExitButtonX = 648;
constexpr int kExitButtonY = 510;

// The rules demonstration rolls its plates on the middle row.
constexpr int kMiddleRow = 1;
constexpr float kMiddleRowY = 315.0f;
constexpr float kDemonstrationSpeed = 2.0f;

const wchar_t* const kRulesPages1[] = {
    L"Do you see the plates on the middle row? Try to ^4040e0^hit all such plates,^oldclr^ with or without "
    L"symbols painted on them, by throwing balls.",
    L"There's a list of prizes to the left where you can see ^4040e0^how many plates of each type^oldclr^ you "
    L"have to smash to win a prize.",
};

const wchar_t* const kRulesPages2[] = {
    L"Now, do you see the ^4040e0^very fine plates^oldclr^ that just rolled in? These are the only plates that "
    L"you should ^4040e0^NOT smash.^oldclr^",
    L"You have only 60 seconds to play, and each time you hit such a plate you ^4040e0^lose 10 seconds.^oldclr^",
};

const wchar_t* const kGreetings[3] = {
    L"Hello there! Would you like to smash some saucers and win great prizes for the tiny fee of "
    L"^4040e0^%d tokens?^oldclr^",
    L"Welcome back! Would you like a round of saucer smashing with some excellent prizes for no more than "
    L"^4040e0^%d tokens?^oldclr^",
    L"Ah, good to see you! How about smashing some saucers for ^4040e0^%d tokens?^oldclr^ The prizes are top "
    L"notch!",
};

const wchar_t* const kNotEnoughTokens[3] = {
    L"Oops! You seem to be a little ^4040e0^low on tokens.^oldclr^ But you're welcome back when you've "
    L"collected %d of them.",
    L"Sorry, one round is ^4040e0^%d tokens.^oldclr^ But I bet you can collect that in no time!",
    L"Sorry, but you've not got ^4040e0^enough tokens^oldclr^ to play. Please come back when you've collected "
    L"%d of them!",
};

const wchar_t* const kGoodbyes[3] = {
    L"Okay, maybe next time!",
    L"Well, I hope to see you here soon again!",
    L"Okay, have a nice day then!",
};

const wchar_t* const kRulesQuestions[3] = {
    L"Wonderful! Would you be interested in ^4040e0^hearing the rules?^oldclr^",
    L"Great! Do you need to hear ^4040e0^the rules?^oldclr^",
    L"Lovely! Should I explain ^4040e0^the rules^oldclr^ for you?",
};

const wchar_t* const kFinePlateRemark =
    L"Remember ^4040e0^not to break the fine plates!^oldclr^ Smash everything but them and you'll do fine.";

const wchar_t* const kFewPrizesRemarks[3] = {
    L"Well, you can't be a top blatzer every time. I bet you'll do better next time!",
    L"That didn't turn out too well, I guess. But trust me, next time you'll do better!",
    L"Hey, it's just a game after all. Give it another try and I'm sure you'll be a top blatzer!",
};

const wchar_t* const kSomePrizesRemarks[3] = {
    L"Keep that up and you'll soon be the king of this place!",
    L"How about that? Try again and you'll probably win even more nice items!",
    L"Nice smashing, I must admit! But I'm sure you can win even more than that!",
};

const wchar_t* const kManyPrizesRemarks[3] = {
    L"Wow! You've got one of the nicest arm swings I've ever seen!",
    L"I myself could not throw like that! Good work!",
    L"If everyone was as good as you I'd have to close this place down!",
};

const wchar_t* const kOffers[3] = {
    L"Would you like to play another round for ^4040e0^%d tokens?^oldclr^",
    L"How about another round for ^4040e0^%d tokens?^oldclr^",
    L"I bet you want to try that again for just ^4040e0^%d tokens,^oldclr^ right?",
};

// The three items of each game: the item-bar icons and the prize-table symbols.
Image** const kItemIcons[3][3] = {
    {&IMAGE_LONG_BLOW_PIPE_ICON, &IMAGE_BRILLIANT_BLOW_PIPE_ICON, &IMAGE_BLOW_PIPE_BATTERY_ICON},
    {&IMAGE_LARGE_CAKE_ICON, &IMAGE_SUPER_CAKE_ICON, &IMAGE_WEDDING_CAKE_ICON},
    {&IMAGE_LARGE_GLOVES_ICON, &IMAGE_GOLDEN_GLOVES_ICON, &IMAGE_POWER_PUNCH_ICON},
};

Image** const kPriceSymbols[3][3] = {
    {&IMAGE_LONG_BLOW_PIPE_PRICE_SYMBOL, &IMAGE_BRILLIANT_BLOW_PIPE_PRICE_SYMBOL,
     &IMAGE_BLOW_PIPE_BATTERY_PRICE_SYMBOL},
    {&IMAGE_LARGE_CAKE_PRICE_SYMBOL, &IMAGE_SUPER_CAKE_PRICE_SYMBOL, &IMAGE_WEDDING_CAKE_PRICE_SYMBOL},
    {&IMAGE_LARGE_GLOVES_PRICE_SYMBOL, &IMAGE_GOLDEN_GLOVES_PRICE_SYMBOL, &IMAGE_POWER_PUNCH_PRICE_SYMBOL},
};

Image** const kPricePlates[3] = {&IMAGE_BALLOON_PRICE_PLATES, &IMAGE_CAKE_PRICE_PLATES, &IMAGE_CIRCUS_PRICE_PLATES};
Image** const kEmptyPricePlates[3] = {&IMAGE_BALLOON_EMPTY_PRICE_PLATES, &IMAGE_CAKE_EMPTY_PRICE_PLATES,
                                      &IMAGE_CIRCUS_EMPTY_PRICE_PLATES};

const int kFirstItemPlates[3] = {PLATE_LONG_BLOW_PIPE, PLATE_LARGE_CAKE, PLATE_LARGE_GLOVES};

// Completed park levels from which the game's third item is on offer.
const int kThirdItemFromLevel[3] = {7, 15, 24};

constexpr int kAutoAimFromLevel = 6;
constexpr int kMultiAimFromLevel = 15;

int ThirdRand() { return CRand() % 3; }

Rect InnerCel(const Image* image, int cel)
{
    const Rect whole = image->GetCelRect(cel);
    return Rect(whole.x + 1, whole.y + 1, whole.width - 1, whole.height - 1);
}

}  // namespace

// ---- opening and closing ----

SaucerBoard::SaucerBoard(GameApp* application, int kind)
    // A kind from outside the three games would index past the games' tables.
    : app(application), gameKind(std::clamp(kind, 0, 2))
{
    ReadOffers();
    ResourceManager* const resources = app->GetResourceManager();
    if (resources != nullptr && !resources->HasLoadedGroup(kResourceGroup)) {
        resources->LoadGroup(kResourceGroup);
        FetchSaucerBoardResources(*resources);
    }
    SetGameImages();

    pieceParticles = new ParticleList();
    sceneParticles = new ParticleList();
    topParticles = new ParticleList();
    readyBanner.SetParticleList(topParticles);
    timesUpSign.SetParticleList(topParticles);

    BuildSalesmanAnimations();
    salesmanPath.SetStart(800.0f, kSalesmanY);
    salesmanPath.SetControl(kSalesmanRestX, kSalesmanY);
    salesmanPath.SetEnd(kSalesmanRestX, kSalesmanY);
    salesmanPathT = 0.0f;
    blingTemplate.SetImage(IMAGE_BLING_PARTICLE);
    for (int cel = 0; cel <= 8; ++cel)
        blingTemplate.AddFrame(cel, 10);

    Greet();
    CreateExitButton();

    flashCurve.SetPoint(0, 1.0f);
    flashCurve.SetPoint(1, 2.5f);
    flashCurve.SetPoint(2, 1.0f);
    flashCurve.SetPoint(3, 1.0f);
    std::fill(std::begin(flashTimers), std::end(flashTimers), -1.0f);
    wobblePhase = 0.0f;

    ResetTurn();
    turnsThisVisit = 0;
    LayoutItemBar();

    if (app->transition != nullptr)
        app->transition->FadeIn(nullptr);
    if (app->mMusicInterface != nullptr)
        app->mMusicInterface->FadeSongIn(kContestSong, -1, kSongFadeIn, false);
}

SaucerBoard::~SaucerBoard()
{
    delete salesmanBalloon;
    salesmanBalloon = nullptr;
    delete ballPath;
    ballPath = nullptr;
    Smash* shot = nullptr;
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
    delete exitButton;
    exitButton = nullptr;
}

Widget* MakeSaucerBoard(GameApp* application, int gameKind)
{
    SaucerBoard* const board = new SaucerBoard(application, gameKind);
    application->saucerBoard = board;
    return board;
}

void SaucerBoard::ReadOffers()
{
    const PlayerProfile& profile = Profile();
    const int completed = profile.completedLevels;
    autoAimOffered = completed >= kAutoAimFromLevel;
    multiAimOffered = completed >= kMultiAimFromLevel && profile.onceFlags[kAimItemsIntroducedFlag];
    secondItemOffered = profile.onceFlags[kFirstItemIntroducedFlags[gameKind]];
    thirdItemOffered =
        profile.onceFlags[kSecondItemIntroducedFlags[gameKind]] && completed >= kThirdItemFromLevel[gameKind];
    price = completed >= kNightFromLevel ? kNightPrice : kDayPrice;
}

void SaucerBoard::SetGameImages()
{
    const PlayerProfile& profile = Profile();
    const int* const stocks = GameStocks();
    shownFirstItem = stocks[0];
    shownSecondItem = stocks[1];
    for (int i = 0; i < 3; ++i) {
        priceSymbols[i] = *kPriceSymbols[gameKind][i];
        itemIcons[i] = *kItemIcons[gameKind][i];
    }
    pricePlates = *kPricePlates[gameKind];
    emptyPricePlates = *kEmptyPricePlates[gameKind];
    shownTokens = profile.tokens;
    shownAutoAimSeconds = profile.autoStocks[0] / 100;
    shownMultiAimSeconds = profile.autoStocks[1] / 100;
}

void SaucerBoard::BuildSalesmanAnimations()
{
    for (FrameAnimation* face : {&blinkAnimation, &happyAnimation, &talkAnimation, &ouchAnimation})
        face->SetImage(IMAGE_SALESMAN_FACE);
    blinkAnimation.AddFrame(1, 10);
    for (int i = 0; i < 3; ++i)
        blinkAnimation.AddFrame(0, 10);
    happyAnimation.AddFrame(2, 100);
    ouchAnimation.AddFrame(3, 100);
    for (int cel : {5, 4, 6, 5, 4})
        talkAnimation.AddFrame(cel, 20);
    talkAnimation.EnableLooping();
}

void SaucerBoard::CreateExitButton()
{
    exitButton = new ButtonWidget(kExitButtonId, this);
    Image* const image = IMAGE_EXIT_BUTTON;
    exitButton->buttonImage = image;
    exitButton->overImage = image;
    exitButton->downImage = image;
    if (image != nullptr) {
        exitButton->normalRect = InnerCel(image, 0);
        exitButton->overRect = InnerCel(image, 1);
        exitButton->downRect = image->GetCelRect(0);
    }
    exitButton->overAlphaFadeInSpeed = 0.05;
    exitButton->overAlphaFadeOutSpeed = 0.05;
    // The board draws the button itself, under its plates and particles.
    exitButton->managerDraws = false;
}

void SaucerBoard::Greet()
{
    PlayerProfile& profile = Profile();
    TextBalloon* const balloon = NewBalloon(kOfferBalloon);
    if (profile.contestsPlayed <= 0) {
        balloon->AddPage(L"Welcome to the Rezuzodu Rerezo Challenge, where you can win fabulous prizes that can't "
                         L"be found anywhere else!");
        balloon->AddPage(L"Since you haven't tried it before, I'll let you play ^4040e0^one round for "
                         L"free.^oldclr^ How about that?");
        balloon->SetFirstAnswer(L"Sure");
    } else if (profile.completedLevels >= kNightFromLevel && !profile.onceFlags[kNightPriceAnnouncedFlag]) {
        balloon->AddPage(WStrFormat(L"Night has come, and I'm afraid the price has gone up to ^4040e0^%d "
                                    L"tokens.^oldclr^ Still interested in playing a round?",
                                    price));
        profile.onceFlags[kNightPriceAnnouncedFlag] = true;
        balloon->SetFirstAnswer(L"OK");
    } else {
        balloon->AddPage(WStrFormat(kGreetings[ThirdRand()], price));
        balloon->SetFirstAnswer(L"OK");
    }
    balloon->SetSecondAnswer(L"No");
    balloon->SetDelay(kGreetingDelay);
    balloon->LayoutButtons();
    ShowBalloon(balloon);
}

void SaucerBoard::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    if (exitButton == nullptr)
        return;
    Image* const image = IMAGE_EXIT_BUTTON;
    const int celWidth = image != nullptr ? image->GetCelWidth() : 0;
    const int celHeight = image != nullptr ? image->GetCelHeight() : 0;
    exitButton->Resize(kExitButtonX, kExitButtonY, celWidth, celHeight);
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
    ++pauseCount;
    MarkDirty();
}

void SaucerBoard::Resume(bool afterFocusLoss)
{
    --pauseCount;
    if (pauseCount > 0)
        return;
    pauseCount = 0;
    if (afterFocusLoss)
        resumeCooldown = app->mWindowed ? 0 : -75;
}

// ---- updates ----

void SaucerBoard::Update()
{
    Widget::Update();
    if (pauseCount == 0 && resumeCooldown < kCooldownTicks) {
        ++resumeCooldown;
        MarkDirty();
    }
    if (pauseCount > 0 || resumeCooldown < kCooldownTicks) {
        if (HasFocus())
            MarkDirty();
        return;
    }
    SparkleMissMarks();
    if (timeBonusPulse >= 0.0f) {
        timeBonusPulse += 0.02f;
        if (timeBonusPulse >= 1.0f)
            timeBonusPulse = -1.0f;
    }
    tick = (tick + 1) % 100;
    if (readyBanner.active)
        readyBanner.Update();
    if (timesUpSign.active)
        timesUpSign.Update();
    UpdatePrizeMarks();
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
    if (state == kPlaying && !readyBanner.active && !timesUpSign.active)
        TurnTick();
    MarkDirty();
}

void SaucerBoard::StepShownValues()
{
    const PlayerProfile& profile = Profile();
    const int* const stocks = GameStocks();
    shownTokens = StepCounterToward(shownTokens, profile.tokens);
    shownFirstItem = StepCounterToward(shownFirstItem, stocks[0]);
    shownSecondItem = StepCounterToward(shownSecondItem, stocks[1]);
    shownAutoAimSeconds = StepCounterToward(shownAutoAimSeconds, profile.autoStocks[0] / 100);
    shownMultiAimSeconds = StepCounterToward(shownMultiAimSeconds, profile.autoStocks[1] / 100);
}

void SaucerBoard::AddSignSparkle()
{
    if (signBounce != 0.0f || tick % 25 != 0 || CRand() % 3 != 0)
        return;
    if (blingTemplate.GetImage() == nullptr)
        return;
    const float atX = RandomFloat(482.0f) + 160.0f;
    const float atY = RandomFloat(36.0f) + 34.0f;
    sceneParticles->Add(new AnimationParticle(atX, atY, blingTemplate));
}

void SaucerBoard::UpdateSalesmanFace()
{
    if (salesmanAnimation != nullptr) {
        if (!salesmanAnimation->Update())
            salesmanAnimation = nullptr;
        return;
    }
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
    auto* flare = new FadingParticle(static_cast<float>(atX - 13), static_cast<float>(atY - 13), IMAGE_ZG_FLARES);
    flare->cel = CRand() % 3;
    flare->SetFadeSpeed(CRand() % 4 + 2);
    flare->SetFadeIn(true);
    sceneParticles->Add(flare);
}

void SaucerBoard::UpdateFraction(float dt)
{
    Widget::UpdateFraction(dt);
    if (pauseCount > 0 || resumeCooldown < kCooldownTicks)
        return;
    if (readyBanner.active)
        readyBanner.UpdateF(dt);
    if (timesUpSign.active)
        timesUpSign.UpdateF(dt);
    UpdateMissMarks(dt);
    UpdateFlashes(dt);
    UpdateSign(dt);
    if (salesmanPathT < 1.0f)
        salesmanPathT = std::min(salesmanPathT + kSalesmanStep * dt, 1.0f);
    UpdatePlates(dt);
    if (state == kPlaying)
        UpdateBall(dt);
}

void SaucerBoard::UpdateSign(float dt)
{
    if (signBounce <= 0.0f)
        return;
    signAngle += 0.05f * dt;
    while (signAngle > kPi) {
        signAngle -= kPi;
        signBounce -= 37.0f;
        if (signBounce <= 0.0f) {
            signBounce = 0.0f;
            signAngle = 0.0f;
            return;
        }
    }
}

// ---- the salesman ----

void SaucerBoard::MoveSalesmanTo(float toX, float toY)
{
    float atX = 0.0f;
    float atY = 0.0f;
    salesmanPath.Evaluate(salesmanPathT, &atX, &atY);
    salesmanPath.SetStart(atX, atY);
    salesmanPath.SetControl(toX, toY);
    salesmanPath.SetEnd(toX, toY);
    salesmanPathT = 0.0f;
}

// ---- the dialogue ----

TextBalloon* SaucerBoard::NewBalloon(int id) const
{
    auto* balloon = new TextBalloon(id, false);
    balloon->SetTextColor(kBalloonTextColour);
    balloon->SetPosition(kBalloonAnchorX, kBalloonAnchorY);
    return balloon;
}

void SaucerBoard::ShowBalloon(TextBalloon* balloon)
{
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
    case kOfferBalloon:
        if (first)
            PaymentStep();
        else
            SayGoodbye();
        break;
    case kFarewellBalloon:
        MoveSalesmanTo(kSalesmanAsideX, kSalesmanY);
        Leave();
        break;
    case kRulesQuestionBalloon:
        if (first)
            StartRulesDemonstration();
        else
            StartTurn();
        break;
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
    profile.tokens = std::max(profile.tokens - price, 0);
    PlaySound(SOUND_TOKEN_PAY);
    priceDue = false;
}

void SaucerBoard::SayNotEnoughTokens()
{
    TextBalloon* const balloon = NewBalloon(kFarewellBalloon);
    balloon->AddPage(WStrFormat(kNotEnoughTokens[ThirdRand()], price));
    balloon->SetFirstAnswer(L"OK");
    balloon->LayoutButtons();
    ShowBalloon(balloon);
}

void SaucerBoard::SayGoodbye()
{
    TextBalloon* const balloon = NewBalloon(kFarewellBalloon);
    balloon->AddPage(kGoodbyes[ThirdRand()]);
    balloon->SetFirstAnswer(L"Bye!");
    balloon->LayoutButtons();
    ShowBalloon(balloon);
}

void SaucerBoard::AskAboutRules()
{
    TextBalloon* const balloon = NewBalloon(kRulesQuestionBalloon);
    balloon->AddPage(kRulesQuestions[ThirdRand()]);
    balloon->SetFirstAnswer(L"Yes");
    balloon->SetSecondAnswer(L"No");
    balloon->LayoutButtons();
    ShowBalloon(balloon);
}

void SaucerBoard::StartTurn()
{
    MoveSalesmanTo(kSalesmanAsideX, kSalesmanY);
    ResetTurn();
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
    for (; it.current != nullptr && it.Index() < 3; it.Next())
        it.Get()->Reverse();
}

void SaucerBoard::StartRulesDemonstration()
{
    AddDemonstrationPlate(PLATE_EMPTY, kDemonstrationSpeed, 146.0f, 484.0f, 0);
    AddDemonstrationPlate(PLATE_HEART, kDemonstrationSpeed, 66.0f, 404.0f, 0);
    AddDemonstrationPlate(kFirstItemPlates[gameKind], kDemonstrationSpeed, -14.0f, 324.0f, 1);
}

void SaucerBoard::ContinueRulesDemonstration()
{
    ReverseMiddleRow();
    AddDemonstrationPlate(PLATE_FINE_0, -kDemonstrationSpeed, 671.0f, 324.0f, 0);
    AddDemonstrationPlate(PLATE_FINE_1, -kDemonstrationSpeed, 751.0f, 404.0f, 0);
    AddDemonstrationPlate(PLATE_FINE_2, -kDemonstrationSpeed, 831.0f, 484.0f, 2);
}

void SaucerBoard::EndRulesDemonstration()
{
    ReverseMiddleRow();
    TextBalloon* const balloon = NewBalloon(kGetReadyBalloon);
    balloon->AddPage(L"Now, get ready to play!");
    balloon->SetFirstAnswer(L"OK");
    balloon->SetDelay(kGetReadyDelay);
    balloon->LayoutButtons();
    ShowBalloon(balloon);
}

void SaucerBoard::ShowRulesPage(int page)
{
    const wchar_t* const* pages = nullptr;
    int id = 0;
    if (page == 1) {
        pages = kRulesPages1;
        id = kFirstRulesBalloon;
    } else if (page == 2) {
        pages = kRulesPages2;
        id = kSecondRulesBalloon;
    } else {
        return;
    }
    TextBalloon* const balloon = NewBalloon(id);
    balloon->AddPage(pages[0]);
    balloon->AddPage(pages[1]);
    balloon->SetFirstAnswer(L"OK");
    balloon->LayoutButtons();
    ShowBalloon(balloon);
}

void SaucerBoard::OfferAnotherTurn()
{
    TextBalloon* const balloon = NewBalloon(kOfferBalloon);
    balloon->SetDelay(50);
    balloon->SetFirstAnswer(L"Sure");
    balloon->SetSecondAnswer(L"Nope");
    if (finePlatesHit >= 6 && prizesThisTurn <= 5) {
        balloon->AddPage(kFinePlateRemark);
    } else {
        const wchar_t* const* remarks = kFewPrizesRemarks;
        if (prizesThisTurn >= 24)
            remarks = kManyPrizesRemarks;
        else if (prizesThisTurn >= 12)
            remarks = kSomePrizesRemarks;
        balloon->AddPage(remarks[ThirdRand()]);
    }
    balloon->AddPage(WStrFormat(kOffers[ThirdRand()], price));
    balloon->LayoutButtons();
    ShowBalloon(balloon);
}

// ---- leaving ----

void SaucerBoard::Leave()
{
    if (app->transition != nullptr)
        app->transition->FadeOut(kLeaveChange, this, 0);
    if (app->mMusicInterface != nullptr)
        app->mMusicInterface->FadeSongOut(kContestSong, true, kSongFadeOut);
}

void SaucerBoard::RemoveFromScreen()
{
    WidgetManager* const widgetManager = app->widgetManager;
    if (widgetManager != nullptr)
        widgetManager->RemoveWidget(this);
    app->DeferDeleteWidget(this);
    if (app->saucerBoard == this)
        app->saucerBoard = nullptr;
    if (exitButton == nullptr)
        return;
    if (widgetManager != nullptr)
        widgetManager->RemoveWidget(exitButton);
    app->DeferDeleteWidget(exitButton);
    exitButton = nullptr;
}

void SaucerBoard::OnTransitionCovered(int id)
{
    if (id == 0)
        return;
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
    if (salesmanBalloon != nullptr && pauseCount == 0)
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
    if (pauseCount > 0 && HasFocus()) {
        Resume(false);
        return;
    }
    if (salesmanBalloon != nullptr)
        salesmanBalloon->MouseDown();
    else if (state == kPlaying && readyBanner.done && timeLeft > 0)
        Throw(atX, atY);
}

void SaucerBoard::MouseButtonUp(int atX, int atY, int button, int clickCount)
{
    Widget::MouseButtonUp(atX, atY, button, clickCount);
    if (salesmanBalloon == nullptr || salesmanBalloon->MouseUp(atX, atY) == TextBalloon::kNoAnswer)
        return;
    salesmanBalloon->Hide();
    StartFaceAnimation(&happyAnimation);
}

void SaucerBoard::KeyChar(wchar_t key)
{
    Widget::KeyChar(key);
    if (pauseCount > 0)
        return;
    if (salesmanBalloon != nullptr)
        salesmanBalloon->KeyDown(key);
    else if (key == kEscape && HasFocus())
        Pause();
}

void SaucerBoard::OnButtonPress(int) { PlaySound(SOUND_BUTTON); }

void SaucerBoard::OnButtonClick(int)
{
    if (pauseCount == 0)
        Leave();
}

}  // namespace Vorn
