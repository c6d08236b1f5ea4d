// The drive loop: inputs in, one frame, what the host saw out, the car moved on.
#include "simulator/drive.h"

#include <algorithm>
#include <set>

#include "simulator/frame_observer.h"
#include "simulator/key_names.h"
#include "simulator/number_text.h"

namespace simulator {
namespace {

// Plays a scenario against the simulated host one frame at a time and gathers what came back into
// a DriveResult. RunDrive builds one DriveRunner, whose Run prepares the game state, loads the
// plug-in, steps the frames and then sums them up. Calls reported by the host arrive in Observe,
// which feeds the frame observer, the caller's sink and, on picture frames, the drawing list.
// RunFrame applies the inputs before the host's frame and moves the car after it, so a push shows
// in the speed from the next frame on.
constexpr float kDefaultCameraDistance = 6.0f;
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kPercent = 100.0;

std::string KeyList(const std::vector<std::int32_t>& codes) {
  std::string text;
  for (std::int32_t code : codes) text += (text.empty() ? "" : ", ") + KeyName(code);
  return text;
}

std::string PlaceText(sim::PlayerPlace place) {
  switch (place) {
    case sim::PlayerPlace::OnFoot:
      return "player on foot";
    case sim::PlayerPlace::Passenger:
      return "player in the car as a passenger";
    default:
      return "player driving";
  }
}

// The sign picks the word and the size gives the percentage: 0.5 gives "throttle 50%", -0.25 gives
// "brake 25%".
std::string ThrottleText(double throttle) {
  if (throttle > 0) return "throttle " + NumberText("%.0f", throttle * kPercent) + "%";
  if (throttle < 0) return "brake " + NumberText("%.0f", -throttle * kPercent) + "%";
  return "throttle off";
}

class DriveRunner {
 public:
  DriveRunner(const Scenario& scenario, const DriveOptions& options)
      : scenario_(scenario),
        options_(options),
        observer_(scenario.vehicle.model, scenario.vehicle.bounds.value_or(sim::Box{}).minimum.y) {}

  // The order matters: settings and game state are in place before the load, and the callback is
  // set before it too, so that the settings read while loading are counted. The result is moved
  // out at the end, so a runner serves one drive only.
  DriveResult Run() {
    result_.buildName = std::string(sim::BuildName(options_.build));
    SetUpGame();
    host_.OnCall([this](const sim::TraceCall& call) { Observe(call); });
    host_.KeepTrace(false);
    host_.Load(options_.build);
    if (host_.RegisteredThread() != nullptr) result_.threadName = host_.ThreadName();
    observer_.TakeFrame();  // the load shows nothing on screen
    for (std::uint64_t frame = 1; frame <= scenario_.frames; ++frame) RunFrame(frame);
    // Has to come before Unload, because it asks the host and the observer what is still held or
    // running at the end of the drive.
    Summarise();
    host_.Unload();
    return std::move(result_);
  }

 private:
  void SetUpGame() {
    if (!scenario_.settings.file.empty()) host_.WriteSettings(scenario_.settings.text);
    sim::GameState& state = host_.state();
    state.episode = scenario_.episode;
    state.frameMilliseconds = scenario_.frameMilliseconds;
    state.vehicle.model = scenario_.vehicle.model;
    for (std::int32_t extra : scenario_.vehicle.extras) state.vehicle.extras[extra] = 1;
    if (scenario_.vehicle.bounds)
      state.modelBounds[scenario_.vehicle.model] = *scenario_.vehicle.bounds;
    // A drive starts on the standard screen, so the flipped start is the wide one.
    state.widescreen = options_.flipWidescreen;
    PlaceCamera(kDefaultCameraDistance);
  }

  void PlaceCamera(float distance) {
    host_.state().cameraPosition = {0.0f, -distance, 0.0f};  // the car stays at the origin
  }

  void Observe(const sim::TraceCall& call) {
    // Frame 0 stands for the load, as the drive's own frames count from 1; settings read later are
    // not counted.
    if (call.frame == 0 && call.name.starts_with("GetPrivateProfile")) ++result_.settingsReadAtLoad;
    observer_.Observe(call);
    if (options_.traceSink) options_.traceSink(call);
    if (drawing_) drawing_->calls.push_back(call);
  }

