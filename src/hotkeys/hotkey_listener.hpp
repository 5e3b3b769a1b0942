#pragma once
// Takes the seven shortcuts from the whole desktop and tells the page each
// time one is pressed ("hotkey-triggered" with its action; holding it down
// repeats at the keyboard's rate). A shortcut another program already holds
// is reported once as "hotkey-conflict" with its combination and stays off.
#include "framework/app_handle.hpp"

namespace pelko::hotkeys {

// Starts hotkey_listener on its own thread for the life of the process.
void start_hotkey_listener(framework::AppHandle app);

// The thread body, over this thread's own X connection: takes the shortcuts,
// then waits for them. Returns only when there is no X server to ask; a
// connection lost later parks the thread, so the shortcuts stop and the
// program goes on.
void hotkey_listener(const framework::AppHandle& app);

}  // namespace pelko::hotkeys
