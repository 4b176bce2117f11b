/*
 * Runs the end-of-level result screen as a state machine driven by two calls per frame: Update
 * advances by ticks (dimming, counting the figures, fading out) and UpdateF by elapsed time
 * (sliding the title, lines, banner and manager panel along quadratic curves). state goes 0 dim
 * in, 1 title and lines enter, 2 counting and outcome banner, 3 lines leave and trophies are
 * handed over, then 4 and 5 for the retry-or-map panel after a failed level that is not a replay,
 * or 6 to fade straight out. Start must come first; it seeds every counter and, outside replays,
 * adjusts the profile's difficulty factor at once. Update's nonzero return (the chosen button id)
 * and UpdateF's non-negative return (a trophy index) are the board's signals, while Draw reads the
 * same fields.
 */
#include "game/kit/ResultEffect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/KitHost.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/TrophyIds.h"

namespace Vorn {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kTitleX = 407.0f;
constexpr int kGameSongSlot = 1;
// Ticks the finished count stays on screen before the lines leave; SkipCounting sets waitTicks to
// this so the next wait check passes.
constexpr int kWaitAfterCounting = 100;
// A counting sound plays at each multiple of this shown value, e.g. at 8, 16 and 24 percent.
constexpr int kCountSoundEvery = 8;
// bonusScore is levelScore times countedPoints divided by this; e.g. 12000 points with 200 counted
// percent gives 3000.
constexpr int kBonusDivisor = 800;
constexpr int kFirstLineY = 196;  // (int)172.5 + 24
// Vertical gap between the retry and map buttons.
constexpr int kButtonSpacing = 52;

// The difficulty factor's bounds and steps. Each step is taken in double precision and the result
// rounded to the profile's float.
constexpr double kFactorCeiling = 1.12;
constexpr double kFactorNormal = 1.0;
constexpr double kFactorFloor = 0.85;
// The fifth expert level in a row raises the factor; the third goal-only level in a row lowers a
// factor above normal.
constexpr int kExpertStreakForRaise = 5;
constexpr int kGoalStreakForEase = 3;

// Lines enter one after another: each starts 0.5 further below 0, so at 0.03 per elapsed unit the
// next line begins moving about 17 units after the one before; DrawLines hides a line while its
// progress is negative.
const float kLineStart[ResultEffect::kLineCount] = {-0.5f, -1.0f, -1.5f, -2.0f, -2.5f};
// Leaving counts down from these; the first line drops below 1 and moves first, and the last
// reaches 0 after 3.5 / 0.03, about 117 elapsed units, which is when LeaveAndHandOver goes on.
const float kLineLeave[ResultEffect::kLineCount] = {1.5f, 2.0f, 2.5f, 3.0f, 3.5f};

// Callers treat null as no profile: Start skips the adjustment, DecideFailure counts it as lives
// left, CheckTrophies finds no trophy.
KitProfile* CurrentProfile()
{
    return KitHost::Current() != nullptr ? KitHost::Current()->KitCurrentProfile() : nullptr;
}

WidgetManager* Manager() { return KitWidgetManager(); }

void PlaySound(int soundId)
{
    if (SoundPlayer* const sounds = KitSoundPlayer())
        sounds->Play(soundId, 0);
}

// 0 for a missing image, so positions built on it stay finite.
float WidthOf(const Image* image)
{
    return image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
}

float HeightOf(const Image* image)
{
    return image != nullptr ? static_cast<float>(image->GetHeight()) : 0.0f;
}

// After these levels AdjustDifficulty lifts a factor below normal back to normal.
bool IsLastLevelOfEarlyArea(int level)
{
    return level == 7 || level == 16 || level == 30 || level == 44 || level == 57;
}

// Game over and a failed level count as failure here, for the outcome sound and the trophy checks.
bool IsSuccess(int outcome)
{
    return outcome == OUTCOME_LEVEL_COMPLETED || outcome == OUTCOME_AREA_COMPLETED ||
           outcome == OUTCOME_LAST_LEVEL_COMPLETED;
}

// A streak one short of its threshold (or, in a damaged profile, beyond it) reaches it with this level.
bool StreakReaches(int streak, int threshold)
{
    // E.g. threshold 5: an expert streak of 4 before this level makes this the fifth.
    return streak >= threshold - 1;
}

// Rounds to float so each step lands on a value the profile holds exactly, and later comparisons
// see what will be stored.
float StoreFactor(double factor)
{
    return static_cast<float>(factor);
}

void FadeGameSongOut()
{
    MusicInterface* const music = KitHost::Current() != nullptr ? KitHost::Current()->KitMusic() : nullptr;
    if (music != nullptr)
        music->FadeSongOut(kGameSongSlot, true, 0.02);
}

// The effect's buttons are not drawn by the manager, so each is drawn here with the graphics
// translated to its position.
void DrawWidgetAt(Graphics* g, ButtonWidget* button)
{
    if (button == nullptr)
        return;
    g->PushState();
    g->Translate(button->x, button->y);
    button->Draw(g);
    g->PopState();
}

}  // namespace

