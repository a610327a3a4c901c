// MAKE_CSTRING#, the C form of a CHARACTER value by which the utility
// routines (and the run-time core) hand texts to the C library and Windows.
#include "base.h"
#include "include/stdlib.h"

extern "C" {

// The value up to its trimmed length and a zero byte; an all-blank value
// keeps its first blank, an empty one gives the empty C string. The buffer
// holds the trimmed length plus one bytes.
void make_cstring(const char *value, char *buffer, const int *length)
{
    int n = *length;
    while (n > 1 && value[n - 1] == ' ')
        --n;
    if (n < 0)
        n = 0;
    for (int i = 0; i < n; ++i)
        buffer[i] = value[i];
    buffer[n] = 0;
}

}

c_form::c_form(const char *value, int length) : text_(on_stack_), length_(0), complete_(true)
{
    int n = length > 0 ? length : 0;
    while (n > 1 && value[n - 1] == ' ')
        --n;
    if (n >= kOnStack) {
        text_ = static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
        if (!text_) {
            text_ = on_stack_;
            on_stack_[0] = 0;
            complete_ = false;
            return;
        }
    }
    make_cstring(value, text_, &n);
    length_ = n;
}

c_form::~c_form()
{
    if (text_ != on_stack_)
        free(text_);
}
