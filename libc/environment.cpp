// The environment, the registry values read with it, and the "C" locale.
#include "libc.h"
#include "runtime/core/runtime.h"

#include "include/locale.h"
#include "include/stdio.h"

#include <windows.h>

namespace {

constexpr DWORD kValueBuffer = 1024;
constexpr DWORD kRegistryBuffer = 32768;

char *value_buffer;          // getenv's, from malloc on first use
DWORD value_buffer_size;
char registry_buffer[kRegistryBuffer];

lconv conventions = {
    const_cast<char *>("."), const_cast<char *>(""), const_cast<char *>(""), const_cast<char *>(""),
    const_cast<char *>(""), const_cast<char *>(""), const_cast<char *>(""), const_cast<char *>(""),
    const_cast<char *>(""), const_cast<char *>(""), 127, 127, 127, 127, 127, 127, 127, 127,
};

// The name remembered for categories 1 to 5.
char category_names[6][8] = {"C", "C", "C", "C", "C", "C"};
// setlocale's result: the 40 bytes that checking mode enters for it.
char locale_result[40];

}  // namespace

extern "C" {

// A value of 1,024 characters or more gets a buffer that holds it. While
// checking mode is on the buffer is a read-write area of its table.
char *getenv(const char *name)
{
    if (!name || !*name)
        return nullptr;
    if (!value_buffer) {
        value_buffer = static_cast<char *>(malloc(kValueBuffer));
        if (!value_buffer)
            return nullptr;
        value_buffer_size = kValueBuffer;
    }
    check_mode::add_sai_entry(value_buffer, value_buffer_size, 1);
    DWORD length = GetEnvironmentVariableA(name, value_buffer, value_buffer_size);
    if (length >= value_buffer_size) {
        auto *larger = static_cast<char *>(malloc(length));
        if (!larger)
            return nullptr;
        check_mode::remove_data_block(value_buffer);
        free(value_buffer);
        value_buffer = larger;
        value_buffer_size = length;
        check_mode::add_sai_entry(value_buffer, value_buffer_size, 1);
        length = GetEnvironmentVariableA(name, value_buffer, value_buffer_size);
    }
    return length == 0 || length >= value_buffer_size ? nullptr : value_buffer;
}

int putenv(const char *setting)
{
    const char *equals = strchr(setting, '=');
    if (!equals)
        return 0;
    size_t length = static_cast<size_t>(equals - setting);
    char *name = static_cast<char *>(malloc(length + 1));
    if (!name)
        return 0;
    memcpy(name, setting, length);
    name[length] = 0;
    BOOL done = SetEnvironmentVariableA(name, equals + 1);
    free(name);
    return done ? 1 : 0;
}

// The value under HKEY_CURRENT_USER when there is one, else the environment's.
char *ReadRegAndEnv(const char *key, const char *name)
{
    HKEY opened;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
        DWORD size = kRegistryBuffer - 1;
        LONG status = RegQueryValueExA(opened, name, nullptr, nullptr, reinterpret_cast<BYTE *>(registry_buffer), &size);
        RegCloseKey(opened);
        if (status == ERROR_SUCCESS) {
            registry_buffer[size < kRegistryBuffer ? size : kRegistryBuffer - 1] = 0;
            return registry_buffer;
        }
    }
    return getenv(name);
}

// One locale: "C". A query (no name) gives the remembered name.
char *setlocale(int category, const char *name)
{
    if (name && strcmp(name, "C") != 0)
        return nullptr;
    if (category < 0 || category > 5) {
        locale_result[0] = 0;
        return locale_result;
    }
    int first = category == 0 ? 1 : category, last = category == 0 ? 5 : category;
    for (int c = first; c <= last; ++c) {
        if (name)
            strcpy(category_names[c], name);
        strcpy(locale_result, category_names[c]);
    }
    if (category == 0)
        strcpy(locale_result, name ? name : category_names[1]);
    return locale_result;
}

lconv *localeconv() { return &conventions; }

void list_library_objects(object_lister add)
{
    add(locale_result, sizeof locale_result, 1);
    list_time_result_buffers(add);
    list_file_result_buffers(add);
    void **const cells[3] = {__stdin_address(), __stdout_address(), __stderr_address()};
    for (void **cell : cells) {
        add(*cell, sizeof(FILE), 1);
        add(cell, sizeof *cell, 1);
    }
    add(__errno_address(), sizeof(int), 1);
}

}
