// The host's table of natives.
#include "simhost/native_catalogue.h"

#include <algorithm>
#include <array>

namespace sim {
namespace {

constexpr std::array kNatives = std::to_array<NativeSignature>({
    {0x1CC648EA, "GetPlayerIndex", "", 'i'},
    {0x8035E327, "GetPlayerId", "i", 'i'},
    {0x6B86410E, "GetPlayerCharacter", "iI", '-'},
    {0x74C3E7A5, "IsCharacterInAnyVehicle", "i", 'b'},
    {0x73EA87E1, "GetCharacterVehicle", "iI", '-'},
    {0xA73CE2DA, "GetVehicleDriver", "iI", '-'},
    {0x8737CC23, "DoesVehicleExist", "i", 'b'},
    {0xF2A1769D, "GetVehicleSpeed", "iF", '-'},
    {0xBFD2172A, "GetVehicleModel", "iU", '-'},
    {0x6D72044F, "GetVehicleCoordinates", "iFFF", '-'},
    {0x042098B5, "IsVehicleExtraOn", "ii", 'i'},
    {0xE6A991DF, "IsVehicleBoostBlocked", "i", 'b'},
    {0x10089F8E, "IsVehicleBoostReady", "i", 'b'},
    {0x3343A65B, "ApplyForceToVehicle", "iiffffffiiii", '-'},
    {0x10F6085C, "IsModelClassA", "u", 'b'},
    {0x8AF7F568, "IsModelClassB", "u", 'b'},
    {0x7E702CDD, "IsModelClassC", "u", 'b'},
    {0x91ABB8E0, "GetModelDimensions", "uVV", '-'},
    {0x98EFF6F1, "GetModelHashFromName", "s", 'u'},
    {0x0ECE0B08, "GetCurrentEpisode", "", 'i'},
    {0xB5A5F10C, "IsScriptRunning", "s", 'b'},
    {0x063C4508, "SetHostSwitch", "b", '-'},
    {0x517A4384, "IsControlPressed", "ii", 'b'},
    {0x35785333, "ResetTimer", "i", '-'},
    {0x45C8C188, "ReadTimer", "", 'u'},
    {0x40D7612D, "ShowMessage", "ssii", '-'},
    {0x7475356F, "StartEffectOnVehicle", "sifffffff", 'i'},
    {0x6337D904, "TriggerEffectOnVehicle", "sifffffff", '-'},
    {0x53C54911, "StopEffect", "i", '-'},
    {0xEF15C9C4, "GetGameCamera", "I", '-'},
    {0x1EF89DC0, "IsCameraActive", "i", 'b'},
    {0x66B9A87E, "GetCameraPosition", "iV", '-'},
    {0x9032AA79, "GetDistanceBetweenPoints", "ffffffF", '-'},
    {0xC7CEC33F, "ShakeCamera", "iiiifff", '-'},
    {0x53AC9059, "LoadTextureDictionary", "s", 'i'},
    {0x6DC9C895, "GetTextureFromDictionary", "is", 'i'},
    {0xDB7643AC, "ReleaseTexture", "i", '-'},
    {0x87A1CC5B, "RemoveTextureDictionary", "i", '-'},
    {0x1C340359, "IsWidescreen", "", 'b'},
    {0xAF6F6E0B, "AbsoluteValue", "f", 'f'},
    {0xB44677C5, "EvaluateFloat", "f", 'f'},
    {0x1FEC16B0, "DrawSprite", "ifffffiiii", '-'},
    {0xDD2BFC77, "DrawRect", "ffffiiii", '-'},
    {0xB6E15B23, "SetTextScale", "ff", '-'},
    {0x247F4D85, "DisplayTextWithString", "ffss", '-'},
    {0x916E37CA, "RequestAudioBank", "s", 'b'},
    {0x4E92CC7A, "ReleaseAudioBank", "", '-'},
    {0x6AE0AD56, "GetSoundId", "", 'i'},
    {0x8A5F9685, "PlaySoundFromVehicle", "isi", '-'},
    {0xCD7F4030, "StopSound", "i", '-'},
    {0x9C080899, "ReleaseSoundId", "i", '-'},
});

constexpr NativeSignature kDrawSpriteUV{kDrawSpriteUVAlternateHash, "DrawSpriteUV",
                                        "ifffffffffiiii", '-'};

}  // namespace

std::span<const NativeSignature> NativeCatalogue() {
  return kNatives;
}

const NativeSignature& DrawSpriteUVSignature() {
  return kDrawSpriteUV;
}

const NativeSignature* FindNative(std::uint32_t hash) {
  auto found = std::find_if(kNatives.begin(), kNatives.end(),
                            [hash](const NativeSignature& native) { return native.hash == hash; });
  return found == kNatives.end() ? nullptr : &*found;
}

}  // namespace sim
