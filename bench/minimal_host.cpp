// The minimal host's answers and the replay of recorded calls.
#include "bench/minimal_host.h"

#include <bit>
#include <cmath>

#include "host/native_call.h"
#include "host/windows_api.h"
#include "simhost/native_catalogue.h"

namespace bench {
namespace {

// The character and the other driver need different handles: answers.driving reaches the plug-in
// only as which of the two GetVehicleDriver writes.
constexpr std::int32_t kCharacter = 0x1001;
constexpr std::int32_t kOtherDriver = 0x1002;
constexpr std::int32_t kCamera = 0x3001;
constexpr std::int32_t kDictionary = 0x4001;
constexpr std::int32_t kTexture = 0x4002;
constexpr std::int32_t kSoundId = 0x6001;
constexpr float kCameraDistance = 5.0f;  // close enough to shake
// The bounding-box fallback places its emitters from the minimum y: -2.5 + 0.2 gives y = -2.3.
constexpr Vector3 kBoxMinimum = {-1.0f, -2.5f, -0.7f};
constexpr Vector3 kBoxMaximum = {1.0f, 2.5f, 0.9f};
constexpr std::uint32_t kDrawSpriteUVAlternateHash = 0x2D1D17C9;

// The alternate native is a plain function pointer without a this, so its entry finds the host
// here. AlternateNative sets it before handing the entry out.
MinimalHost* activeHost = nullptr;

// The slot holds an address, and the type of the value decides how many bytes are written there,
// so it must match what the caller's pointer points to.
template <typename T>
void Out(NativeContext* context, std::size_t slot, T value) {
  *reinterpret_cast<T*>(context->args[slot]) = value;
}

// Nothing reaches the caller yet: the value waits in the context beside its destination until
// native_call::CopyBackVectors runs. Each call takes the next index, so GetModelDimensions can
// return two vectors.
void OutVector(NativeContext* context, std::size_t slot, Vector3 value) {
  const std::uint32_t index = context->vectorCount++;
  context->vectorData[index] = {value.x, value.y, value.z, 0};
  context->vectorDest[index] = reinterpret_cast<Vector3*>(context->args[slot]);
}

// Slots carry a float as its bit pattern, so 1.0f travels as 0x3F800000, not as 1.
NativeSlot Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

float FloatAt(const NativeContext* context, std::size_t slot) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(context->args[slot]));
}

}  // namespace

// Works on a copy of the record, so redirecting its pointers leaves the live call's own untouched.
// A native without a signature keeps its arguments as they came.
void MinimalHost::Record(RecordedCall::Kind kind, std::uint32_t hash, const NativeContext& record) {
  RecordedCall call{kind, hash, record, 0, nullptr, nullptr, 0};
  // Out-parameters of the plug-in point into its stack; a replay writes to scratch instead.
  const sim::NativeSignature* signature =
      kind == RecordedCall::Kind::Native ? sim::FindNative(hash) : &sim::DrawSpriteUVSignature();
  for (std::size_t slot = 0; signature && slot < signature->arguments.size(); ++slot) {
    if (sim::IsOutSlot(signature->arguments[slot])) {
      // One scratch entry per slot keeps several out-parameters of one call apart. The addresses
      // lie inside this host, so a recorded call can be replayed only while the host exists.
      call.record.args[slot] = reinterpret_cast<NativeSlot>(&scratch_[slot]);
    }
  }
  calls_.push_back(call);
}

void MinimalHost::Invoke(NativeContext* context, std::uint32_t hash, const void*) {
  // Recorded before answering, because the answer may overwrite args[0], which is also the first
  // argument.
  if (recording_) Record(RecordedCall::Kind::Native, hash, *context);
  Answer(context, hash);
}

