// The dialog builder's platform for its pure files, natively: a fatal GUI
// error is thrown as dialog_fatal_error with its text, posted messages are
// recorded.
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
