#include "shell/hotkeys.h"
void HandleHotkeys(std::int32_t&) {}
