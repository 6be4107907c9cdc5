#pragma once
// The physics layers the game gives a meaning to. Scenes put their objects on these numbers;
// shots, blasts and probes choose their receivers by them.

namespace game::layers {

constexpr int kFallingTarget = 9;    // targets that fall when hit (AppleFall)
constexpr int kPlayer = 11;          // the player's body
constexpr int kEnemy = 13;           // enemy bodies
constexpr int kScreenFade = 14;      // screen fades; never moved by world recentering
constexpr int kPlatform = 15;        // moving platforms the player rides
constexpr int kWater = 18;           // water surfaces
constexpr int kBreakable = 19;       // props that enemies and explosions break
constexpr int kPlayerLean = 20;      // the player's lean collider
constexpr int kHead = 29;            // head hit zones
constexpr int kWeaponBreakable = 30; // props that the player's weapon breaks
constexpr int kSniperPickup = 31;    // pickups a sniper shot collects

} // namespace game::layers
