#pragma once
// The trophies' numbers and the thresholds the result screen checks them against; the application
// keeps their names, pictures and counters.

namespace Vorn {

enum TrophyIndex : int {
    TROPHY_LIGHTNING_FAST = 0,
    TROPHY_TOKEN_COLLECTOR = 1,
    TROPHY_ULTRA_FAST = 2,
    TROPHY_SUPER_SCORE = 3,
    TROPHY_TREASURE_COLLECTOR = 4,
    TROPHY_SUPER_FAST = 5,
    TROPHY_TARGET_HITTER = 6,
    TROPHY_IMMORTALITY = 7,
    TROPHY_SUPER_SURVIVER = 8,
    TROPHY_BLATZER = 9,
    TROPHY_SHARP_SHOOTER = 10,
    TROPHY_ZINGAROO = 11,
    TROPHY_TERRIFIC_TARGET_HITTER = 12,
    TROPHY_SURVIVER = 13,
    TROPHY_SPLENDID_SHARP_SHOOTER = 14,
    TROPHY_COUNT = 15
};

// Levels with at least this share of their tokens count toward the token trophies, before and after
// "Token Collector".
constexpr int kTokenPercentForCollector = 85;
constexpr int kTokenPercentForTreasure = 95;
constexpr int kSuperScorePoints = 1000000;

}  // namespace Vorn
