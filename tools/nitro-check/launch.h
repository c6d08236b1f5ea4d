// How nitro-check was started. From a console it is a console tool: the default file is the
// nitro.ini of the working folder, and it ends without waiting. Double-clicked, or with a file
// dropped onto it, it has a console window of its own that closes the moment it ends: then the
// default file is the nitro.ini beside the program, and the report waits for a key press; in a
// game's folder it also reports the installation there.
#pragma once

#include <string>

namespace checker {

struct Launch {
  bool ownWindow = false;  // the console was opened for this program alone
  std::string defaultPath = "nitro.ini";
  std::string gameFolder;  // double-clicked in a game's folder: that folder
};

// Also sends the standard streams that go to a console there as UTF-16, so that the report's
// UTF-8 shows as written.
Launch DetectLaunch();

// In a window of its own, keeps the window open until a key is pressed.
void HoldWindowOpen(const Launch& launch);

}  // namespace checker
