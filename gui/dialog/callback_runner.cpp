// Running a razad call-back: directly, or in .NET mode through the hook the
// managed side set; the call-back exports of the browser link and programs.
#include "dialog.h"
#include "callbacks.h"
#include "runtime/core/runtime.h"

namespace {

int (*dotnet_callback_hook)(void *callback);

}  // namespace

void set_dotnet_callback_hook(int (*hook)(void *callback)) { dotnet_callback_hook = hook; }

int run_razad_callback(int (*callback)())
{
    if (dotnet_mode_cell && dotnet_callback_hook)
        return dotnet_callback_hook(reinterpret_cast<void *>(callback));
    return callback();
}

int invoke_callback(void *function) { return run_razad_callback(reinterpret_cast<int (*)()>(function)); }

extern "C" {

void __flag_browser_action(const char *url, void *call_back, int kind)
{
    __initialise_lumipane_plus();
    flag_browser_action(url, call_back, kind);
}

void __permit_another_callback() { permit_another_callback(); }

void __permit_callback_in_window(void *handle) { permit_callback_in_window(handle); }

void __test() {}

}  // extern "C"
