/* A file named like a system DLL, planted beside a program: the answer it
 * gives shows whether it was loaded in place of the system's own. */
__declspec(dllexport) unsigned __stdcall SHDeleteKeyA(void *key, const char *subkey)
{
    (void)key;
    (void)subkey;
    return 4242;
}
