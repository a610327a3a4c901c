// The dialog builder's platform for its pure files, natively: a fatal GUI
// error is thrown as dialog_fatal_error with its text, posted messages are
// recorded, the system colours are fixed (fake_system_colour).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct dialog_fatal_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct posted_message {
    void *window;
    uint32_t message;
};
extern std::vector<posted_message> posted_messages;

// The system colour of index i here.
constexpr uint32_t fake_system_colour(int i) { return 0x00102030u + static_cast<uint32_t>(i) * 0x010101u; }

// After a run over a window (the fuzz targets): frees the current window's
// controls and the boxes still open, destroys every window and clears the
// cells the run left set.
void release_dialog_records();
