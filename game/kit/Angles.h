#pragma once
// The angle constants of the game's float arithmetic, as one set of float values for every caller.

namespace Vorn::Angles {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kRadiansToDegrees = 57.29578f;

}  // namespace Vorn::Angles
