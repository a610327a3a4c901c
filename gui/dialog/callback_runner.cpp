// Running a razad call-back: directly, or in .NET mode through the hook the
// managed side set.
#include "dialog.h"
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
