// The platform's table of natives.
#include "simhost/native_catalogue.h"

#include <algorithm>
#include <array>

namespace sim {
namespace {

using R = NativeResult;

// The position of a letter is the slot number: "iFFF" of GetVehicleCoordinates is the vehicle by
// value in slot 0 and three addresses to write to in slots 1 to 3. IsScriptRunning is a Count
// because a number such as 256 has a low byte of 0 and would read as false if only that byte
// counted. The array takes its length from the rows, so adding or removing one needs no other
// change here.
constexpr std::array kNatives = std::to_array<NativeSignature>({
    {0x1CC648EA, "GetPlayerIndex", "", R::Int},
    {0x8035E327, "GetPlayerId", "i", R::Int},
    {0x6B86410E, "GetPlayerCharacter", "iI", R::None},
    {0x74C3E7A5, "IsCharacterInAnyVehicle", "i", R::Bool},
    {0x73EA87E1, "GetCharacterVehicle", "iI", R::None},
    {0xA73CE2DA, "GetVehicleDriver", "iI", R::None},
    {0x8737CC23, "DoesVehicleExist", "i", R::Bool},
    {0xF2A1769D, "GetVehicleSpeed", "iF", R::None},
    {0xBFD2172A, "GetVehicleModel", "iI", R::None},
    {0x6D72044F, "GetVehicleCoordinates", "iFFF", R::None},
    {0x042098B5, "IsVehicleExtraOn", "ii", R::Bool},
    {0xE6A991DF, "IsVehicleBoostBlocked", "i", R::Bool},
    {0x10089F8E, "IsVehicleBoostReady", "i", R::Bool},
    {0x3343A65B, "ApplyForceToVehicle", "iiffffffiiii", R::None},
    {0x10F6085C, "IsModelClassA", "i", R::Bool},
    {0x8AF7F568, "IsModelClassB", "i", R::Bool},
    {0x7E702CDD, "IsModelClassC", "i", R::Bool},
    {0x91ABB8E0, "GetModelDimensions", "iVV", R::None},
    {0x98EFF6F1, "GetModelHashFromName", "s", R::Int},
    {0x0ECE0B08, "GetCurrentEpisode", "", R::Int},
    {0xB5A5F10C, "IsScriptRunning", "s", R::Count},
    {0x063C4508, "SetHostSwitch", "i", R::None},
    {0x517A4384, "IsControlPressed", "ii", R::Bool},
    {0x35785333, "ResetTimer", "i", R::None},
    {0x45C8C188, "ReadTimer", "", R::Int},
    {0x40D7612D, "ShowMessage", "ssii", R::None},
    {0x7475356F, "StartEffectOnVehicle", "sifffffff", R::Int},
    {0x6337D904, "TriggerEffectOnVehicle", "sifffffff", R::None},
    {0x53C54911, "StopEffect", "i", R::None},
    {0xEF15C9C4, "GetGameCamera", "I", R::None},
    {0x1EF89DC0, "IsCameraActive", "i", R::Bool},
    {0x66B9A87E, "GetCameraPosition", "iFFF", R::None},
    {0x9032AA79, "GetDistanceBetweenPoints", "ffffffF", R::None},
    {0xC7CEC33F, "ShakeCamera", "iiiifff", R::None},
    {0x53AC9059, "LoadTextureDictionary", "s", R::Int},
    {0x6DC9C895, "GetTextureFromDictionary", "is", R::Int},
    {0xDB7643AC, "ReleaseTexture", "i", R::None},
    {0x87A1CC5B, "RemoveTextureDictionary", "i", R::None},
    {0x1C340359, "IsWidescreen", "", R::Bool},
    {0xAF6F6E0B, "AbsoluteValue", "f", R::Float},
    {0x1FEC16B0, "DrawSprite", "ifffffiiii", R::None},
    {0xDD2BFC77, "DrawRect", "ffffiiii", R::None},
    {0xB6E15B23, "SetTextScale", "ff", R::None},
    {0x247F4D85, "DisplayTextWithString", "ffss", R::None},
    {0x916E37CA, "RequestAudioBank", "s", R::Bool},
    {0x4E92CC7A, "ReleaseAudioBank", "", R::None},
    {0x6AE0AD56, "GetSoundId", "", R::Int},
    {0x8A5F9685, "PlaySoundFromVehicle", "isi", R::None},
    {0xCD7F4030, "StopSound", "i", R::None},
    {0x9C080899, "ReleaseSoundId", "i", R::None},
});

// Kept apart from kNatives, so FindNative answers nullptr for this hash and NativeCatalogue does
// not list it; DrawSpriteUVSignature is the way to reach it.
constexpr NativeSignature kDrawSpriteUV{kDrawSpriteUVAlternateHash, "DrawSpriteUV",
                                        "ifffffffffiiii", R::None};

constexpr bool WellFormed(const NativeSignature& native) {
  return native.arguments.find_first_not_of(kSlotKinds) == std::string_view::npos;
}
// A mistyped letter stops the build instead of surfacing when a call is decoded. The separate
// signature is named on its own because all_of walks only the array.
static_assert(std::all_of(kNatives.begin(), kNatives.end(), WellFormed) &&
                  WellFormed(kDrawSpriteUV),
              "every slot kind is one the platform knows");

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const NativeSignature> NativeCatalogue() {
  return kNatives;
}

const NativeSignature& DrawSpriteUVSignature() {
  return kDrawSpriteUV;
}

const NativeSignature* FindNative(std::uint32_t hash) {
  // The rows are not sorted by hash, so the search goes from the top and the first match wins; a
  // second row with the same hash would never be found.
  auto found = std::find_if(kNatives.begin(), kNatives.end(),
                            [hash](const NativeSignature& native) { return native.hash == hash; });
  // The end iterator must not be dereferenced, hence the test first. A found row is returned as a
  // pointer into the table, which the caller does not own.
  return found == kNatives.end() ? nullptr : &*found;
}

}  // namespace sim