  void RunFrame(std::uint64_t frame) {
    std::vector<Event> inputs;
    // Several segments may name the same frame. They apply in list order, so the last one to set a
    // field wins.
    for (const Segment& segment : scenario_.segments) {
      if (segment.frame == frame) ApplySegment(segment, inputs);
    }
    // The binary search needs pictureFrames in ascending order; in an unsorted list it could miss
    // a frame.
    const bool picture =
        std::binary_search(scenario_.pictureFrames.begin(), scenario_.pictureFrames.end(), frame);
    if (picture) {
      // The pointer leads into a vector that may move its elements when it grows. It is cleared
      // before this frame ends, so it is never used after the next emplace_back.
      drawing_ = &result_.drawn.emplace_back();
      drawing_->frame = frame;
      drawing_->widescreen = host_.state().widescreen;
    }
    // Read after the inputs and before MoveCar, so the view shows the speed the frame started with
    // and not the one it led to.
    const float speed = host_.state().vehicle.speed;
    host_.RunFrame();
    if (picture) {
      // Copied after the frame has run, so that textures first loaded during it have their names
      // too.
      for (const auto& [handle, name] : observer_.LoadedTextures())
        drawing_->textureNames[handle] = name;
      drawing_ = nullptr;
    }
    FrameView view = observer_.TakeFrame();
    view.frame = frame;
    view.seconds = scenario_.SecondsAt(frame);
    view.speed = speed;
    view.boostHeld = host_.state().boostHeld;
    view.place = host_.state().place;
    for (std::int32_t key : heldKeys_) view.heldKeys.push_back(KeyName(key));
    // Inputs go in front of what the observer recorded, since they were applied before the frame
    // ran.
    view.events.insert(view.events.begin(), inputs.begin(), inputs.end());
    // A frame without a push still moves the car by throttle and drag, with a force of 0.
    MoveCar(view.force.value_or(0.0f));
    result_.frames.push_back(std::move(view));
  }

  // Applies only the fields the segment sets; the others keep their state from earlier segments.
  // Each applied change also adds an input event for the frame's view.
  void ApplySegment(const Segment& segment, std::vector<Event>& inputs) {
    sim::GameState& state = host_.state();
    auto input = [&](const std::string& text) { inputs.push_back({EventKind::Input, text}); };
    if (segment.speed) {
      state.vehicle.speed = *segment.speed;
      input("speed set to " + NumberText("%.1f", *segment.speed) + " m/s");
    }
    if (segment.throttle) {
      throttle_ = *segment.throttle;
      input(ThrottleText(throttle_));
    }
    if (segment.boost) {
      state.boostHeld = *segment.boost;
      input(*segment.boost ? "boost control held" : "boost control released");
    }
    if (segment.place) {
      state.place = *segment.place;
      input(PlaceText(*segment.place));
    }
    ApplyKeys(segment.keys, input);
    if (segment.cameraDistance) {
      PlaceCamera(*segment.cameraDistance);
      input("camera " + NumberText("%.1f", *segment.cameraDistance) + " m from the car");
    }
    if (segment.widescreen) {
      // Comparing with != flips the scenario's choice when flipWidescreen is set: wide with the
      // flip gives standard. The event text names the resulting shape, not the one the scenario
      // asked for.
      state.widescreen = *segment.widescreen != options_.flipWidescreen;
      input(state.widescreen ? "screen wide" : "screen standard");
    }
    if (segment.scripts) {
      // Replaces the whole collection, so an empty list leaves no scripts running.
      state.runningScripts = {segment.scripts->begin(), segment.scripts->end()};
      std::string names;
      for (const std::string& name : *segment.scripts) names += (names.empty() ? "" : ", ") + name;
      input(names.empty() ? "no scripts running" : "scripts running: " + names);
    }
    if (segment.episode) {
      state.episode = *segment.episode;
      input("episode " + std::to_string(*segment.episode));
    }
    if (segment.boostBlocked) {
      state.vehicle.boostBlocked = *segment.boostBlocked;
      input(*segment.boostBlocked ? "the game blocks the boost" : "the game allows the boost");
    }
    if (segment.boostReady) {
      state.vehicle.boostReady = *segment.boostReady;
      input(*segment.boostReady ? "the car is ready to boost" : "the car is not ready to boost");
    }
  }

  // Releases come before holds, so a key named in both ends up held. Taps are not entered in
  // heldKeys_ and show only as an event.
  template <typename Input>
  void ApplyKeys(const KeyChange& keys, Input& input) {
    for (std::int32_t key : keys.release) {
      host_.keyboard().Release(key);
      heldKeys_.erase(key);
    }
    for (std::int32_t key : keys.hold) {
      host_.keyboard().Hold(key);
      heldKeys_.insert(key);
    }
    for (std::int32_t key : keys.tap) host_.keyboard().Tap(key);
    if (!keys.release.empty()) input("keys released: " + KeyList(keys.release));
    if (!keys.hold.empty()) input("keys held: " + KeyList(keys.hold));
    if (!keys.tap.empty()) input("keys tapped: " + KeyList(keys.tap));
  }

