// The exhaust effects the frame driver and the hotkeys switch: looped flames and bursts at every
// emitter found for the player's vehicle, and the one-shot splutter of every boosting frame.
#pragma once

void StartFlames();
// Stops every stored flame and burst handle and forgets it, so a later call stops only what was
// started since.
void StopAllEffects();
void StartBursts();
void StopBursts();
void TriggerSplutter();
