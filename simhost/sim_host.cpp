// The simulated host: loading, frames, and the answer to every native.
#include "simhost/sim_host.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "simhost/native_catalogue.h"
#include "simhost/script_hook_driver.h"

namespace sim {
namespace {

// Lets the static DrawSpriteUVEntry, which receives nothing but a context, reach the host. The
// constructor sets it and the destructor clears it, so it is valid exactly while a host lives.
SimHost* activeHost = nullptr;

constexpr std::int32_t kBoostPad = 0;
constexpr std::int32_t kBoostControl = 51;
constexpr std::uint32_t kAsyncFlag = 0x1;
constexpr std::uint32_t kLoopFlag = 0x8;
#if defined(_WIN32)
constexpr const char* kLibrarySuffix = SIM_PLUGIN_SUFFIX;  // the name the game's loader wants
#else
constexpr const char* kLibrarySuffix = ".so";
#endif

// Copies the text, so a trace entry outlives the plug-in's buffer. A null pointer becomes an empty
// variant, which keeps it apart from an empty string.
TraceValue TextValue(const char* text) {
  return text ? TraceValue(std::string(text)) : TraceValue(std::monostate{});
}

}  // namespace

std::string_view BuildName(Build build) {
  return build == Build::Nitro ? "nitro" : "boostlegacy";
}

// SIM_PLUGIN_DIR, when set, replaces the folder compiled in. With it set to /tmp/x, the Nitro
// build on Linux gives /tmp/x/nitro.so.
std::string PluginPath(Build build) {
  const char* folder = std::getenv("SIM_PLUGIN_DIR");
  return std::string(folder ? folder : SIM_DEFAULT_PLUGIN_DIR) + "/" +
         std::string(BuildName(build)) + kLibrarySuffix;
}

// One native call as the host sees it: the record, the platform's signature it is decoded and
// answered by, and the entry of the trace that it fills, when the host records calls.
class SimHost::NativeCall {
 public:
  // The arguments are decoded here, before the native is answered, because Return overwrites slot
  // 0 and with it the first argument. When nothing is recorded the record stays empty, so Note and
  // Return must not touch it.
  NativeCall(NativeContext* context, const NativeSignature& signature, bool recorded)
      : context_(context), signature_(signature), recorded_(recorded) {
    if (!recorded_) return;
    record_.name = std::string(signature.name);
    record_.hash = signature.hash;
    for (std::size_t index = 0; index < signature.arguments.size(); ++index) {
      record_.arguments.push_back(Decode(index));
    }
  }

  std::uint32_t Hash() const { return signature_.hash; }
  std::int32_t Int(std::size_t index) const {
    return static_cast<std::int32_t>(context_->args[index]);
  }
  std::uint32_t Unsigned(std::size_t index) const {
    return static_cast<std::uint32_t>(context_->args[index]);
  }
  // An int slot the host reads as a model hash; the trace shows it as one.
  std::uint32_t ModelHash(std::size_t index) {
    // Decode stored this slot as a signed int. Writing the unsigned value over it keeps a hash
    // with its top bit set from showing as negative: 0x80000000 is recorded as 2147483648, not
    // -2147483648.
    Note(index, Unsigned(index));
    return Unsigned(index);
  }
  // The slot carries the float's bit pattern, not its numeric value: 0x3F800000 reads as 1.0.
  float Float(std::size_t index) const { return std::bit_cast<float>(Unsigned(index)); }
  // A null pointer reads as empty text here, so Answer needs no null checks; the trace still tells
  // the two apart through TextValue.
  std::string Text(std::size_t index) const {
    const char* text = reinterpret_cast<const char*>(context_->args[index]);
    return text ? text : "";
  }

  // Signed and unsigned results share the kind 'I', since both are 32-bit integers behind a
  // pointer; the value's type only decides how the trace shows it.
  void OutInt(std::size_t index, std::int32_t value) { Out(index, 'I', value); }
  void OutUnsigned(std::size_t index, std::uint32_t value) { Out(index, 'I', value); }
  void OutFloat(std::size_t index, float value) { Out(index, 'F', value); }
  // Out-vectors are left in the record; the caller copies them to their destinations.
  void OutVector(std::size_t index, Vec3 value) {
    RequireSlot(index, 'V');
    // WellFormed has made sure that the count starts at 0, so the out-vectors take consecutive
    // entries in call order: GetModelDimensions puts the minimum in entry 0 and the maximum in
    // entry 1, and leaves the count at 2.
    const std::uint32_t slot = context_->vectorCount++;
    context_->vectorData[slot] = NativeVector{value.x, value.y, value.z, 0};
    context_->vectorDest[slot] = reinterpret_cast<Vector3*>(context_->args[index]);
    Note(index, value);
  }