// The particle list lives as long as the effect; Reset only empties it.
ResultEffect::ResultEffect() : particles(new ParticleList()) {}

ResultEffect::~ResultEffect()
{
    // Here the buttons are deleted at once, not handed to the host.
    DeleteButtons(false);
    delete particles;
}

void ResultEffect::Reset()
{
    active = false;
    finished = false;
    particles->DeleteAll();
}

void ResultEffect::Start(int progressPercent, int goalPercent, int levelIndex, int expertPercent,
                         int accuracyPercent, int bonusesPercent, int tokensPercent, int levelScoreMade,
                         bool friendlyWasHit)
{
    // Every counter and animation value is reset here, so one effect serves level after level;
    // owner, replay and buttonOffset keep what the board set.
    progress = progressPercent;
    goal = goalPercent;
    level = levelIndex;
    expert = expertPercent;
    accuracy = accuracyPercent;
    bonuses = bonusesPercent;
    tokens = tokensPercent;
    levelScore = levelScoreMade;
    friendlyHit = friendlyWasHit;
    firstTryDone = false;
    skip = false;
    shownProgress = shownAccuracy = shownBonuses = shownTokens = 0;
    bonusScore = shownBonusScore = countedPoints = 0;
    tickCount = tickPhase = 0;
    state = 0;
    dim = 0.0f;
    outcome = OUTCOME_UNDECIDED;
    outcomeStage = 0;
    starRate = 0;
    bannerProgress = 0.0f;
    bannerImage = nullptr;
    waitTicks = 0;
    result = 0;
    active = true;
    finished = false;
    // The title comes from just off the left edge to x 407, the line labels from the right edge at
    // 800 to x 180.
    titleCurve.SetStart(-WidthOf(IMAGE_RESULTS));
    titleCurve.SetControl(kTitleX);
    titleCurve.SetEnd(kTitleX);
    titleProgress = 0.0f;
    shear = 0.0f;
    baseLine = kBaseLine;
    titleVisible = true;
    lineCurve.SetStart(800.0f);
    lineCurve.SetControl(180.0f);
    lineCurve.SetEnd(180.0f);
    std::copy(std::begin(kLineStart), std::end(kLineStart), lineProgress);
    // The factor is adjusted as soon as the figures are known, before counting shows them; a
    // replayed level leaves the factor and streaks untouched.
    if (!replay) {
        if (KitProfile* const profile = CurrentProfile())
            AdjustDifficulty(*profile);
    }
}

