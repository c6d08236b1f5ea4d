#include "sound/sound_cues.h"
bool boostSoundPlaying;
std::int32_t hostSoundId;
void PlayBoostLoop() {}
void PlayBoostFade() {}
void PlayHostBoostSound() {}