  // The answer goes into slot 0 as the platform gives this native's result: a boolean as the
  // low byte alone, so the rest of the slot still holds the first argument's bits.
  template <typename T>
  void Return(T value) {
    // The result shares its slot with argument 0, so whatever Answer needs from that argument must
    // be read before this runs. Calls such as Return(call.Int(0)) are fine, since the argument is
    // evaluated first.
    NativeSlot& slot = context_->resultPtr[0];
    const std::uint32_t bits = Bits(value);
    switch (signature_.result) {
      case NativeResult::Bool:
        // With 0x1234 left from the first argument, true gives 0x1201 and false gives 0x1200. A
        // plug-in that tests the whole slot instead of its low byte would therefore take that
        // false for true.
        slot = (slot & ~NativeSlot{0xFF}) | (bits & 0xFFu);
        break;
      case NativeResult::Int:
      case NativeResult::Float:
      case NativeResult::Count:
        slot = bits;
        break;
      case NativeResult::None:
        // Reached when Answer returns a value for a native whose signature declares no result, so
        // a disagreement between the switch and the catalogue stops the run at once.
        throw std::logic_error(std::string(signature_.name) + " has no result to answer");
    }
    // The trace keeps the typed value rather than the slot, so a boolean shows as true or false
    // without the leftover argument bits.
    if (recorded_) record_.answer = value;
  }

  // Moves the record out, so it must be the last use of the object, after the answer and the
  // out-parameters have been noted.
  TraceCall TakeRecord() { return std::move(record_); }

 private:
  template <typename T>
  void Note(std::size_t index, T value) {
    // Replaces what Decode stored for the slot; for an out-parameter that was an empty value. The
    // index needs no check when recording, as the constructor added one entry per argument of the
    // signature.
    if (recorded_) record_.arguments[index] = value;
  }

  template <typename T>
  static std::uint32_t Bits(T value) {
    // A float keeps its bit pattern: 1.5 becomes 0x3FC00000, where a numeric conversion would
    // leave 1.
    if constexpr (std::is_same_v<T, float>) {
      return std::bit_cast<std::uint32_t>(value);
    } else {
      return static_cast<std::uint32_t>(value);
    }
  }

  void RequireSlot(std::size_t index, char kind) const {
    // The index is tested first, so the signature is never read past its end.
    if (index >= signature_.arguments.size() || signature_.arguments[index] != kind) {
      throw std::logic_error(std::string(signature_.name) +
                             ": the host writes a slot of another kind");
    }
  }

  template <typename T>
  void Out(std::size_t index, char kind, T value) {
    // Must come before the write: the slot is about to be used as a pointer, and an argument of
    // another kind would send the value to an arbitrary address.
    RequireSlot(index, kind);
    *reinterpret_cast<T*>(context_->args[index]) = value;
    Note(index, value);
  }

  TraceValue Decode(std::size_t index) const {
    switch (signature_.arguments[index]) {
      case 'i':
        return Int(index);
      case 'f':
        return Float(index);
      case 's':
        return TextValue(reinterpret_cast<const char*>(context_->args[index]));
      default:  // out-parameters are recorded with what the host writes into them
        return std::monostate{};
    }
  }