// Results go back in two ways: a return value replaces args[0], while an out-parameter is written
// through the address in its slot and leaves args[0] as it was.
void MinimalHost::Answer(NativeContext* context, std::uint32_t hash) {
  NativeSlot& result = context->args[0];
  switch (hash) {
    case 0x1CC648EA:  // GetPlayerIndex
      result = 0;
      return;
    case 0x6B86410E:  // GetPlayerCharacter
      return Out(context, 1, kCharacter);
    case 0x74C3E7A5:  // IsCharacterInAnyVehicle
      result = answers.inVehicle;
      return;
    case 0x73EA87E1:  // GetCharacterVehicle
      return Out(context, 1, answers.inVehicle ? kPlayerVehicle : 0);
    case 0xA73CE2DA:  // GetVehicleDriver
      return Out(context, 1, answers.driving ? kCharacter : kOtherDriver);
    case 0x8737CC23:  // DoesVehicleExist
    case 0x10089F8E:  // IsVehicleBoostReady
    case 0x1EF89DC0:  // IsCameraActive
    case 0x916E37CA:  // RequestAudioBank
      result = 1;
      return;
    case 0xF2A1769D:  // GetVehicleSpeed
      return Out(context, 1, answers.speed);
    case 0xBFD2172A:  // GetVehicleModel
      return Out(context, 1, answers.model);
    case 0x6D72044F:  // GetVehicleCoordinates
      Out(context, 1, 0.0f);
      Out(context, 2, 0.0f);
      return Out(context, 3, 0.0f);
    case 0x042098B5:  // IsVehicleExtraOn
    case 0xE6A991DF:  // IsVehicleBoostBlocked
    case 0x10F6085C:  // IsModelClassA
    case 0x8AF7F568:  // IsModelClassB
    case 0x7E702CDD:  // IsModelClassC
    case 0xB5A5F10C:  // IsScriptRunning
    case 0x45C8C188:  // ReadTimer
    case 0x1C340359:  // IsWidescreen
      result = 0;
      return;
    case 0x91ABB8E0:  // GetModelDimensions
      OutVector(context, 1, kBoxMinimum);
      return OutVector(context, 2, kBoxMaximum);
    case 0x98EFF6F1:  // GetModelHashFromName: every name is the custom-slot model
      result = kCustomSlotModel;
      return;
    case 0x0ECE0B08:  // GetCurrentEpisode
      result = static_cast<std::uint32_t>(answers.episode);
      return;
    case 0x517A4384:  // IsControlPressed
      result = answers.boostHeld;
      return;
    case 0x7475356F:  // StartEffectOnVehicle
      // Counts up from 1, since the handle banks take 0 for an empty slot and would never stop
      // such an effect.
      result = static_cast<std::uint32_t>(nextEffect_++);
      return;
    case 0xEF15C9C4:  // GetGameCamera
      return Out(context, 0, kCamera);
    case 0x66B9A87E:  // GetCameraPosition
      Out(context, 1, 0.0f);
      // Five units behind the vehicle, which stands at the origin, so position and reported
      // distance agree.
      Out(context, 2, -kCameraDistance);
      return Out(context, 3, 0.0f);
    case 0x9032AA79:  // GetDistanceBetweenPoints
      // Slot 6 follows the three coordinates of each of the two points.
      return Out(context, 6, kCameraDistance);
    case 0x53AC9059:  // LoadTextureDictionary
      result = kDictionary;
      return;
    case 0x6DC9C895:  // GetTextureFromDictionary
      result = kTexture;
      return;
    case 0xAF6F6E0B:  // AbsoluteValue
      // The argument is read before the result replaces it in the same slot.
      result = Bits(std::fabs(FloatAt(context, 0)));
      return;
    case 0x6AE0AD56:  // GetSoundId
      result = kSoundId;
      return;
    default:  // the id of GetPlayerId, and natives with no answer
      return;
  }
}

void MinimalHost::DrawSpriteUVEntry(NativeContext* context) {
  if (activeHost->recording_) {
    activeHost->Record(RecordedCall::Kind::AlternateNative, kDrawSpriteUVAlternateHash, *context);
  }
}

NativeHandler MinimalHost::AlternateNative(std::uint32_t) {
  activeHost = this;
  return &DrawSpriteUVEntry;
}

std::int16_t MinimalHost::KeyState(std::int32_t virtualKey) {
  if (recording_)
    calls_.push_back({RecordedCall::Kind::Key, 0, {}, virtualKey, nullptr, nullptr, 0});
  return 0;
}

std::int32_t MinimalHost::PlaySound(const char* sound, void* module, std::uint32_t flags) {
  // Keeps the pointer, not the text, so the sound's name must still exist when the call is
  // replayed.
  if (recording_) calls_.push_back({RecordedCall::Kind::Sound, 0, {}, 0, sound, module, flags});
  return 1;
}

// Builds a fresh context for each call, because an answer changes the one it is given; the
// recorded arguments stay intact for the next round.
void MinimalHost::Replay(const std::vector<RecordedCall>& calls) {
  for (const RecordedCall& call : calls) {
    if (call.kind == RecordedCall::Kind::Key) {
      GetAsyncKeyState(call.key);
      continue;
    }
    if (call.kind == RecordedCall::Kind::Sound) {
      PlaySoundA(call.sound, call.soundModule, call.soundFlags);
      continue;
    }
    NativeContext context;
    native_call::Prepare(context, call.record.argCount);
    for (std::uint32_t slot = 0; slot < call.record.argCount; ++slot) {
      context.args[slot] = call.record.args[slot];
    }
    if (call.kind == RecordedCall::Kind::Native) {
      NativeInvoke::SpeedyInvoke(&context, call.hash);
    } else if (NativeHandler handler = Game::GetNativeAddressFromAlternateHash(call.hash)) {
      handler(&context);
    }
    native_call::CopyBackVectors(context);
  }
}

}  // namespace bench
