/* Text messages between two programs on one wineserver: this program runs
 * itself again as the receiver (a "%nc[RecvClass]" window whose %rm
 * call-back replies) and sends to it. The receiver prints what it saw
 * before it replies, and the sender waits for the reply, so the two
 * outputs keep their order in the shared standard output. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"
#include "win32_min.h"

/* Each case drives one text exchange and prints what came back, with main handing the command line
   and the case table to run_named_case. exchange and short_file start a second copy of the
   program, wait until its window can be found by class name, talk to it and then stop it with a
   "quit" message. Cases that count message files do so before and after, and stop_receiver has to
   come before the second count. */
void *WINAPI FindWindowA(const char *class_name, const char *caption);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
void WINAPI Sleep(unsigned milliseconds);
unsigned WINAPI GetTempPathA(unsigned size, char *path);
unsigned WINAPI GetTempFileNameA(const char *path, const char *prefix, unsigned number, char *name);
int WINAPI DeleteFileA(const char *name);
void *WINAPI FindFirstFileA(const char *pattern, void *data);
int WINAPI FindNextFileA(void *find, void *data);
int WINAPI FindClose(void *find);
int WINAPI CloseHandle(void *handle);

/* ---- The receiver ------------------------------------------------------------------- */
static int received(void)
{
    const char *text = __lumipane_string("MESSAGE_TEXT");
    char line[400];
    /* At most 60 characters of the text are printed, so a 300-letter message fits line, while the
       count still shows its full length. */
    sprintf(line, "receiver saw \"%.60s\" (%d characters), reason %s\n", text, (int)strlen(text),
             __lumipane_string("CALL_BACK_REASON"));
    put_text(line);
    /* The sender prints its own line once it has its answer, so buffered output has to leave
       before any reply goes out. */
    fflush(stdout);
    /* "silence" matches no branch and so gets no reply. "quit" posts the close rather than sending
       it, so this call-back returns before the window handles it. */
    if (strcmp(text, "hello") == 0)
        __reply_to_text_message("ok");
    else if (strcmp(text, "twice") == 0)
        __reply_to_text_message("first"), __reply_to_text_message("second");
    else if (strcmp(text, "lines") == 0)
        __reply_to_text_message("a\r\nb");
    else if (strcmp(text, "quit") == 0)
        PostMessageA(FindWindowA("RecvClass", 0), 0x0010 /* WM_CLOSE */, 0, 0);
    else if (strncmp(text, "xxx", 3) == 0) {
        /* 300 letters exceed the 256-byte buffer that send offers for the reply. */
        char longer[400];
        memset(longer, 'r', 300);
        longer[300] = 0;
        __reply_to_text_message(longer);
    }
    return 2;
}
static void receive(void) { __razad("%nc[RecvClass]%rm%ws", received, "receiver"); }

/* ---- The sender --------------------------------------------------------------------- */
static void *receiver_process;
static void start_receiver(void)
{
    char command[600], exe[512];
    GetModuleFileNameA(0, exe, sizeof exe);
    /* The quotes keep a path with spaces in one argument, and "receive" must match a name in
       cases. */
    sprintf(command, "\"%s\" receive", exe);
    unsigned startup[17] = {sizeof startup}; /* STARTUPINFOA: 68 bytes */
    void *info[4] = {0};                     /* PROCESS_INFORMATION */
    /* The fifth argument, 1, lets the child inherit handles, among them a redirected standard
       output. */
    if (!CreateProcessA(0, command, 0, 0, 1, 0, 0, 0, startup, info)) {
        put_text("the receiver did not start\n");
        return;
    }
    /* info holds the process handle first and the thread handle second; stop_receiver waits on the
       first. */
    receiver_process = info[0];
    CloseHandle(info[1]);
    /* Up to 1000 tries 10 ms apart give the window about 10 seconds to appear. */
    for (int i = 0; i < 1000 && !FindWindowA("RecvClass", 0); ++i)
        Sleep(10);
}
static void stop_receiver(void)
{
    char reply[256];
    __send_text_message("RecvClass", "quit", reply);
    WaitForSingleObject(receiver_process, 10000);
}

static int message_files(void)
{
    char path[300], pattern[320];
    unsigned char data[400]; /* WIN32_FIND_DATAA */
    GetTempPathA(sizeof path, path);
    sprintf(pattern, "%sLPN*.TMP", path);
    int n = 0;
    void *find = FindFirstFileA(pattern, data);
    /* -1 is INVALID_HANDLE_VALUE, meaning no match, so the count stays 0. Otherwise the first file
       is already found, hence the do loop. */
    if (find != (void *)-1) {
        do
            ++n;
        while (FindNextFileA(find, data));
        FindClose(find);
    }
    return n;
}

static void send(const char *text)
{
    /* A reply still reading "unchanged" shows that the call left the buffer alone. */
    char reply[256] = "unchanged", line[400];
    const int result = __send_text_message("RecvClass", text, reply);
    sprintf(line, "sent %.20s: result %d, reply \"%s\" (%d characters)\n", text, result, reply,
             (int)strlen(reply));
    put_text(line);
}

static void exchange(void)
{
    /* Files left by earlier runs may match too, so the difference is printed. */
    const int files_before = message_files();
    start_receiver();
    send("hello");
    send("twice");
    send("silence");
    send("lines");
    char longer[301];
    memset(longer, 'x', 300);
    longer[300] = 0;
    send(longer);
    stop_receiver();
    put_int_line("message files left", message_files() - files_before);
}

static void no_receiver(void)
{
    const int files_before = message_files();
    char reply[256] = "unchanged";
    put_int_line("result", __send_text_message("NoSuchReceiverClass", "hello", reply));
    put_text("reply "), put_text(reply), put_text("\n");
    put_int_line("message files left", message_files() - files_before);
}

/* A message file of 10 bytes, not the block of 256: the receiver reads no
 * message and writes nothing back. */
static void short_file(void)
{
    char path[300], name[320];
    start_receiver();
    GetTempPathA(sizeof path, path);
    /* With number 0 Windows picks a unique number and creates the file; that number is what the
       message carries. */
    const unsigned number = GetTempFileNameA(path, "LPN", 0, name);
    FILE *f = fopen(name, "wb");
    fwrite("0123456789", 1, 10, f);
    fclose(f);
    /* SendMessageA returns after the window has handled the message, so the file can be read
       straight away. */
    SendMessageA(FindWindowA("RecvClass", 0), 0x400 + 15, number, 0);
    f = fopen(name, "rb");
    /* With 300 bytes of room, a file grown to 256 would show its real size. */
    char back[300];
    const size_t size = fread(back, 1, sizeof back, f);
    fclose(f);
    DeleteFileA(name);
    put_int_line("file size afterwards", (int)size);
    put_int_line("file unchanged", size == 10 && memcmp(back, "0123456789", 10) == 0);
    stop_receiver();
}

static void reply_outside(void) { __reply_to_text_message("no one asked"); }

static const struct named_case cases[] = {
    {"receive", receive},         {"exchange", exchange},       {"no_receiver", no_receiver},
    {"short_file", short_file},   {"reply_outside", reply_outside},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