// Three cases by this level's progress: at or past expert, between goal and expert, below goal;
// each keeps one streak and resets the other.
void ResultEffect::AdjustDifficulty(KitProfile& profile) const
{
    // A factor outside the finite numbers can only come from a damaged profile; it starts over.
    double factor = std::isfinite(profile.DifficultyFactor()) ? profile.DifficultyFactor() : kFactorNormal;
    // E.g. fifth expert level in a row with factor 1.10: the streak resets and 1.10 + 0.04 is
    // capped to 1.12.
    if (progress >= expert) {
        profile.GoalStreak() = 0;
        if (StreakReaches(profile.ExpertStreak(), kExpertStreakForRaise)) {
            profile.ExpertStreak() = 0;
            // Compared at float precision, so a stored factor equal to the float nearest 1.12
            // counts as at the ceiling and is left alone.
            if (StoreFactor(factor) < static_cast<float>(kFactorCeiling))
                factor = StoreFactor(std::min(factor + 0.04, kFactorCeiling));
        } else {
            ++profile.ExpertStreak();
        }
    } else if (progress >= goal) {
        profile.ExpertStreak() = 0;
        // Read before the increment: a goal streak of 2 means this is the third goal level in a
        // row.
        const bool streakReached = StreakReaches(profile.GoalStreak(), kGoalStreakForEase);
        profile.GoalStreak() = streakReached ? kGoalStreakForEase : profile.GoalStreak() + 1;
        // Below normal, any goal level lifts the factor and restarts the streak; e.g. 0.90 with
        // progress 75 against goal 70 becomes 0.93, with progress 71 it becomes 0.91.
        if (factor < kFactorNormal) {
            profile.GoalStreak() = 0;
            factor = StoreFactor(std::min(factor + (progress - goal >= 3 ? 0.03 : 0.01), kFactorNormal));
        } else if (streakReached) {
            profile.GoalStreak() = 0;
            if (factor > kFactorNormal)
                factor = StoreFactor(std::max(factor - 0.04, kFactorNormal));
        }
    } else {
        // E.g. 0.88 with progress 60 against goal 70 would fall to 0.83 and is held at 0.85; fewer
        // than 5 short takes 0.03.
        profile.ExpertStreak() = 0;
        profile.GoalStreak() = 0;
        if (factor > kFactorFloor)
            factor = StoreFactor(std::max(factor - (goal - progress >= 5 ? 0.05 : 0.03), kFactorFloor));
    }
    if (IsLastLevelOfEarlyArea(level)) {
        if (factor < kFactorNormal)
            factor = kFactorNormal;
        DebugOutput("RESET ADJUSTMENT\n");
    }
    // Whatever the profile held, the factor leaves here inside the range the steps above keep to.
    profile.DifficultyFactor() =
        std::clamp(StoreFactor(factor), StoreFactor(kFactorFloor), StoreFactor(kFactorCeiling));
}

int ResultEffect::Update()
{
    if (!active)
        return 0;
    // tickPhase wraps at 100 and paces the bonus-score counter to every second tick; tickCount
    // paces the star rate.
    ++tickCount;
    tickPhase = (tickPhase + 1) % 100;
    particles->Update();
    // From the banner's arrival starRate is 1, and every 100 ticks it grows by one up to 10, so a
    // star spawns with chance 1/starRate per tick and the shower thins out.
    if (state >= 2 && starRate > 0 && starRate < 10 && tickCount % 100 == 0)
        ++starRate;
    // Only states 0, 2, 5 and 6 are ticked here; 1, 3 and 4 are driven by UpdateF.
    switch (state) {
    case 0:
        // 100 ticks to full dim, then the title and lines start in state 1.
        dim += 0.01f;
        if (dim >= 1.0f) {
            dim = 1.0f;
            state = 1;
        }
        break;
    case 2:
        Count();
        break;
    case 5:
        // The fade follows the panel as UpdateF slides it out; the effect ends on the tick it
        // reaches 0 and returns the clicked button's id.
        dim = managerProgress;
        if (dim <= 0.0f) {
            End();
            return result;
        }
        break;
    case 6:
        // With no buttons to choose from (success, game over or a replay) the screen fades in 20
        // ticks and the result is kMapId.
        dim -= 0.05f;
        if (dim <= 0.0f) {
            dim = 0.0f;
            result = kMapId;
            End();
            return result;
        }
        break;
    default:
        break;
    }
    if (tickPhase % 2 == 0)
        shownBonusScore = StepCounterToward(shownBonusScore, bonusScore);
    MaybeSpawnOutcomeStar();
    return 0;
}

void ResultEffect::RecomputeBonusScore()
{
    // The product passes 32 bits for large level scores; the result is kept to what a score can hold.
    const std::int64_t product = static_cast<std::int64_t>(levelScore) * countedPoints / kBonusDivisor;
    bonusScore = static_cast<int>(std::clamp<std::int64_t>(product, INT_MIN, INT_MAX));
}

