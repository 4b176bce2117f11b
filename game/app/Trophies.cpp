/*
 * Holds one fixed record per trophy and turns it into texts and a notice look. Each lookup goes
 * through GetTrophyInfo, which maps any index outside 0..TROPHY_COUNT-1 to the first record, so no
 * caller can read past the table. Descriptions and notice messages are format strings, filled by
 * FormatWithNumber from the number stored beside them. KitTrophyLook puts the images, title offset
 * and message together for the notice.
 */
#include "game/app/Trophies.h"

#include "engine/util/Common.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

using C = TrophyCounter;

// "Target Hitter" and "Terrific Target Hitter" need 10 and 25 levels although their descriptions
// read 8 and 24: the counters decide, the texts are the tent's.
const TrophyInfo kTrophies[TROPHY_COUNT] = {
    {L"Lightning Fast", nullptr, "Eliminate 600 targets lightning fast", 0, &IMAGE_TROPHY_0,
     &IMAGE_LIGHTNING_FAST_TXT, &IMAGE_LIGHTNING_FAST_TROPHY, 152.0f,
     {"You're a lightning fast shooter!", "You're a lightning fast cake thrower!", "You're a lightning fast puncher!"},
     0, {C::FastHits, TROPHY_ULTRA_FAST, 15, 40, true}},
    {L"Token Collector", nullptr, "Collect 85% of all tokens on 15 levels", 0, &IMAGE_TROPHY_1,
     &IMAGE_TOKEN_COLLECTOR_TXT, &IMAGE_TOKEN_COLLECTOR_TROPHY, 146.0f,
     {"You almost never miss a token!", nullptr, nullptr}, 0, {C::TokenLevels, -1, 0, 15, true}},
    {L"Ultra Fast", nullptr, "Hit 300 targets ultra fast", 0, &IMAGE_TROPHY_2, &IMAGE_ULTRA_FAST_TXT,
     &IMAGE_ULTRA_FAST_TROPHY, 168.0f,
     {"You're an ultra fast shooter!", "You're an ultra fast cake thrower!", "You're an ultra fast puncher!"}, 0,
     {C::FastHits, TROPHY_SUPER_FAST, 10, 30, true}},
    {L"Super Score", nullptr, "Score a million points", 0, &IMAGE_TROPHY_3, &IMAGE_SUPER_SCORE_TXT,
     &IMAGE_SUPER_SCORE_TROPHY, 132.0f, {"Your score has now passed a million!", nullptr, nullptr}, 0,
     {C::Score, -1, 0, kSuperScorePoints, false}},
    {L"Treasure Collector", nullptr, "Collect 95% of all tokens on 25 levels", 0, &IMAGE_TROPHY_4,
     &IMAGE_TREASURE_COLLECTOR_TXT, &IMAGE_TREASURE_COLLECTOR_TROPHY, 155.0f,
     {"You never let a token slip away!", nullptr, nullptr}, 0,
     {C::TokenLevels, TROPHY_TOKEN_COLLECTOR, 0, 25, true}},
    {L"Super Fast", nullptr, "Hit 100 targets super fast", 0, &IMAGE_TROPHY_5, &IMAGE_SUPER_FAST_TXT,
     &IMAGE_SUPER_FAST_TROPHY, 172.0f,
     {"You're a super fast shooter!", "You're a super fast cake thrower!", "You're a super fast puncher!"}, 0,
     {C::FastHits, -1, 5, 20, true}},
    {L"Target Hitter", nullptr, "Don't hit any friendly people in 8 levels", 0, &IMAGE_TROPHY_6,
     &IMAGE_TARGET_HITTER_TXT, &IMAGE_TARGET_HITTER_TROPHY, 151.0f,
     {"You only hit your targets!", nullptr, nullptr}, 0, {C::FriendlyFreeLevels, -1, 0, 10, false}},
    {L"Immortality", nullptr, "Finish %d levels on the first try", 40, &IMAGE_TROPHY_7, &IMAGE_IMMORTALITY_TXT,
     &IMAGE_IMMORTALITY_TROPHY, 132.0f, {"You've completed %d levels on the first try!", nullptr, nullptr}, 40,
     {C::FirstTryLevels, TROPHY_SUPER_SURVIVER, 0, 40, false}},
    {L"Super Surviver", nullptr, "Finish %d levels on the first try", 20, &IMAGE_TROPHY_8,
     &IMAGE_SUPER_SURVIVER_TXT, &IMAGE_SUPER_SURVIVER_TROPHY, 144.0f,
     {"You've completed %d levels on the first try!", nullptr, nullptr}, 20,
     {C::FirstTryLevels, TROPHY_SURVIVER, 0, 20, false}},
    {L"Blatzer", nullptr, "Reach the expert goal on %d levels", 20, &IMAGE_TROPHY_9, &IMAGE_BLATZER_TXT,
     &IMAGE_BLATZER_TROPHY, 142.0f, {"You've reached the expert goal 20 times!", nullptr, nullptr}, 0,
     {C::ExpertLevels, -1, 0, 20, false}},
    {L"Sharp Shooter", nullptr, "Don't miss too many targets", 0, &IMAGE_TROPHY_10, &IMAGE_SHARP_SHOOTER_TXT,
     &IMAGE_SHARP_SHOOTER_TROPHY, 142.0f, {"You almost never miss a target!", nullptr, nullptr}, 0,
     {C::AccurateHits, -1, 20, 30, true}},
    {L"Zingaroo", nullptr, "Reach the expert goal on %d levels", 50, &IMAGE_TROPHY_11, &IMAGE_ZINGAROO_TXT,
     &IMAGE_ZINGAROO_TROPHY, 162.0f, {"You've reached the expert goal 50 times!", nullptr, nullptr}, 0,
     {C::ExpertLevels, TROPHY_BLATZER, 0, 50, false}},
    {L"Terrific Target Hitter", nullptr, "Don't hit any friendly people in 24 levels", 0, &IMAGE_TROPHY_12,
     &IMAGE_TERRIFIC_TARGET_HITTER_TXT, &IMAGE_TERRIFIC_TARGET_HITTER_TROPHY, 170.0f,
     {"You never hit something you're not supposed to!", nullptr, nullptr}, 0,
     {C::FriendlyFreeLevels, TROPHY_TARGET_HITTER, 0, 25, false}},
    {L"Surviver", nullptr, "Finish %d levels on the first try", 10, &IMAGE_TROPHY_13, &IMAGE_SURVIVER_TXT,
     &IMAGE_SURVIVER_TROPHY, 132.0f, {"You've completed %d levels on the first try!", nullptr, nullptr}, 10,
     {C::FirstTryLevels, -1, 0, 10, false}},
    {L"Splendid", L"Sharp Shooter", "Hit your targets without misstakes", 0, &IMAGE_TROPHY_14,
     &IMAGE_SPLENDID_SHARP_SHOOTER_TXT, &IMAGE_SPLENDID_SHARP_SHOOTER_TROPHY, 182.0f,
     {"Do you even know how to miss a target?", nullptr, nullptr}, 0,
     {C::AccurateHits, TROPHY_SHARP_SHOOTER, 30, 60, true}},
};