  // Throttle and drag, and the plug-in's forward force, over one frame.
  void MoveCar(float force) {
    // Without physics the speed is left as the segments set it.
    if (!scenario_.physics) return;
    const Physics& physics = *scenario_.physics;
    float& speed = host_.state().vehicle.speed;
    const double seconds = scenario_.frameMilliseconds / kMillisecondsPerSecond;
    // Drag grows with the square of the speed. With throttle 1, engine 5, drag 0.01, no push and a
    // speed of 10, this gives 5 - 1 = 4; over a 50 ms frame the speed rises by 0.2 to 10.2.
    const double acceleration =
        throttle_ * physics.engine - physics.drag * speed * speed + physics.push * force;
    // The floor of 0 makes braking end in a standstill instead of driving the car backwards.
    speed = static_cast<float>(std::max(0.0, speed + acceleration * seconds));
  }

  void Summarise() {
    Summary& summary = result_.summary;
    summary.frames = scenario_.frames;
    summary.seconds = scenario_.SecondsAt(scenario_.frames);
    bool pushing = false;
    for (const FrameView& view : result_.frames) {
      if (view.force) ++summary.boostFrames;
      // Counts the first frame of each run: push, push, none, push makes three boost frames but
      // two presses.
      if (view.force && !pushing) ++summary.boostPresses;
      pushing = view.force.has_value();
      summary.topSpeed = std::max(summary.topSpeed, view.speed);
      // The strict comparison keeps the first frame when a later one shows the same minimum.
      if (view.gauge && (!summary.gaugeMinimum || *view.gauge < *summary.gaugeMinimum)) {
        summary.gaugeMinimum = view.gauge;
        summary.gaugeMinimumFrame = view.frame;
      }
      // Overwritten on every frame, so it is empty when the last frame showed no gauge.
      summary.gaugeEnd = view.gauge;
      for (const Event& event : view.events) {
        if (event.kind == EventKind::Message) summary.messages.push_back(QuotedMessage(event));
      }
    }
    SummariseResources(summary);
    summary.anomalies = host_.Anomalies();
  }

  void SummariseResources(Summary& summary) const {
    std::map<std::string, int> lost;
    for (const auto& [handle, effect] : observer_.Running()) {
      // A superseded effect counts here as running and again below as lost.
      ++summary.effectsRunning[effect.name];
      if (effect.superseded) ++lost[effect.name];
    }
    for (const auto& [name, count] : lost) {
      summary.leaks.push_back(std::to_string(count) + " × " + name +
                              " lost: started again in the same place while running");
    }
    std::map<std::string, int> dictionaries;
    for (const auto& [handle, path] : observer_.LoadedDictionaries()) ++dictionaries[path];
    for (const auto& [path, count] : dictionaries) {
      // One path under three handles means two lost copies, and the path is still listed once as
      // loaded.
      if (count > 1) {
        summary.leaks.push_back(std::to_string(count - 1) + " × dictionary " + path +
                                " lost: loaded again while loaded");
      }
      summary.stillLoaded.push_back("dictionary " + path);
    }
    for (std::int32_t id : host_.Resources().HeldSoundIds()) {
      summary.leaks.push_back("sound id " + std::to_string(id) + " never released");
    }
    for (const auto& [handle, name] : observer_.LoadedTextures()) {
      summary.stillLoaded.push_back("texture " + name);
    }
    for (const auto& [id, name] : observer_.PlayingHostSounds()) {
      summary.stillLoaded.push_back("host sound " + name);
    }
    if (observer_.AudioBankLoaded()) summary.stillLoaded.push_back("audio bank");
    if (!observer_.LoopingWave().empty()) {
      summary.stillLoaded.push_back("wave " + observer_.LoopingWave() + " looping");
    }
  }

  // Both references must outlive the runner; RunDrive finishes the drive while its arguments are
  // alive.
  const Scenario& scenario_;
  const DriveOptions& options_;
  sim::SimHost host_;
  FrameObserver observer_;
  DriveResult result_;
  // Null except while the host runs a picture frame, which is how Observe knows whether to keep a
  // call.
  DrawnFrame* drawing_ = nullptr;
  double throttle_ = 0.0;
  std::set<std::int32_t> heldKeys_;
};

}  // namespace

DriveResult RunDrive(const Scenario& scenario, const DriveOptions& options) {
  return DriveRunner(scenario, options).Run();
}

}  // namespace simulator
