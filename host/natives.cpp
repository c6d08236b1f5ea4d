// One thin wrapper per host native: its hash, its arguments in slot order, its result type.
// The hook rewrites the call instruction that reaches it into a direct call of the native it
// served, so each wrapper is a function of its own that no caller may inline (noinline, and no
// link-time optimisation of the plug-in): its one call of the hook carries its one hash whatever
// code calls it, and two wrappers' calls can never be merged into one instruction.
#include "host/natives.h"

#include "host/native_call.h"
#include "shell/build_variant.h"

using native_call::AsBool;
using native_call::AsFloat;
using native_call::AsInt;
using native_call::AsUnsigned;
using native_call::ByHash;

// With no arguments the record goes out with a count of 0 and every slot zero, so an answer the
// host never wrote would read as 0.
[[gnu::noinline]] std::int32_t GetPlayerIndex() {
  return AsInt(ByHash<0x1CC648EA>());
}
// Argument and result share slot 0: the index goes out in it and the answer is read from it, so a
// host that wrote nothing would hand the index back.
[[gnu::noinline]] std::int32_t GetPlayerId(std::int32_t playerIndex) {
  return AsInt(ByHash<0x8035E327>(playerIndex));
}
// The answer comes through the address in slot 1, so slot 0 is dropped. Nothing here sets or
// checks `character`; a caller that must notice an unwritten answer has to initialise it first.
[[gnu::noinline]] void GetPlayerCharacter(std::int32_t playerId, Handle* character) {
  ByHash<0x6B86410E>(playerId, character);
}
// AsBool looks at the low byte of the slot alone, so 0x00000100 reads as false and 0x00000001 as
// true.
[[gnu::noinline]] bool IsCharacterInAnyVehicle(Handle character) {
  return AsBool(ByHash<0x74C3E7A5>(character));
}
[[gnu::noinline]] void GetCharacterVehicle(Handle character, Handle* vehicle) {
  ByHash<0x73EA87E1>(character, vehicle);
}
[[gnu::noinline]] void GetVehicleDriver(Handle vehicle, Handle* driver) {
  ByHash<0xA73CE2DA>(vehicle, driver);
}
[[gnu::noinline]] bool DoesVehicleExist(Handle vehicle) {
  return AsBool(ByHash<0x8737CC23>(vehicle));
}
[[gnu::noinline]] void GetVehicleSpeed(Handle vehicle, float* speed) {
  ByHash<0xF2A1769D>(vehicle, speed);
}
[[gnu::noinline]] void GetVehicleModel(Handle vehicle, ModelHash* model) {
  ByHash<0xBFD2172A>(vehicle, model);
}
// The three addresses travel separately in slots 1 to 3, so the floats need not lie next to each
// other in memory.
[[gnu::noinline]] void GetVehicleCoordinates(Handle vehicle, float* x, float* y, float* z) {
  ByHash<0x6D72044F>(vehicle, x, y, z);
}
// Keeps the low byte as a number where AsBool would fold it: a slot of 0x00000102 comes back as 2,
// which a test for exactly 1 tells apart from on.
[[gnu::noinline]] std::uint8_t IsVehicleExtraOn(Handle vehicle, std::int32_t extra) {
  return static_cast<std::uint8_t>(ByHash<0x042098B5>(vehicle, extra) & 0xFFu);
}
[[gnu::noinline]] bool IsVehicleBoostBlocked(Handle vehicle) {
  return AsBool(ByHash<0xE6A991DF>(vehicle));
}
[[gnu::noinline]] bool IsVehicleBoostReady(Handle vehicle) {
  return AsBool(ByHash<0x10089F8E>(vehicle));
}
// Takes 12 of the record's 16 slots, in parameter order. The force and the offset are all plain
// floats, so the compiler would not notice two of them exchanged.
[[gnu::noinline]] void ApplyForceToVehicle(Handle vehicle, std::int32_t forceType, float x, float y,
                                           float z, float offsetX, float offsetY, float offsetZ,
                                           std::int32_t component, std::int32_t isLocal,
                                           std::int32_t ignoreUpVector, std::int32_t isForce) {
  ByHash<0x3343A65B>(vehicle, forceType, x, y, z, offsetX, offsetY, offsetZ, component, isLocal,
                     ignoreUpVector, isForce);
}