bool ResultEffect::CountLine(int& shown, int target, int targetsSoFar)
{
    // A complete line, or a target of 0 or less, reports false so Count moves to the next line in
    // the same tick.
    if (shown >= target)
        return false;
    // targetsSoFar is the sum of this and the earlier lines' targets, so a skip leaves
    // countedPoints where step-by-step counting would end and the shown score matches at once.
    if (skip) {
        shown = target;
        countedPoints = targetsSoFar;
        RecomputeBonusScore();
        shownBonusScore = bonusScore;
        return true;
    }
    // One percent per tick; e.g. progress 80 takes 80 ticks, with a sound at each multiple of 8.
    ++shown;
    if (shown % kCountSoundEvery == 0)
        PlaySound(SOUND_SCORE_COUNT);
    ++countedPoints;
    RecomputeBonusScore();
    return true;
}

void ResultEffect::Count()
{
    // With progress 0 the line is never counted and the outcome is decided on the first tick.
    const bool countedProgress = progress > 0 && CountLine(shownProgress, progress, progress);
    // Success is checked first, so reaching goal wins even when it is also the last step.
    if (outcome == OUTCOME_UNDECIDED && shownProgress >= goal)
        DecideSuccess();
    // Failure waits until the whole progress is shown without reaching goal; e.g. goal 70 and
    // progress 65 decide at 65.
    if (outcome == OUTCOME_UNDECIDED && shownProgress >= progress)
        DecideFailure();
    // The other lines wait for the progress line and the outcome; each later line counts only once
    // the one before returns false, so one line moves per tick.
    if (countedProgress || outcome == OUTCOME_UNDECIDED)
        return;
    if (CountLine(shownAccuracy, accuracy, progress + accuracy))
        return;
    if (CountLine(shownBonuses, bonuses, progress + accuracy + bonuses))
        return;
    if (CountLine(shownTokens, tokens, progress + accuracy + bonuses + tokens))
        return;
    WaitAfterCounting();
}

void ResultEffect::SetBannerCurveIn()
{
    // The banner waits just off the right edge, then comes in beside the title: its end puts its
    // centre half the two widths right of the title's, less 10.
    const float bannerWidth = WidthOf(bannerImage);
    bannerCurve.SetStart(800.0f + bannerWidth / 2.0f);
    bannerCurve.SetControl(800.0f + bannerWidth / 2.0f);
    bannerCurve.SetEnd(kTitleX + (bannerWidth + WidthOf(IMAGE_RESULTS)) / 2.0f - 10.0f);
    outcomeStage = 0;
}

void ResultEffect::DecideSuccess()
{
    FadeGameSongOut();
    // A replay always shows level completed, whatever the level.
    if (replay) {
        outcome = OUTCOME_LEVEL_COMPLETED;
        bannerImage = IMAGE_RESULT_LEVEL_COMPLETED;
        DebugOutput("THIS IS REPLAY!\n");
    } else if (level == kFinalLevel) {
        outcome = OUTCOME_LAST_LEVEL_COMPLETED;
        bannerImage = IMAGE_RESULT_AREA_COMPLETED;
    } else if (IsLastLevelOfAnArea(level)) {
        outcome = OUTCOME_AREA_COMPLETED;
        bannerImage = IMAGE_RESULT_AREA_COMPLETED;
    } else {
        outcome = OUTCOME_LEVEL_COMPLETED;
        bannerImage = IMAGE_RESULT_LEVEL_COMPLETED;
    }
    SetBannerCurveIn();
}

void ResultEffect::DecideFailure()
{
    FadeGameSongOut();
    KitProfile* const profile = CurrentProfile();
    // With no lives left the loss is game over and no life is taken; otherwise the owner, when
    // set, loses one life and drops its heart.
    if (profile != nullptr && profile->Lives() == 0) {
        outcome = OUTCOME_GAME_OVER;
        bannerImage = IMAGE_RESULT_GAME_OVER;
    } else {
        if (owner != nullptr) {
            --owner->LifeCount();
            owner->DropLifeHeart();
        }
        outcome = OUTCOME_LEVEL_FAILED;
        bannerImage = IMAGE_RESULT_LEVEL_FAILED;
    }
    SetBannerCurveIn();
}

