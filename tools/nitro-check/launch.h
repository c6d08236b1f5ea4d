// How nitro-check was started. From a console it is a console tool: the default file is the
// nitro.ini of the working folder, and it ends without waiting. Double-clicked, or with a file
// dropped onto it, it has a console window of its own that closes the moment it ends: then,
// unless a file was dropped onto it, it checks the folder it is in (and finds the game from
// there), and the report waits for a key press.
#pragma once

#include <string>
#include <vector>

namespace checker {

struct Launch {
  bool ownWindow = false;              // the console was opened for this program alone
  std::string folder;                  // double-clicked: the program's own folder, in UTF-8
  std::vector<std::string> arguments;  // the command line in UTF-8, the program's name first
};

// Also sends the standard streams that go to a console there as UTF-16, so that the report's
// UTF-8 shows as written.
Launch DetectLaunch(int argc, char** argv);

// In a window of its own, keeps the window open until a key is pressed.
void HoldWindowOpen(const Launch& launch);

}  // namespace checker
