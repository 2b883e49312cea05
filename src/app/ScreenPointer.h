#pragma once

// The screen's mouse pointer as start-up sets it: one hourglass or none, not nested.
// Setting the hourglass twice and normal once leaves the normal pointer.
namespace ScreenPointer {
void SetHourglass();
void SetNormal();
bool IsHourglass();
} // namespace ScreenPointer