void ResultEffect::WaitAfterCounting()
{
    // The wait starts only when the shown score has caught up and the banner is in place; until
    // then waitTicks stays put.
    if (shownBonusScore != bonusScore || outcomeStage != 2)
        return;
    // Returns on 100 calls and goes on at the 101st; SkipCounting's value of 100 makes the next
    // call go on.
    if (waitTicks++ < kWaitAfterCounting)
        return;
    state = 3;
    // The banner leaves from where it stopped to three quarters of its width off the left edge.
    const float end = bannerCurve.end;
    bannerCurve.SetStart(end);
    bannerCurve.SetControl(end);
    bannerCurve.SetEnd(-0.75f * WidthOf(bannerImage));
    bannerProgress = 0.0f;
    // The curves clamp their parameter, so each line stays until its progress falls below 1.
    std::copy(std::begin(kLineLeave), std::end(kLineLeave), lineProgress);
}

void ResultEffect::MaybeSpawnOutcomeStar()
{
    // Stars need a decided outcome; with starRate n only one draw in n goes on.
    if (starRate <= 0 || CRand() % starRate != 0 || outcome == OUTCOME_UNDECIDED)
        return;
    const int r = RandomInt(64);
    // Failure and game over keep this red to orange; r varies the hue per star.
    Color colour(255, 64 - r, 0);
    if (outcome == OUTCOME_LEVEL_COMPLETED || outcome == OUTCOME_LAST_LEVEL_COMPLETED)
        colour = Color(255, 255 - r, 0);
    else if (outcome == OUTCOME_AREA_COMPLETED)
        colour = Color(0, 128 - r, 255);
    const int bannerWidth = bannerImage != nullptr ? bannerImage->GetWidth() : 0;
    const int bannerHeight = bannerImage != nullptr ? bannerImage->GetHeight() : 0;
    // Guards the modulo below against a missing or empty banner image.
    if (bannerWidth <= 0 || bannerHeight <= 0)
        return;
    // Spread across the banner's width around its current centre and up to its height above the
    // base line.
    const float starX = bannerCurve.Evaluate(bannerProgress) + static_cast<float>(CRand() % bannerWidth) -
                        static_cast<float>(bannerWidth / 2);
    const float starY = kBaseLine - static_cast<float>(CRand() % bannerHeight);
    SpawnStar(starX, starY, colour);
}

// Moves the curves by elapsed at a fixed speed per unit; returns -1 except when LeaveAndHandOver
// hands over a trophy.
int ResultEffect::UpdateF(float elapsed)
{
    switch (state) {
    case 1:
        // shear goes from -3 to 0 as the title arrives.
        titleProgress = std::min(titleProgress + 0.015f * elapsed, 1.0f);
        shear = (1.0f - titleProgress) * -3.0f;
        for (float& line : lineProgress) {
            if (line < 1.0f)
                line = std::min(line + 0.03f * elapsed, 1.0f);
        }
        // The last line starts latest, so its arrival means all five are in.
        if (lineProgress[kLineCount - 1] >= 1.0f)
            state = 2;
        break;
    case 2:
        // The banner moves only once Count has decided; the counting itself runs in Update.
        if (outcome == OUTCOME_UNDECIDED)
            break;
        if (outcomeStage == 0) {
            bannerProgress += 0.03f * elapsed;
            // On arrival the outcome sound plays, the title is sent off the left edge, the banner
            // heads for the title's centre at 407, and the star shower starts at full rate.
            if (bannerProgress >= 1.0f) {
                PlaySound(IsSuccess(outcome) ? SOUND_WIN : SOUND_LOSE);
                const float titleWidth = WidthOf(IMAGE_RESULTS);
                titleCurve.SetStart(titleCurve.end);
                titleCurve.SetControl(-titleWidth);
                titleCurve.SetEnd(-titleWidth);
                titleProgress = 0.0f;
                bannerCurve.SetStart(bannerCurve.end);
                bannerCurve.SetControl(kTitleX);
                bannerCurve.SetEnd(kTitleX);
                bannerProgress = 0.0f;
                outcomeStage = 1;
                starRate = 1;
            }
        } else if (outcomeStage == 1) {
            // The title leaves at 0.01125 and the banner centres at 0.009 per unit, so the title
            // is gone first; the banner in place lets the wait after counting start.
            titleProgress += 0.01125f * elapsed;
            if (titleProgress >= 1.0f) {
                titleProgress = 1.0f;
                titleVisible = false;
            }
            bannerProgress += 0.009f * elapsed;
            if (bannerProgress >= 1.0f) {
                bannerProgress = 1.0f;
                outcomeStage = 2;
                waitTicks = 0;
            }
        }
        break;
    case 3:
        return LeaveAndHandOver(elapsed);
    case 4:
        // The buttons follow the panel each frame.
        if (managerProgress < 1.0f) {
            managerProgress = std::min(managerProgress + 0.0225f * elapsed, 1.0f);
            LayoutButtons();
        }
        break;
    case 5:
        if (managerProgress > 0.0f) {
            managerProgress = std::max(managerProgress - 0.03f * elapsed, 0.0f);
            LayoutButtons();
        }
        break;
    default:
        break;
    }
    return -1;
}

