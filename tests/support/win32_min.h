/* The few Windows functions that program tests call themselves, declared
 * here because test programs are built without the system headers. */
#ifndef BROX_TEST_WIN32_MIN_H
#define BROX_TEST_WIN32_MIN_H

/* With stdcall the called function removes its arguments from the stack, so a declaration without
   it, or with a wrong parameter list, would unbalance the caller's stack on 32-bit x86. */
#define WINAPI __attribute__((stdcall))

void *WINAPI GetModuleHandleA(const char *name);
void *WINAPI GetProcAddress(void *module, const char *name);
void *WINAPI HeapAlloc(void *heap, unsigned flags, unsigned long size);
void *WINAPI VirtualAlloc(void *address, unsigned long size, unsigned type, unsigned protect);
unsigned WINAPI GetEnvironmentVariableA(const char *name, char *buffer, unsigned size);
char *WINAPI GetCommandLineA(void);
unsigned WINAPI GetModuleFileNameA(void *module, char *name, unsigned size);

/* The structures are untyped here: the caller must lay out the startup and process information
   itself, with the startup structure's size in its first field. */
int WINAPI CreateProcessA(const char *application, char *command_line, void *process_attributes,
                          void *thread_attributes, int inherit_handles, unsigned flags, void *environment,
                          const char *directory, void *startup_info, void *process_information);
int WINAPI SetEnvironmentVariableA(const char *name, const char *value);
unsigned WINAPI WaitForSingleObject(void *handle, unsigned milliseconds);

#endif
