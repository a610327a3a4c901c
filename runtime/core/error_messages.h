// The run-time error messages: pure data, no platform dependence.
#pragma once

#include <cstddef>

constexpr int kRuntimeErrorCount = 437;
constexpr size_t kPackedTableSize = 17112;

struct packed_error_table {
    unsigned char bytes[kPackedTableSize];
};

extern "C" {

extern const char *const runtime_error_table[kRuntimeErrorCount];
extern const packed_error_table packed_runtime_error_table;

// The whole stored text of message `number` ('%' markers included); a
// negative number gives message 0.
const char *getRuntimeErrorMessage(int number);

}

// Length of the part of a message that reporters show: up to its first '%'.
size_t shown_message_length(const char *text);

// Message `number` as the packed copy gives it: up to its first '#'.
const char *packed_message(int number, size_t *length);