// A number of 0 means the text is used as written and never formatted. This is why texts without
// %d store 0. For example, Blatzer's notice has noticeNumber 0 and keeps its "20 times" as literal
// text.
std::wstring FormatWithNumber(const char* format, int number)
{
    if (number == 0)
        return ToWide(format);
    return ToWide(StrFormat(format, number));
}

}  // namespace

bool IsTrophyIndex(int index)
{
    return index >= 0 && index < TROPHY_COUNT;
}

const TrophyInfo& GetTrophyInfo(int index)
{
    // An invalid index yields the first record, "Lightning Fast", and not an error.
    return kTrophies[IsTrophyIndex(index) ? index : 0];
}

std::wstring TrophyName(int index)
{
    const TrophyInfo& info = GetTrophyInfo(index);
    if (info.secondNameLine == nullptr)
        return info.name;
    // Two-line names are joined with one space. For example, "Splendid" and "Sharp Shooter" become
    // "Splendid Sharp Shooter".
    return std::wstring(info.name) + L" " + info.secondNameLine;
}

std::wstring TrophyDescription(int index)
{
    const TrophyInfo& info = GetTrophyInfo(index);
    // For example, Immortality's "Finish %d levels on the first try" with 40 becomes "Finish 40
    // levels on the first try".
    return FormatWithNumber(info.descriptionFormat, info.descriptionNumber);
}

std::wstring TrophyNoticeMessage(int index, int gameKind)
{
    const TrophyInfo& info = GetTrophyInfo(index);
    // The game kind picks among the three messages only when it is 0 to 2 and that slot is filled.
    // Otherwise the first message is used, so Token Collector gives the same text for every game.
    const bool byGame = gameKind >= 0 && gameKind < 3 && info.noticeMessages[gameKind] != nullptr;
    const char* message = byGame ? info.noticeMessages[gameKind] : info.noticeMessages[0];
    return FormatWithNumber(message, info.noticeNumber);
}

KitHost::TrophyLook GameApp::KitTrophyLook(int trophy, int gameKind) const
{
    const TrophyInfo& info = GetTrophyInfo(trophy);
    TrophyLook look;
    // The record holds the addresses of the image variables, not the images. Each call reads the
    // image those variables point to at that moment.
    look.notice = *info.noticePicture;
    look.title = *info.titlePicture;
    look.titleOffset = info.noticeTitleOffset;
    look.message = TrophyNoticeMessage(trophy, gameKind);
    return look;
}

}  // namespace Vorn
