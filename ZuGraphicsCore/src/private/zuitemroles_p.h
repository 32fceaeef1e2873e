#pragma once
// Item data roles and item type numbers shared by the board libraries (see zugraphicsitem.h).
namespace ZuRole {
constexpr int Display = 0;       // -1000 shown, 2000 hidden
constexpr int Locked = 1;
constexpr int AssignedZ = 3;
constexpr int LayerType = 4;
constexpr int OwnUuid = 5;
constexpr int Flippable = 6;
constexpr int Rotatable = 7;
constexpr int CanSelect = 10;
constexpr int CanMouse = 11;
constexpr int CanSelectedMove = 13;
constexpr int CanNoSelectedMove = 14;
constexpr int CopyChecked = 15;
constexpr int RemovedPos = 356;
constexpr int Shown = -1000;
constexpr int Hidden = 2000;
} // namespace ZuRole

namespace ZuItemType {
constexpr int Group = 65554;
constexpr int Container = 65572;
} // namespace ZuItemType