  NativeContext* context_;
  // Held by reference, so the signature has to outlive the call object.
  const NativeSignature& signature_;
  bool recorded_;
  TraceCall record_;
};

SimHost::SimHost() {
  // Throws before anything is changed, so a refused second host leaves the first one registered;
  // its destructor does not run either, since construction never finished.
  if (activeHost != nullptr) throw std::logic_error("only one simulated host at a time");
  activeHost = this;
  SetPlatformBackend(this);
}

SimHost::~SimHost() {
  // Closing the library can throw, and an exception that leaves a destructor ends the process, so
  // it is printed instead. The backend stays set until the unload is over, because the plug-in's
  // detach code may still call the host.
  try {
    Unload();
  } catch (const std::exception& error) {
    std::cerr << "simulated host: " << error.what() << '\n';
  }
  SetPlatformBackend(nullptr);
  activeHost = nullptr;
}

void SimHost::WriteSettings(std::string_view text) {
  folder_.WriteFile("nitro.ini", text);
}

void SimHost::Load(Build build) {
  Load(PluginPath(build));
}

void SimHost::Load(const std::string& libraryPath) {
  // Reset before the library is opened, so that what the plug-in does while it loads is recorded
  // under frame 0.
  frame_ = 0;
  callSites_.clear();  // a library loaded again may lie elsewhere
  PrepareScriptHook(libraryPath);
  // Each call of the entry goes into the trace as DllMain, with the reason as its one argument and
  // the entry's answer as its result. The callback captures this, so the host must stay at the
  // same address while the library is open.
  library_.Open(libraryPath, [this](std::uint32_t reason, std::int32_t answer) {
    Record({frame_, "DllMain", 0, {static_cast<std::int32_t>(reason)}, answer});
  });
}

std::int32_t SimHost::CallEntry(std::uint32_t reason) {
  return library_.CallEntry(reason);
}

void SimHost::RunFrame() {
  if (thread_ == nullptr) throw std::logic_error("no script thread is registered");
  // The frame number and the timer move before the handler runs. The first frame after a load is
  // therefore 1, and with a timer at 100 and 16 milliseconds a frame, ReadTimer answers 116 during
  // it.
  ++frame_;
  state_.timer += state_.frameMilliseconds;
  HookRunsFrame(thread_);
}

void SimHost::RunFrames(int count) {
  // If the thread is destroyed during one of the frames, the next RunFrame throws, so the
  // remaining frames are not silently skipped. A count of zero or less runs none.
  for (int index = 0; index < count; ++index) RunFrame();
}

void SimHost::EndThread() {
  if (thread_ == nullptr) throw std::logic_error("no script thread is registered");
  // thread_ is not cleared here: ThreadDestroyed does that when the destructor reports to the
  // host.
  HookEndsThread(thread_);
}

void SimHost::Unload() {
  if (!library_.IsOpen()) return;
  // Cleared before the library goes, since the pointer may lead to an object whose code is about
  // to be unmapped. From here on RunFrame and EndThread throw until a thread is registered again.
  thread_ = nullptr;
  library_.Close();
}

void SimHost::Restart() {
  // Comes first because the detach still records calls and may report faults, which the lines
  // below then wipe. If it throws, none of the state is reset. The listener, the keepTrace_
  // setting and the settings folder carry over.
  Unload();
  state_ = {};
  keyboard_ = {};
  resources_ = {};
  frame_ = 0;
  trace_.clear();
  protocolFaults_.clear();
  callSites_.clear();
  constructedThread_ = nullptr;
  thread_ = nullptr;
  threadName_.clear();
  wave_ = {};
  hostSwitch_ = true;
}

// Returns copies in the order the calls were recorded. Calls made while keepTrace_ was off are
// missing, even if the listener heard them.
std::vector<TraceCall> SimHost::CallsNamed(std::string_view name) const {
  std::vector<TraceCall> calls;
  for (const TraceCall& call : trace_) {
    if (call.name == name) calls.push_back(call);
  }
  return calls;
}

// Frame 0 selects what was recorded between a load and the first RunFrame.
std::vector<TraceCall> SimHost::CallsInFrame(std::uint64_t frame) const {
  std::vector<TraceCall> calls;
  for (const TraceCall& call : trace_) {
    if (call.frame == frame) calls.push_back(call);
  }
  return calls;
}

std::vector<std::string> SimHost::Anomalies() const {
  std::vector<std::string> all = protocolFaults_;
  all.insert(all.end(), resources_.Anomalies().begin(), resources_.Anomalies().end());
  return all;
}

// Every call belongs to the frame the host is in, natives included.
void SimHost::Record(TraceCall call) {
  // The frame is set here for good: a record from NativeCall arrives without one. The listener is
  // called before the move, while the record is still whole, and hears it even when the trace is
  // not kept.
  call.frame = frame_;
  if (listener_) listener_(call);
  if (keepTrace_) trace_.push_back(std::move(call));
}

void SimHost::ReportProtocolFault(std::string what) {
  std::cerr << "simulated host: frame " << frame_ << ": " << what << '\n';
  protocolFaults_.push_back(std::move(what));
}

void SimHost::ThreadConstructed(ScriptThread* thread) {
  // Only the latest constructed thread is remembered; naming or registering an earlier one is then
  // reported by CheckConstructed.
  constructedThread_ = thread;
  Record({frame_, "ScriptThread::ScriptThread", 0, {}, std::nullopt});
}

// The hook's members receive the object's address as the plug-in passes it; another address
// means the two sides disagree on how a member is called.
void SimHost::CheckConstructed(ScriptThread* thread, const char* what) {
  // Reports the mismatch but does not stop the caller, which goes on to name or register the
  // object.
  if (thread != constructedThread_) {
    ReportProtocolFault(std::string(what) + " on an object that was not constructed as a thread");
  }
}

void SimHost::ThreadNamed(ScriptThread* thread, const char* name) {
  CheckConstructed(thread, "ScriptThread::SetName");
  threadName_ = name ? name : "";
  Record({frame_, "ScriptThread::SetName", 0, {TextValue(name)}, std::nullopt});
}

void SimHost::ThreadDestroyed(ScriptThread* thread) {
  // Destroying a thread other than the registered one leaves the registration alone.
  if (thread == thread_) thread_ = nullptr;
  Record({frame_, "ScriptThread::~ScriptThread", 0, {}, std::nullopt});
}

void SimHost::RegisterThread(ScriptThread* thread) {
  CheckConstructed(thread, "ScriptHookManager::RegisterThread");
  // After the fault the new thread still takes the place of the old one, and frames run it from
  // then on.
  if (thread_ != nullptr) ReportProtocolFault("a second script thread was registered");
  thread_ = thread;
  Record({frame_, "ScriptHookManager::RegisterThread", 0, {}, std::nullopt});
}

// Looks the native up by hash, checks the call site and the record's layout, then answers and
// records. The record is taken after the answer, so the trace includes the result and the values
// written to out-parameters.
void SimHost::Invoke(NativeContext* context, std::uint32_t hash, const void* callSite) {
  const NativeSignature* signature = FindNative(hash);
  if (signature == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "unknown native hash 0x%08X", hash);
    ReportProtocolFault(text);
    // Gives the plug-in a result of 0 instead of whatever its first argument left in the slot.
    context->args[0] = 0;
    return;
  }
  // Comes before the layout check, so a shared call site is reported even when this record is
  // malformed.
  CheckCallSite(callSite, *signature);
  if (!WellFormed(*context, *signature)) return RejectMalformed(*signature);
  NativeCall call(context, *signature, Recording());
  Answer(call);
  if (Recording()) Record(call.TakeRecord());
}

