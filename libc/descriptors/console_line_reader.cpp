// The console line reader behind descriptor 0, and the routing of standard
// input and output to the default text window in a windowed program.
#include "descriptors.h"
#include "runtime/core/runtime.h"
#include "text_windows.h"
#include "include/io.h"
#include "include/string.h"

namespace {

constexpr int kLineSize = 256;
constexpr int kLineRead = kLineSize - 1;  // room for the newline added

struct {
    char line[kLineSize];
    int32_t fill;   // bytes in the line buffer
    int32_t index;  // next byte to deliver
    int32_t raw;    // non-zero: carriage returns kept, no newline added
} reader;

// Fills the line buffer: 1, or 0 at end of input, -1 when the OS read failed.
int refill()
{
    if (gui_mode_cell != 0) {
        int length = _defkeyread(reader.line);
        reader.line[length] = '\n';
        reader.fill = length + 1;
    } else {
        if (descriptors::next_number == 0)
            runtime_error<344>();
        int got = descriptors::read_os_handle(descriptors::table[0].handle, reader.line, kLineRead);
        if (got <= 0)
            return got;
        if (!reader.raw && got < kLineRead && reader.line[got - 1] != '\n')
            reader.line[got++] = '\n';
        reader.fill = got;
    }
    reader.index = 0;
    return 1;
}

// Moves up to `wanted` buffered bytes; without the raw flag a carriage return
// is consumed but not delivered. Returns the bytes delivered.
int transfer(char *destination, int wanted)
{
    int available = reader.fill - reader.index;
    int take = wanted < available ? wanted : available;
    int delivered = 0;
    for (int i = 0; i < take; ++i) {
        char c = reader.line[reader.index++];
        if (c != '\r' || reader.raw)
            destination[delivered++] = c;
    }
    return delivered;
}

}  // namespace

namespace descriptors {

// A request for more than one line waits for further lines. End of input
// after part of the request returns the bytes already delivered.
int read_console_line_reader(char *buffer, int count)
{
    int delivered = 0;
    while (delivered < count) {
        if (reader.index >= reader.fill) {
            int filled = refill();
            if (filled <= 0)
                return filled < 0 && delivered == 0 ? -1 : delivered;
        }
        delivered += transfer(buffer + delivered, count - delivered);
    }
    return delivered;
}

int take_buffered_console_byte()
{
    if (reader.index >= reader.fill)
        return -1;
    return static_cast<unsigned char>(reader.line[reader.index++]);
}

void *default_text_window()
{
    if (!text_windows::default_window()) {
        void *window = text_windows::create_default_window();
        text_windows::set_default_window(&window);
    }
    return text_windows::default_window();
}

}  // namespace descriptors

extern "C" {

void reset_console_key_reader()
{
    reader.fill = 0;
    reader.index = 0;
    reader.raw = 0;
}

int __key_in_buffer() { return reader.index < reader.fill ? 1 : 0; }

int __read_from_console(int, void *buffer, unsigned)
{
    reader.raw = 1;
    int result = __read(0, buffer, 1);
    reader.raw = 0;
    return result;
}

// One line typed into the default text window, newline not stored.
int _defkeyread(char buffer[256])
{
    text_windows::get_line(descriptors::default_text_window(), buffer, kLineSize);
    return static_cast<int>(strlen(buffer));
}

// The window output of descriptors 1 and 2.
void c_coua_at(const char *text, int count)
{
    if (gui_mode_cell != 0)
        text_windows::write(descriptors::default_text_window(), text, count);
}

}