int ResultEffect::LeaveAndHandOver(float elapsed)
{
    bannerProgress = std::min(bannerProgress + 0.015f * elapsed, 1.0f);
    for (float& line : lineProgress) {
        if (line > 0.0f)
            line = std::max(line - 0.03f * elapsed, 0.0f);
    }
    // Trophies are handed over only after the last line has left.
    if (lineProgress[kLineCount - 1] > 0.0f)
        return -1;
    // On each later call CheckTrophies returns the next earned trophy, until none remain.
    const int trophy = CheckTrophies();
    if (trophy >= 0) {
        DebugOutput(StrFormat("trophy = %d\n", trophy));
        return trophy;
    }
    // Only a failed level that is not a replay offers the buttons; all else fades out in state 6.
    if (replay || outcome != OUTCOME_LEVEL_FAILED) {
        state = 6;
        return -1;
    }
    state = 4;
    // The panel rises from below the screen, 600 plus half its height, to centre at y 240.
    managerCurve.SetStart(600.0f + HeightOf(IMAGE_RESULT_MANAGER) / 2.0f);
    managerCurve.SetControl(240.0f);
    managerCurve.SetEnd(240.0f);
    managerProgress = 0.0f;
    CreateButtons();
    LayoutButtons();
    return -1;
}

int ResultEffect::CheckTrophies()
{
    KitProfile* const profile = CurrentProfile();
    if (profile == nullptr)
        return -1;
    // The per-level marks exist for the numbered levels only; a level past them has none to read or set.
    const bool hasLevelMarks = level >= 0 && level < kLevelCount;
    // Each check clears its own condition before returning (tokens, friendlyHit, firstTryDone,
    // progress and the profile's marks), so repeated calls move through the trophies in order and
    // award none twice.
    if (hasLevelMarks && !profile->TokenCounted(level) && !profile->HasTrophy(TROPHY_TREASURE_COLLECTOR)) {
        const int threshold =
            profile->HasTrophy(TROPHY_TOKEN_COLLECTOR) ? kTokenPercentForTreasure : kTokenPercentForCollector;
        if (tokens >= threshold) {
            tokens = 0;
            profile->TokenCounted(level) = true;
            if (const int trophy = profile->CountTokenLevel(); trophy >= 0)
                return trophy;
        }
    }
    // false means no friendly was hit this level.
    if (!friendlyHit) {
        friendlyHit = true;
        if (const int trophy = profile->CountFriendlyFreeLevel(); trophy >= 0)
            return trophy;
    }
    if (IsSuccess(outcome)) {
        // A best score of 0 for the level counts as completing it at the first try.
        if (!firstTryDone && hasLevelMarks && profile->BestScore(level) == 0) {
            firstTryDone = true;
            if (const int trophy = profile->CountFirstTryLevel(); trophy >= 0)
                return trophy;
        }
        const std::int64_t gameScore = static_cast<std::int64_t>(profile->Score()) + levelScore;
        // This check marks nothing, so it returns again on each call until the profile holds the
        // trophy.
        if (!profile->HasTrophy(TROPHY_SUPER_SCORE) && gameScore >= kSuperScorePoints)
            return TROPHY_SUPER_SCORE;
    }
    if (hasLevelMarks && progress >= expert && !profile->ExpertReached(level)) {
        progress = 0;
        profile->ExpertReached(level) = true;
        if (const int trophy = profile->CountExpertGoal(); trophy >= 0)
            return trophy;
    }
    return -1;
}

