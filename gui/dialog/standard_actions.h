// Call-back arguments of razad calls and the standard actions that a name
// in their place stands for.
#pragma once

// Takes the next razad argument as a call-back: null (none), a function of
// the program, a standard action, or a thunk_block (callbacks.h) binding an
// action to its data. what ends the message for a name that is no action
// ("should be a button call-back function").
void *get_callback_function(char **arguments, const char *what);

// The SOUND action: plays the sound resource named by the current thunk
// (resource_sounds.cpp).
int play_sound_action();