// The real hook rewrites the call instruction that reached it into a direct call of that native,
// so a call site that later carries another hash would run the first native instead. Each such
// site is reported once.
void SimHost::CheckCallSite(const void* callSite, const NativeSignature& signature) {
  if (callSite == nullptr) return;  // code without call instructions
  // try_emplace inserts only on first sight, and first is true then. Suppose a site carries native
  // A, A again, then B, then C: A is stored, its repeat matches, B raises the fault and sets
  // shared, and C returns silently. Natives are compared by the address of their signature, so a
  // hash must always be looked up to the same object.
  const auto [site, first] = callSites_.try_emplace(callSite, CallSite{&signature, false});
  if (first || site->second.first == &signature || site->second.shared) return;
  site->second.shared = true;
  ReportProtocolFault("one call site carries " + std::string(site->second.first->name) + " and " +
                      std::string(signature.name) + ": the hook would run " +
                      std::string(site->second.first->name) + " for both");
}

// The record as the platform expects it for this native: as many arguments as its layout has,
// result and arguments at slot 0, no out-vector yet, and every slot after the arguments 0.
bool SimHost::WellFormed(const NativeContext& context, const NativeSignature& signature) {
  // For a native with two arguments, argCount must be 2 and the slots from 2 up to kNativeArgSlots
  // must be 0. A record reused without being reset fails here, through old arguments, a wrong
  // count or a vectorCount above 0.
  const std::size_t argCount = signature.arguments.size();
  return context.argCount == argCount && context.resultPtr == context.args &&
         context.argsPtr == context.args && context.vectorCount == 0 &&
         std::all_of(context.args + argCount, context.args + kNativeArgSlots,
                     [](NativeSlot slot) { return slot == 0; });
}

