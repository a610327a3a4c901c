// %fi's file reading (indicator_codes.h).
#include "indicator_codes.h"

#include "window_records.h"
#include "graphics/picture_files.h"

// Loads a picture file into a control; true means only that the file opened, so when decoding
// yields nothing the control's text is null.
bool read_picture_file(const char *name, window_control *control, int &width, int &height)
{
    FILE *file = fopen(name, "rb");
    if (!file)
        return false;
    unsigned char *picture = read_image_file(file, name, width, height);
    fclose(file);
    if (picture)
        discard_with_window(picture);
    control->text = reinterpret_cast<char *>(picture);
    return true;
}
