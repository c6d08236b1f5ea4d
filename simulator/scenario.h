// A drive for the simulator: the game as it starts, the settings file, the car, an optional
// throttle and drag model, and timed segments that change the inputs ("from second 2: hold the
// boost"). Loaded from a TOML file by LoadScenario; every problem found there is a ScenarioError
// that names the file, the line and what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "simhost/game_state.h"

namespace simulator {

// A place in a file that a message can point at.
struct SourcePlace {
  std::string file;
  int line = 0;  // 0: the file as a whole
  int column = 0;
};

// "file:line:column", leaving out what is not known.
std::string FormatPlace(const SourcePlace& place);

class ScenarioError : public std::runtime_error {
 public:
  ScenarioError(SourcePlace place, const std::string& problem);
  const SourcePlace& Place() const { return place_; }

 private:
  SourcePlace place_;
};

// The settings file the plug-in reads as nitro.ini: its text, and where that text came from so
// that a message about its lines can point into the scenario or the separate file.
struct SettingsSource {
  std::string text;
  std::string file;
  int firstLine = 1;  // the file line of the text's first line
};

// Speed from throttle, drag and the plug-in's push, in m/s and seconds.
struct Physics {
  double engine = 4.0;  // acceleration at full throttle, m/s²
  double drag = 0.002;  // deceleration per (m/s)²
  double push = 0.2;    // acceleration per unit of the force the plug-in applies, m/s²
};

struct KeyChange {
  std::vector<std::int32_t> hold;
  std::vector<std::int32_t> release;
  std::vector<std::int32_t> tap;
};

// One "from frame N" entry: only the inputs it names change; the rest carry on.
struct Segment {
  std::uint64_t frame = 1;
  int line = 0;
  std::optional<float> speed;
  std::optional<double> throttle;
  std::optional<bool> boost;
  std::optional<sim::PlayerPlace> place;
  KeyChange keys;
  std::optional<float> cameraDistance;
  std::optional<bool> widescreen;
  std::optional<std::vector<std::string>> scripts;
  std::optional<std::int32_t> episode;
  std::optional<bool> boostBlocked;
  std::optional<bool> boostReady;
};

struct Vehicle {
  std::uint32_t model = 0x4B5C5320;
  std::string modelLabel = "0x4B5C5320";  // the name or hash as written
  std::vector<std::int32_t> extras;
  std::optional<sim::Box> bounds;
};

struct Scenario {
  std::string file;
  std::string title;
  std::optional<std::string> build;  // "nitro" or "boostlegacy"
  std::uint64_t frames = 0;
  std::uint32_t frameMilliseconds = 33;
  std::int32_t episode = 1;
  SettingsSource settings;
  Vehicle vehicle;
  std::optional<Physics> physics;
  std::vector<Segment> segments;  // ordered by frame
  std::vector<std::uint64_t> pictureFrames;

  double SecondsAt(std::uint64_t frame) const { return frame * frameMilliseconds / 1000.0; }
};

// Reads and checks a scenario file; relative settings paths are taken from the file's folder.
Scenario LoadScenario(const std::string& file);
// The same from text, `file` naming it in messages and anchoring relative paths.
Scenario ParseScenario(const std::string& text, const std::string& file);

}  // namespace simulator
