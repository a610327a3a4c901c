// The SOUND action (standard_actions.h): the current thunk's first data word
// names a "SOUND" resource, played from memory until it ends.
#include "standard_actions.h"
#include "callbacks.h"
#include "resources.h"
#include "gui/core/gui_core.h"

#include <mmsystem.h>

#include <cstring>

int play_sound_action()
{
    const char *name = nullptr;
    memcpy(&name, reinterpret_cast<const char *>(current_thunk) + 2 * sizeof(uint32_t), sizeof name);
    HGLOBAL sound = __find_and_load_resource(name, "SOUND");
    if (!sound)
        __lumipane_error("Sound resource %s not found", name);
    sndPlaySoundA(static_cast<LPCSTR>(LockResource(sound)), SND_MEMORY);
    return 2;
}
