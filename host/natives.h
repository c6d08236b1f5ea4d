// The host natives the plug-in uses, one typed operation each. Every operation carries its hash
// once and is an out-of-line function with a call instruction of the hook's of its own, which
// serves that native alone (natives.cpp says why); nothing here interprets what the host answers
// beyond its type. Handles are signed 32-bit, 0 meaning none.
#pragma once

#include <cstdint>

#include "host/script_hook.h"

using Handle = std::int32_t;
using ModelHash = std::uint32_t;

// Player and vehicle.
std::int32_t GetPlayerIndex();
std::int32_t GetPlayerId(std::int32_t playerIndex);
void GetPlayerCharacter(std::int32_t playerId, Handle* character);
bool IsCharacterInAnyVehicle(Handle character);
void GetCharacterVehicle(Handle character, Handle* vehicle);
void GetVehicleDriver(Handle vehicle, Handle* driver);
bool DoesVehicleExist(Handle vehicle);
void GetVehicleSpeed(Handle vehicle, float* speed);
void GetVehicleModel(Handle vehicle, ModelHash* model);
void GetVehicleCoordinates(Handle vehicle, float* x, float* y, float* z);
// The raw answer: callers count an extra as on only when it is exactly 1.
std::uint8_t IsVehicleExtraOn(Handle vehicle, std::int32_t extra);
bool IsVehicleBoostBlocked(Handle vehicle);
bool IsVehicleBoostReady(Handle vehicle);
void ApplyForceToVehicle(Handle vehicle, std::int32_t forceType, float x, float y, float z,
                         float offsetX, float offsetY, float offsetZ, std::int32_t component,
                         std::int32_t isLocal, std::int32_t ignoreUpVector, std::int32_t isForce);

// Models.
bool IsModelClassA(ModelHash model);
bool IsModelClassB(ModelHash model);
bool IsModelClassC(ModelHash model);
void GetModelDimensions(ModelHash model, Vector3* minimum, Vector3* maximum);
ModelHash GetModelHashFromName(const char* name);

// Game state.
std::int32_t GetCurrentEpisode();
// The host counts the running instances of the script; any number but 0 means it runs.
bool IsScriptRunning(const char* scriptName);
void SetHostSwitch(bool on);
bool IsControlPressed(std::int32_t pad, std::int32_t control);
void ResetTimer(std::int32_t value);
std::uint32_t ReadTimer();
void ShowMessage(const char* textEntry, const char* text, std::int32_t milliseconds,
                 std::int32_t flag);

// Particle effects.
Handle StartEffectOnVehicle(const char* effectName, Handle vehicle, float x, float y, float z,
                            float rx, float ry, float rz, float scale);
void TriggerEffectOnVehicle(const char* effectName, Handle vehicle, float x, float y, float z,
                            float rx, float ry, float rz, float scale);
void StopEffect(Handle effect);

// Camera.
void GetGameCamera(Handle* camera);
bool IsCameraActive(Handle camera);
void GetCameraPosition(Handle camera, float* x, float* y, float* z);
void GetDistanceBetweenPoints(float x1, float y1, float z1, float x2, float y2, float z2,
                              float* distance);
void ShakeCamera(Handle camera, std::int32_t axis, std::int32_t mode, std::int32_t duration,
                 float frequency, float strength, float range);

// Textures and drawing.
Handle LoadTextureDictionary(const char* path);
Handle GetTextureFromDictionary(Handle dictionary, const char* textureName);
void ReleaseTexture(Handle texture);
void RemoveTextureDictionary(Handle dictionary);
bool IsWidescreen();
float AbsoluteValue(float value);
void DrawSprite(Handle texture, float x, float y, float width, float height, float rotation,
                std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha);
void DrawRect(float x, float y, float width, float height, std::int32_t red, std::int32_t green,
              std::int32_t blue, std::int32_t alpha);
// Reached through the hook's alternate-hash lookup, in the main build only.
void DrawSpriteUV(Handle texture, float x, float y, float width, float height, float left,
                  float top, float right, float bottom, float rotation, std::int32_t red,
                  std::int32_t green, std::int32_t blue, std::int32_t alpha);
void SetTextScale(float width, float height);
void DisplayTextWithString(float x, float y, const char* textEntry, const char* text);

// Host audio.
bool RequestAudioBank(const char* bankName);
void ReleaseAudioBank();
std::int32_t GetSoundId();
void PlaySoundFromVehicle(std::int32_t soundId, const char* soundName, Handle vehicle);
void StopSound(std::int32_t soundId);
void ReleaseSoundId(std::int32_t soundId);
