// Provisional support of the file dialogs, until the GUI library's own is
// built: the tidying of a dialog's initial name.
#include "gui_core.h"

extern "C" {

// The name is passed on unchanged.
void force_validfilename(char *) {}

// Offsets count from 0, as the open-file dialog's record has them.
void getoffsets_tofilename(const char *path, int *name_offset, int *extension_offset)
{
    *name_offset = 0;
    *extension_offset = 0;
    for (int i = 0; path[i]; ++i)
        if (path[i] == '\\' || path[i] == ':')
            *name_offset = i + 1;
    for (int i = *name_offset; path[i]; ++i)
        if (path[i] == '.') {
            *extension_offset = i + 1;
            break;
        }
}

}
