/* A DLL whose export list holds every form of name the library exports:
 * '#' and '##', stdcall '@n', a leading underscore, and C++ members in the
 * suite's notation with the bytes 0xC4 (blank) and 0xCD ('='). */
int probe_data;
int probe_function(void) { return 1; }
int __attribute__((stdcall)) probe_stdcall(int a, int b) { return a + b; }
int __attribute__((stdcall)) probe_entry(void *module, unsigned reason, void *reserved) { return 1; }
