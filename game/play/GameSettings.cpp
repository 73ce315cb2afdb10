#include "game/play/GameSettings.h"

int32_t PracticeStartLevel = 1;
float ShipSpeedOption = 1.0f;
