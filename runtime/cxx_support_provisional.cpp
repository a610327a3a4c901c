// Provisional C++ run-time state that start-up sets: the scoped-operations
// chain, the static-destructor list, the handlers and the throw buffer. The
// C++ run-time support replaces this file.
#include "runtime.h"

namespace {
void *scoped_operations_chain;
void *static_destructor_list;
int32_t destructor_skip_state;
int32_t throw_in_progress;
uint32_t throw_buffer_size;
void (*unexpected_handler)();
void (*terminate_handler)();
int32_t processor_dispatch_cell;
}  // namespace

extern "C" {

void *__throw_temporary_ptr;
void *current_thrown_object;

void reset_cxx_unwinding_state()
{
    scoped_operations_chain = nullptr;
    static_destructor_list = nullptr;
}

void reset_cxx_handlers()
{
    install_new_handler(nullptr);
    unexpected_handler = nullptr;
    terminate_handler = nullptr;
}

void set_up_throw_buffer()
{
    destructor_skip_state = 0;
    __throw_temporary_ptr = malloc(100);
    throw_buffer_size = 100;
    throw_in_progress = 0;
    processor_dispatch_cell = 0;
}

// Nothing is pending while scoped operations cannot be recorded.
void __finish_scoped_operations() {}

}
