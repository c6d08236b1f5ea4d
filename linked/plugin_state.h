// Puts every variable of the plug-in back to the value its library starts with, as mapping the
// library afresh would, for the plug-in linked into a program (linked_plugin.h). The object of
// plugin_state.cpp names every variable it writes and nothing else: a test lists the writable
// variables of the plug-in's objects from their symbols and fails for any that object does not
// name, so a variable added later cannot be left out unseen (resets_test.sh).
#pragma once

namespace linked_plugin {

void ResetPluginState();

}  // namespace linked_plugin