// Takes a model hash, not a vehicle handle. Both are 32-bit integers that convert silently, so
// passing a handle compiles; the hash comes from GetVehicleModel or GetModelHashFromName.
[[gnu::noinline]] bool IsModelClassA(ModelHash model) {
  return AsBool(ByHash<0x10F6085C>(model));
}
[[gnu::noinline]] bool IsModelClassB(ModelHash model) {
  return AsBool(ByHash<0x8AF7F568>(model));
}
[[gnu::noinline]] bool IsModelClassC(ModelHash model) {
  return AsBool(ByHash<0x7E702CDD>(model));
}
// Vectors the host leaves in the record reach their destinations through CopyBackVectors, which
// ByHash runs before returning: with a count of 2, entry 1 is copied first, then entry 0.
[[gnu::noinline]] void GetModelDimensions(ModelHash model, Vector3* minimum, Vector3* maximum) {
  ByHash<0x91ABB8E0>(model, minimum, maximum);
}
[[gnu::noinline]] ModelHash GetModelHashFromName(const char* name) {
  return AsUnsigned(ByHash<0x98EFF6F1>(name));
}

[[gnu::noinline]] std::int32_t GetCurrentEpisode() {
  return AsInt(ByHash<0x0ECE0B08>());
}
// Compares the whole 32-bit answer with 0 instead of using AsBool, because it is a count: 256 has
// a low byte of 0 and would read as not running.
[[gnu::noinline]] bool IsScriptRunning(const char* scriptName) {
  return AsUnsigned(ByHash<0xB5A5F10C>(scriptName)) != 0;
}
// ToSlot has a branch of its own for bool and sends 1 or 0; its integer branch accepts 4-byte
// types only and would not compile for this argument.
[[gnu::noinline]] void SetHostSwitch(bool on) {
  ByHash<0x063C4508>(on);
}
[[gnu::noinline]] bool IsControlPressed(std::int32_t pad, std::int32_t control) {
  return AsBool(ByHash<0x517A4384>(pad, control));
}
// A negative value goes out as its 32-bit pattern, -1 as 0xFFFFFFFF, without sign extension where
// slots are 64 bits wide.
[[gnu::noinline]] void ResetTimer(std::int32_t value) {
  ByHash<0x35785333>(value);
}
[[gnu::noinline]] std::uint32_t ReadTimer() {
  return AsUnsigned(ByHash<0x45C8C188>());
}
[[gnu::noinline]] void ShowMessage(const char* textEntry, const char* text,
                                   std::int32_t milliseconds, std::int32_t flag) {
  ByHash<0x40D7612D>(textEntry, text, milliseconds, flag);
}

// The handle returned is what StopEffect takes, and nothing here keeps a copy, so a caller that
// loses it cannot stop the effect through these wrappers.
[[gnu::noinline]] Handle StartEffectOnVehicle(const char* effectName, Handle vehicle, float x,
                                              float y, float z, float rx, float ry, float rz,
                                              float scale) {
  return AsInt(ByHash<0x7475356F>(effectName, vehicle, x, y, z, rx, ry, rz, scale));
}
// Same nine arguments as StartEffectOnVehicle, but slot 0 is dropped, so the caller gets no handle
// to pass to StopEffect.
[[gnu::noinline]] void TriggerEffectOnVehicle(const char* effectName, Handle vehicle, float x,
                                              float y, float z, float rx, float ry, float rz,
                                              float scale) {
  ByHash<0x6337D904>(effectName, vehicle, x, y, z, rx, ry, rz, scale);
}
[[gnu::noinline]] void StopEffect(Handle effect) {
  ByHash<0x53C54911>(effect);
}