// A record that does not match the native's layout is not decoded or answered: its slots
// cannot be trusted to hold what the layout says.
void SimHost::RejectMalformed(const NativeSignature& signature) {
  ReportProtocolFault(std::string(signature.name) + " called with a malformed record");
  // Only the name and hash are recorded; the empty argument list and the absent answer mark the
  // call as refused. The plug-in's record is left as it was.
  if (Recording()) Record({frame_, std::string(signature.name), signature.hash, {}, std::nullopt});
}

NativeHandler SimHost::AlternateNative(std::uint32_t alternateHash) {
  // Recorded before the hash is examined, so failed lookups appear in the trace as well.
  Record({frame_, "Game::GetNativeAddressFromAlternateHash", 0, {alternateHash}, std::nullopt});
  if (alternateHash != kDrawSpriteUVAlternateHash) {
    char text[80];
    std::snprintf(text, sizeof text, "unknown alternate hash 0x%08X", alternateHash);
    ReportProtocolFault(text);
    return nullptr;
  }
  // alternateLookupFails lets a test make the known hash fail; unlike an unknown hash, that raises
  // no protocol fault.
  return state_.alternateLookupFails ? nullptr : &SimHost::DrawSpriteUVEntry;
}

// The plug-in calls this through the pointer it got from AlternateNative, so Invoke is bypassed:
// no hash lookup and no call-site check take place. The layout is still verified, and the call is
// only recorded, since nothing is written back.
void SimHost::DrawSpriteUVEntry(NativeContext* context) {
  const NativeSignature& signature = DrawSpriteUVSignature();
  if (!WellFormed(*context, signature)) return activeHost->RejectMalformed(signature);
  if (!activeHost->Recording()) return;
  NativeCall call(context, signature, true);
  activeHost->Record(call.TakeRecord());
}

std::int16_t SimHost::KeyState(std::int32_t virtualKey) {
  // Queried whether or not calls are recorded, so recording cannot change what the plug-in sees.
  const std::int16_t answer = keyboard_.Query(virtualKey);
  if (Recording())
    Record({frame_, "GetAsyncKeyState", 0, {virtualKey}, static_cast<std::int32_t>(answer)});
  return answer;
}

// With no name the one wave sound stops; otherwise the new sound replaces it.
std::int32_t SimHost::PlaySound(const char* sound, void* module, std::uint32_t flags) {
  // Only the presence of the module is recorded, since its address can differ from run to run.
  Record({frame_,
          "PlaySoundA",
          0,
          {TextValue(sound), module == nullptr ? TraceValue(std::monostate{}) : TraceValue(true),
           flags},
          std::int32_t{1}});
  // Flags of 0x9 combine asynchronous and looping, so the sound is kept as looping; 0x1 keeps it
  // as a single play.
  if (sound == nullptr) {
    wave_ = {};
  } else if (flags & kAsyncFlag) {
    wave_ = {sound, (flags & kLoopFlag) != 0};
  }
  return 1;
}

void SimHost::ProfileIntRead(const char* section, const char* key, std::int32_t defaultValue,
                             const char* fileName, std::uint32_t answer) {
  // The answer was worked out by the caller; this only records it. The cast shows a negative
  // setting as such: 0xFFFFFFFF appears as -1.
  Record({frame_,
          "GetPrivateProfileIntA",
          0,
          {TextValue(section), TextValue(key), defaultValue, TextValue(fileName)},
          static_cast<std::int32_t>(answer)});
}

void SimHost::ProfileStringRead(const char* section, const char* key, const char* defaultValue,
                                std::uint32_t size, const char* fileName, const char* answer) {
  Record({frame_,
          "GetPrivateProfileStringA",
          0,
          {TextValue(section), TextValue(key), TextValue(defaultValue),
           static_cast<std::int32_t>(size), TextValue(fileName)},
          TextValue(answer)});
}