void ResultEffect::CreateButtons()
{
    // A second call leaves the existing pair in place.
    if (retryButton != nullptr || mapButton != nullptr)
        return;
    const auto make = [this](int id, Image* picture) {
        // The effect listens to its own buttons: clicks reach OnButtonClick with the button's id.
        ButtonWidget* const button = new ButtonWidget(id, this);
        button->buttonImage = picture;
        button->overImage = picture;
        button->downImage = picture;
        if (picture != nullptr) {
            // Cel 0 is the idle picture; cel 1 shows both on hover and while pressed.
            button->normalRect = picture->GetCelRect(0);
            button->overRect = picture->GetCelRect(1);
            button->downRect = picture->GetCelRect(1);
        }
        button->wantsHandCursor = false;
        // The effect draws its buttons itself, faded with the manager picture.
        button->managerDraws = false;
        if (WidgetManager* const manager = Manager())
            manager->AddWidget(button);
        return button;
    };
    retryButton = make(kRetryId, IMAGE_RETRY_LEVEL_BUTTON);
    mapButton = make(kMapId, IMAGE_VISIT_MAP_BUTTON);
}

void ResultEffect::LayoutButtons()
{
    // Centred at x 400, the first button sits buttonOffset below the panel's centre and the second
    // kButtonSpacing lower; e.g. a panel at 240 gives 299 and 351.
    const int managerY = static_cast<int>(managerCurve.Evaluate(managerProgress));
    int buttonY = managerY + buttonOffset;
    for (ButtonWidget* button : {retryButton, mapButton}) {
        if (button != nullptr && button->buttonImage != nullptr) {
            const int celWidth = button->buttonImage->GetCelWidth();
            button->Resize(400 - celWidth / 2, buttonY, celWidth, button->buttonImage->GetCelHeight());
        }
        // The step is taken even for a missing button, so the map button keeps its place.
        buttonY += kButtonSpacing;
    }
}

void ResultEffect::OnButtonClick(int id)
{
    if (id != kRetryId && id != kMapId)
        return;
    // Both buttons are disabled so a second click cannot change result during the fade.
    state = 5;
    result = id;
    if (retryButton != nullptr)
        retryButton->SetDisabled(true);
    if (mapButton != nullptr)
        mapButton->SetDisabled(true);
}

void ResultEffect::SkipCounting()
{
    // A second skip cuts the wait after counting short.
    if (skip) {
        waitTicks = kWaitAfterCounting;
        return;
    }
    // No skip while the screen is still dimming in state 0; waitTicks restarts either way.
    if (state > 0)
        skip = true;
    waitTicks = 0;
}

void ResultEffect::End()
{
    // After this Update returns 0 at once.
    finished = true;
    active = false;
    DeleteButtons(true);
}

void ResultEffect::DeleteButtons(bool deferred)
{
    // Each pointer is cleared, so a later call, as from the destructor after End, does nothing.
    for (ButtonWidget** slot : {&retryButton, &mapButton}) {
        ButtonWidget*& button = *slot;
        if (button == nullptr)
            continue;
        if (WidgetManager* const manager = Manager(); manager != nullptr && manager->ContainsWidget(button))
            manager->RemoveWidget(button);
        // Without a host the button is deleted at once even when deferral was asked.
        if (deferred && KitHost::Current() != nullptr)
            KitHost::Current()->KitDeferDelete(button);
        else
            delete button;
        button = nullptr;
    }
}

void ResultEffect::SpawnStar(float atX, float atY, const Color& colour)
{
    static const Color kFadeColours[3] = {Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255)};
    const float a = RandomFloat(kTwoPi);
    // r picks the star: 0 to 2, half the spawns, the smallest star, which also gets a red, green
    // or blue fade colour; 3 to 4 the small star; 5 the full star.
    const int r = CRand() % 6;
    Image* const star = r <= 2 ? IMAGE_SMALL_SMALL_STAR : (r <= 4 ? IMAGE_SMALL_STAR : IMAGE_STAR);
    const float angle = RandomFloat(kTwoPi);
    const float spin = RandomFloat(0.2f) - 0.1f;
    RMFParticle* const particle = NewFallingStar(star, atX, atY, angle, spin, a, colour, true);
    if (r <= 2)
        particle->SetFadeColor(kFadeColours[r]);
    particles->Add(particle);
}

