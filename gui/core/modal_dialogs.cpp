// Modal dialogs from the program's dialog templates, run by a dialog
// procedure written in the Fortran style: it gets the addresses of the four
// arguments. Each dialog has a binding; the binding made last is pending
// until the first message of a dialog not yet bound binds its handle, so a
// procedure may open a dialog of its own.
#include "text_windows_internal.h"
#include "runtime/core/runtime.h"

#include <windows.h>

#include <new>

extern "C" uint32_t call_with_four_words(void *function, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);

namespace {

struct dialog_binding {
    dialog_binding *next;
    void *procedure;
    HWND dialog;  // 0 until the dialog's first message
};

dialog_binding *dialog_bindings;  // newest first
dialog_binding *pending_binding;

dialog_binding *binding_of(HWND dialog)
{
    for (dialog_binding *b = dialog_bindings; b; b = b->next)
        if (b->dialog == dialog)
            return b;
    return nullptr;
}

void unlink(dialog_binding *binding)
{
    for (dialog_binding **at = &dialog_bindings; *at; at = &(*at)->next)
        if (*at == binding) {
            *at = binding->next;
            break;
        }
    if (pending_binding == binding)
        pending_binding = nullptr;
}

}  // namespace

extern "C" {

INT_PTR CALLBACK __dialog_handler(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A dialog that already has a binding (an owner receiving messages while
    // the next dialog is made) does not take the pending one.
    if (pending_binding && dialog && !binding_of(dialog)) {
        pending_binding->dialog = dialog;
        pending_binding = nullptr;
    }
    dialog_binding *binding = dialog ? binding_of(dialog) : nullptr;
    if (!binding)
        return FALSE;
    return static_cast<INT_PTR>(call_with_four_words(
        binding->procedure, reinterpret_cast<uintptr_t>(&dialog), reinterpret_cast<uintptr_t>(&message),
        reinterpret_cast<uintptr_t>(&wparam), reinterpret_cast<uintptr_t>(&lparam)));
}

INT_PTR __make_dialog_box(HWND text_window, const char *template_name, void *procedure)
{
    auto *binding = static_cast<dialog_binding *>(operator new(sizeof(dialog_binding), std::nothrow));
    if (!binding)
        runtime_error<199>();
    *binding = {dialog_bindings, procedure, nullptr};
    dialog_bindings = binding;
    pending_binding = binding;
    HWND owner = text_window && find_window(text_window) ? text_window : nullptr;
    INT_PTR result = DialogBoxParamA(module_instance(), template_name, owner, __dialog_handler, 0);
    // A dialog that could not be made leaves no binding pending for the next.
    unlink(binding);
    operator delete(binding);
    return result;
}

}