// Chooses the answer by native hash, from state_ and resources_. Each case must match the native's
// signature: Return needs a declared result, and the Out functions need an out slot of the right
// kind at that index, or they throw.
void SimHost::Answer(NativeCall& call) {
  VehicleState& vehicle = state_.vehicle;
  // Passengers count as being in the vehicle too; only GetVehicleDriver asks whether the player is
  // the one driving.
  const bool inVehicle = state_.place != PlayerPlace::OnFoot;
  const auto isPlayer = [](std::int32_t character) { return character == kPlayerCharacter; };
  const auto isVehicle = [&](std::int32_t handle) {
    // Handle 0 is never a vehicle, even while vehicle.handle is itself 0, and a handle kept from a
    // vehicle that no longer exists is refused.
    return handle != 0 && handle == vehicle.handle && vehicle.exists;
  };
  switch (call.Hash()) {
    case 0x1CC648EA:  // GetPlayerIndex
      return call.Return(std::int32_t{0});
    case 0x8035E327:  // GetPlayerId
      return call.Return(call.Int(0));
    case 0x6B86410E:  // GetPlayerCharacter
      return call.OutInt(1, kPlayerCharacter);
    case 0x74C3E7A5:  // IsCharacterInAnyVehicle
      return call.Return(isPlayer(call.Int(0)) && inVehicle);
    case 0x73EA87E1:  // GetCharacterVehicle
      return call.OutInt(1, isPlayer(call.Int(0)) && inVehicle ? vehicle.handle : 0);
    case 0xA73CE2DA:  // GetVehicleDriver
      // An invalid handle has driver 0. For a valid one the player is the driver only while
      // driving; on foot or as a passenger, the answer is kOtherDriver.
      return call.OutInt(1, !isVehicle(call.Int(0))                ? 0
                            : state_.place == PlayerPlace::Driving ? kPlayerCharacter
                                                                   : kOtherDriver);
    case 0x8737CC23:  // DoesVehicleExist
      return call.Return(isVehicle(call.Int(0)));
    case 0xF2A1769D:  // GetVehicleSpeed
      return call.OutFloat(1, isVehicle(call.Int(0)) ? vehicle.speed : 0.0f);
    case 0xBFD2172A:  // GetVehicleModel
      return call.OutUnsigned(1, isVehicle(call.Int(0)) ? vehicle.model : 0);
    case 0x6D72044F:  // GetVehicleCoordinates
      call.OutFloat(1, vehicle.position.x);
      call.OutFloat(2, vehicle.position.y);
      return call.OutFloat(3, vehicle.position.z);
    case 0x042098B5: {  // IsVehicleExtraOn
      const std::int32_t extra = call.Int(1);
      // The range test guards the index into extras: 8 is the last one looked up, and -1 or 9
      // answers 0.
      const bool known = isVehicle(call.Int(0)) && extra >= 0 && extra <= 8;
      return call.Return(static_cast<std::int32_t>(known ? vehicle.extras[extra] : 0));
    }
    case 0xE6A991DF:  // IsVehicleBoostBlocked
      return call.Return(isVehicle(call.Int(0)) && vehicle.boostBlocked);
    case 0x10089F8E:  // IsVehicleBoostReady
      return call.Return(isVehicle(call.Int(0)) && vehicle.boostReady);
    case 0x3343A65B:  // ApplyForceToVehicle
      // The force is not applied to the simulated vehicle; the call just appears in the trace.
      return;
    case 0x10F6085C:  // IsModelClassA
      return call.Return(state_.classA.count(call.ModelHash(0)) == 1);
    case 0x8AF7F568:  // IsModelClassB
      return call.Return(state_.classB.count(call.ModelHash(0)) == 1);
    case 0x7E702CDD:  // IsModelClassC
      return call.Return(state_.classC.count(call.ModelHash(0)) == 1);
    case 0x91ABB8E0: {  // GetModelDimensions
      auto found = state_.modelBounds.find(call.ModelHash(0));
      // A model without configured bounds gets a default Box rather than a fault.
      const Box box = found == state_.modelBounds.end() ? Box{} : found->second;
      call.OutVector(1, box.minimum);
      return call.OutVector(2, box.maximum);
    }
    case 0x98EFF6F1:  // GetModelHashFromName
      return call.Return(ModelHashOfName(call.Text(0)));
    case 0x0ECE0B08:  // GetCurrentEpisode
      return call.Return(state_.episode);
    case 0xB5A5F10C: {  // IsScriptRunning: how many instances run
      // Both conditions matter: a name missing from runningScripts answers 0 whatever
      // scriptInstances says.
      const bool running = state_.runningScripts.count(call.Text(0)) == 1;
      return call.Return(static_cast<std::int32_t>(running ? state_.scriptInstances : 0));
    }
    case 0x063C4508:  // SetHostSwitch
      // Only the low byte counts, as for boolean results: 0x100 switches it off and 0x101 switches
      // it on.
      hostSwitch_ = (call.Unsigned(0) & 0xFFu) != 0;
      return;
    case 0x517A4384:  // IsControlPressed
      // boostHeld affects this one pad and control pair; any other combination reads as not
      // pressed.
      return call.Return(call.Int(0) == kBoostPad && call.Int(1) == kBoostControl &&
                         state_.boostHeld);
    case 0x35785333:  // ResetTimer
      // Sets the timer to the given value, not necessarily 0; RunFrame adds to it from there.
      state_.timer = call.Unsigned(0);
      return;
    case 0x45C8C188:  // ReadTimer
      return call.Return(state_.timer);
    case 0x7475356F:  // StartEffectOnVehicle
      return call.Return(resources_.StartEffect({call.Text(0),
                                                 call.Int(1),
                                                 {call.Float(2), call.Float(3), call.Float(4)},
                                                 {call.Float(5), call.Float(6), call.Float(7)},
                                                 call.Float(8)},
                                                state_.effectStarts));
    case 0x53C54911:  // StopEffect
      return resources_.StopEffect(call.Int(0));
    case 0xEF15C9C4:  // GetGameCamera
      return call.OutInt(0, kGameCamera);
    case 0x1EF89DC0:  // IsCameraActive
      return call.Return(call.Int(0) == kGameCamera && state_.cameraActive);
    case 0x66B9A87E:  // GetCameraPosition
      call.OutFloat(1, state_.cameraPosition.x);
      call.OutFloat(2, state_.cameraPosition.y);
      return call.OutFloat(3, state_.cameraPosition.z);
    case 0x9032AA79: {  // GetDistanceBetweenPoints
      // The subtraction and squares are done in double, so large coordinates neither overflow nor
      // lose precision before the root. From (0,0,0) to (3,4,0) the sum is 25 and slot 6 receives
      // 5.
      const double dx = double(call.Float(0)) - call.Float(3);
      const double dy = double(call.Float(1)) - call.Float(4);
      const double dz = double(call.Float(2)) - call.Float(5);
      return call.OutFloat(6, static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz)));
    }
    case 0x53AC9059:  // LoadTextureDictionary
      return call.Return(resources_.LoadDictionary(call.Text(0)));
    case 0x6DC9C895:  // GetTextureFromDictionary
      return call.Return(resources_.TextureFrom(call.Int(0), call.Text(1)));
    case 0xDB7643AC:  // ReleaseTexture
      return resources_.ReleaseTexture(call.Int(0));
    case 0x87A1CC5B:  // RemoveTextureDictionary
      return resources_.RemoveDictionary(call.Int(0));
    case 0x1C340359:  // IsWidescreen
      return call.Return(state_.widescreen);
    case 0xAF6F6E0B:  // AbsoluteValue
      // The float overload of std::fabs is chosen, so Return gets a float and keeps its bits; a
      // double would be converted to an integer by Bits.
      return call.Return(std::fabs(call.Float(0)));
    case 0x916E37CA:  // RequestAudioBank
      resources_.RequestBank(call.Text(0));
      // The request always succeeds at once, so the plug-in never has to wait for a bank here.
      return call.Return(true);
    case 0x4E92CC7A:  // ReleaseAudioBank
      return resources_.ReleaseBank();
    case 0x6AE0AD56:  // GetSoundId
      return call.Return(resources_.NewSoundId());
    case 0x8A5F9685:  // PlaySoundFromVehicle
      return resources_.PlayOnVehicle(call.Int(0), call.Text(1));
    case 0xCD7F4030:  // StopSound
      return resources_.StopSound(call.Int(0));
    case 0x9C080899:  // ReleaseSoundId
      return resources_.ReleaseSoundId(call.Int(0));
    default:  // drawing, text, messages, shakes and one-shot effects: the record is the answer
      return;
  }
}

// Case does not matter and an empty name gives 0. For "a" (97), the loop makes 97 + 99328 = 99425,
// or 0x18461, and the shifted xor turns it into 0x18270; the three closing steps then give
// 0xCA2E9442. Overflow simply wraps, as the arithmetic is unsigned.
std::uint32_t ModelHashOfName(const std::string& name) {
  // A one-at-a-time hash of the lower-case name.
  std::uint32_t hash = 0;
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF,
  // which bytes above 127 would become where char is signed.
  for (unsigned char character : name) {
    hash += static_cast<std::uint32_t>(std::tolower(character));
    hash += hash << 10;
    hash ^= hash >> 6;
  }
  hash += hash << 3;
  hash ^= hash >> 11;
  hash += hash << 15;
  return hash;
}

}  // namespace sim