void ResultEffect::Draw(Graphics* g)
{
    // Full dim covers the board with black at alpha 128.
    g->SetColor(Color(0, 0, 0, static_cast<int>(dim * 128.0f)));
    g->FillRect(0, 0, 800, 600);
    g->SetFont(FONT_RESULT);
    // While dimming in, only the overlay is drawn.
    if (state == 0)
        return;
    DrawTitle(g);
    if (outcome != OUTCOME_UNDECIDED && bannerImage != nullptr)
        g->DrawImageMatrix(bannerImage, Matrix3(), bannerCurve.Evaluate(bannerProgress),
                           kBaseLine - HeightOf(bannerImage) / 2.0f);
    // Lines until the panel appears, then the panel; particles are drawn over both.
    if (state < 4)
        DrawLines(g);
    else
        DrawManager(g);
    particles->Draw(g);
}

void ResultEffect::DrawTitle(Graphics* g)
{
    if (!titleVisible || IMAGE_RESULTS == nullptr)
        return;
    Matrix3 matrix;
    matrix.m[1] = shear;
    // While it leaves, the title turns.
    if (outcomeStage == 1)
        matrix.Rotate(titleProgress * 6.25f);
    g->DrawImageMatrix(IMAGE_RESULTS, matrix, titleCurve.Evaluate(titleProgress) + 0.5f,
                       kBaseLine - HeightOf(IMAGE_RESULTS) / 2.0f);
}

void ResultEffect::DrawLines(Graphics* g)
{
    // Four percent lines have a label and a value; the fifth, i = 4, is the bonus score.
    Image* const labels[kLineCount - 1] = {IMAGE_RESULT_HITS, IMAGE_RESULT_ACCURACY, IMAGE_RESULT_BONUSES,
                                           IMAGE_RESULT_TOKENS};
    const int shown[kLineCount - 1] = {shownProgress, shownAccuracy, shownBonuses, shownTokens};
    int lineY = kFirstLineY;
    g->SetColor(Color(255, 255, 255));
    for (int i = 0; i < kLineCount; ++i) {
        // Negative progress means the line has not started entering.
        if (lineProgress[i] < 0.0f)
            continue;
        const int lineX = static_cast<int>(lineCurve.Evaluate(lineProgress[i]));
        if (i < kLineCount - 1) {
            if (labels[i] != nullptr)
                g->DrawImage(labels[i], lineX, lineY);
            g->SetFont(FONT_RESULT);
            g->WriteString(ToWide(StrFormat("%d%%", shown[i])), lineX + 440, lineY + 2, -1, 1);
            // Rows at y 196, 250, 304 and 358, then a 74 gap puts the score row at 432.
            lineY += i < 3 ? 54 : 74;
            continue;
        }
        if (IMAGE_RESULT_BONUS_SCORE != nullptr)
            g->DrawImage(IMAGE_RESULT_BONUS_SCORE, lineX + 35, lineY);
        char text[32] = {};
        FormatNumberWithCommas(text, shownBonusScore);
        g->SetFont(FONT_RESULT_SCORE);
        g->WriteString(ToWide(text), lineX + 380, lineY + 26, -1, 1);
    }
}

void ResultEffect::DrawManager(Graphics* g)
{
    // Colorizing lets the alpha reach the panel and both buttons, so they fade with
    // managerProgress.
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(managerProgress * 255.0f)));
    if (IMAGE_RESULT_MANAGER != nullptr) {
        const int managerY = static_cast<int>(managerCurve.Evaluate(managerProgress));
        g->DrawImage(IMAGE_RESULT_MANAGER, 400 - IMAGE_RESULT_MANAGER->GetWidth() / 2,
                     managerY - IMAGE_RESULT_MANAGER->GetHeight() / 2);
    }
    DrawWidgetAt(g, retryButton);
    DrawWidgetAt(g, mapButton);
    g->SetColorizeImages(false);
}

}  // namespace Vorn