[[gnu::noinline]] void GetGameCamera(Handle* camera) {
  ByHash<0xEF15C9C4>(camera);
}
[[gnu::noinline]] bool IsCameraActive(Handle camera) {
  return AsBool(ByHash<0x1EF89DC0>(camera));
}
[[gnu::noinline]] void GetCameraPosition(Handle camera, float* x, float* y, float* z) {
  ByHash<0x66B9A87E>(camera, x, y, z);
}
[[gnu::noinline]] void GetDistanceBetweenPoints(float x1, float y1, float z1, float x2, float y2,
                                                float z2, float* distance) {
  ByHash<0x9032AA79>(x1, y1, z1, x2, y2, z2, distance);
}
// The parameter types choose the slot form: a caller's 1 for `strength` becomes 1.0f and travels
// as 0x3F800000, while a 1 for `axis` travels as 1.
[[gnu::noinline]] void ShakeCamera(Handle camera, std::int32_t axis, std::int32_t mode,
                                   std::int32_t duration, float frequency, float strength,
                                   float range) {
  ByHash<0xC7CEC33F>(camera, axis, mode, duration, frequency, strength, range);
}

[[gnu::noinline]] Handle LoadTextureDictionary(const char* path) {
  return AsInt(ByHash<0x53AC9059>(path));
}
[[gnu::noinline]] Handle GetTextureFromDictionary(Handle dictionary, const char* textureName) {
  return AsInt(ByHash<0x6DC9C895>(dictionary, textureName));
}
[[gnu::noinline]] void ReleaseTexture(Handle texture) {
  ByHash<0xDB7643AC>(texture);
}
[[gnu::noinline]] void RemoveTextureDictionary(Handle dictionary) {
  ByHash<0x87A1CC5B>(dictionary);
}
[[gnu::noinline]] bool IsWidescreen() {
  return AsBool(ByHash<0x1C340359>());
}
// The float travels as its bits both ways: -2.5f goes out as 0xC0200000, and an answer of
// 0x40200000 is turned back into 2.5f by AsFloat.
[[gnu::noinline]] float AbsoluteValue(float value) {
  return AsFloat(ByHash<0xAF6F6E0B>(value));
}
[[gnu::noinline]] void DrawSprite(Handle texture, float x, float y, float width, float height,
                                  float rotation, std::int32_t red, std::int32_t green,
                                  std::int32_t blue, std::int32_t alpha) {
  ByHash<0x1FEC16B0>(texture, x, y, width, height, rotation, red, green, blue, alpha);
}
[[gnu::noinline]] void DrawRect(float x, float y, float width, float height, std::int32_t red,
                                std::int32_t green, std::int32_t blue, std::int32_t alpha) {
  ByHash<0xDD2BFC77>(x, y, width, height, red, green, blue, alpha);
}
#if !NITRO_LEGACY_BUILD
// Fills 14 of the 16 slots and calls the entry through a pointer, so the hash can be an ordinary
// argument here. When the hook has no entry, nothing is drawn and the caller is not told. The
// header declares this function in both builds, so a call from the legacy build compiles but fails
// to link.
[[gnu::noinline]] void DrawSpriteUV(Handle texture, float x, float y, float width, float height,
                                    float left, float top, float right, float bottom,
                                    float rotation, std::int32_t red, std::int32_t green,
                                    std::int32_t blue, std::int32_t alpha) {
  native_call::ByAlternateHash(0x2D1D17C9, texture, x, y, width, height, left, top, right, bottom,
                               rotation, red, green, blue, alpha);
}
#endif
[[gnu::noinline]] void SetTextScale(float width, float height) {
  ByHash<0xB6E15B23>(width, height);
}
[[gnu::noinline]] void DisplayTextWithString(float x, float y, const char* textEntry,
                                             const char* text) {
  ByHash<0x247F4D85>(x, y, textEntry, text);
}

[[gnu::noinline]] bool RequestAudioBank(const char* bankName) {
  return AsBool(ByHash<0x916E37CA>(bankName));
}
[[gnu::noinline]] void ReleaseAudioBank() {
  ByHash<0x4E92CC7A>();
}
// The id is the caller's to keep: playing, stopping and releasing each need it passed back in.
[[gnu::noinline]] std::int32_t GetSoundId() {
  return AsInt(ByHash<0x6AE0AD56>());
}
[[gnu::noinline]] void PlaySoundFromVehicle(std::int32_t soundId, const char* soundName,
                                            Handle vehicle) {
  ByHash<0x8A5F9685>(soundId, soundName, vehicle);
}
[[gnu::noinline]] void StopSound(std::int32_t soundId) {
  ByHash<0xCD7F4030>(soundId);
}
[[gnu::noinline]] void ReleaseSoundId(std::int32_t soundId) {
  ByHash<0x9C080899>(soundId);
}
