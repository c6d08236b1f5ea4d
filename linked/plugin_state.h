// Puts every variable of the plug-in back to the value its library starts with, as mapping the
// library afresh would, for the plug-in linked into a program (linked_plugin.h). A test finds the
// writable variables of the plug-in's objects from their symbols, changes every byte of each and
// requires each byte back as mapped after this call, so a variable added later, or one only read
// or partly written here, cannot be left out unseen (resets_test.sh, restart_check.cpp).
#pragma once

namespace linked_plugin {

void ResetPluginState();

}  // namespace linked_plugin
