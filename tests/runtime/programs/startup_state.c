/* Reports the state that start-up and registration leave, then what a
 * repeated start-up and the floating-point calls change. What goes to the
 * default text window is saved in window.log. */
#include <brox/gui.h>
#include <brox/runtime.h>
#include "test_output.h"
#include "text_window_kit.h"

#include "iat_hook.h"
#include "win32_min.h"

static int allocations;

static void *WINAPI counting_heap_alloc(void *heap, unsigned flags, unsigned long size)
{
    ++allocations;
    return HeapAlloc(heap, flags, size);
}

static void *WINAPI counting_virtual_alloc(void *address, unsigned long size, unsigned type, unsigned protect)
{
    ++allocations;
    return VirtualAlloc(address, size, type, protect);
}

static void put_block(const unsigned short *words)
{
    for (int i = 0; i < 8; ++i) {
        put_text(i ? " " : "");
        put_unsigned(words[i], 16, 4);
    }
    put_text("\n");
}

int main(void)
{
    put_text("gui_mode=");
    put_int(GetNtWindowsMode());
    put_text(" windows_type=");
    put_int(*__WindowsType_address());
    put_text(" nt_family=");
    put_int(ISWINDOWSNT());
    put_text(" console=");
    put_int(*____console_stdin_address());
    put_text(",");
    put_int(*____console_stdout_address());
    put_text(",");
    put_int(*____console_stderr_address());
    put_text("\n");

    put_text("control_word=");
    put_unsigned(x87_control_word(), 16, 4);
    put_text("\n");

    void *library = GetModuleHandleA("broxlibc.dll");
    brox_hook_import(library, "kernel32.dll", "HeapAlloc", (void *)counting_heap_alloc);
    brox_hook_import(library, "kernel32.dll", "VirtualAlloc", (void *)counting_virtual_alloc);
    __initialise_cpplib();
    put_text("second start-up allocations=");
    put_int(allocations);
    put_text("\n");

    /* The start-up stand-in registered a block of its own (version 150). */
    extern fp_control_block program_fp_block;
    __no_extended_precision();
    put_text("no_extended_precision: control_word=");
    put_unsigned(x87_control_word(), 16, 4);
    put_text(" program block ");
    put_block(program_fp_block.word);
    __unmask_all_fp_ex();
    put_text("unmask_all: control_word=");
    put_unsigned(x87_control_word(), 16, 4);
    put_text(" program block ");
    put_block(program_fp_block.word);

    /* A console program's standard records become window streams. Taken
     * before the report: from the switch on, descriptor 1 writes to the
     * default text window, made (and stored in the records) on first use. */
    __switch_to_lumipane();
    const unsigned *out = (const unsigned *)*__stdout_address();
    unsigned flags = out[1];
    int descriptor = (int)out[(48 + 512) / 4];
    put_text("after switch: gui_mode=");
    put_int(GetNtWindowsMode());
    put_text(" stdout flags=");
    put_hex(flags);
    put_text(" descriptor=");
    if (descriptor != 0 && descriptor == (int)(long)get_default_window())
        put_text("the default window");
    else
        put_int(descriptor);
    put_text("\n");
    kit_save_window("window.log", get_default_window());
    kit_close_text_windows();
    return 0;
}
