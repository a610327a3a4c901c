// The SOUND action (standard_actions.h).
#include "standard_actions.h"

int play_sound_action() { return 2; }
