// Short texts between programs: the sender's side of the exchange whose
// receiver is the razad window procedure's WM_USER + 15. The text goes in a
// temporary file of one 256-byte block, named by its number, and the reply
// comes back in the same block.
#include "procedure_seams.h"
#include "window_records.h"
#include "gui/core/gui_core.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr UINT kTextMessage = WM_USER + 15;
constexpr DWORD kBlock = 256;

// The length of a text up to its NUL, at most 255 characters.
size_t cut_length(const char *text)
{
    size_t n = 0;
    while (text && n < kBlock - 1 && text[n])
        ++n;
    return n;
}

// At most 255 characters of text and a NUL, the rest of the block zero.
void fill_block(char (&block)[kBlock], const char *text)
{
    memset(block, 0, sizeof block);
    if (text)
        memcpy(block, text, cut_length(text));
}

HANDLE open_block_file(const char *name, DWORD disposition)
{
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

extern "C" {

int __send_text_message(const char *class_name, const char *text, char *reply)
{
    HWND receiver = FindWindowA(class_name, nullptr);
    if (!receiver)
        return 0;
    char directory[MAX_PATH + 1] = "", name[MAX_PATH + 1] = "";
    GetTempPathA(256, directory);
    const UINT number = GetTempFileNameA(directory, "LPN", 0, name);
    if (!number)
        return 0;
    HANDLE file = open_block_file(name, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        file = open_block_file(name, CREATE_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(name);
        return 0;
    }
    char block[kBlock];
    fill_block(block, text);
    DWORD moved = 0;
    const bool written = WriteFile(file, block, kBlock, &moved, nullptr) && moved == kBlock;
    CloseHandle(file);
    if (!written) {
        DeleteFileA(name);
        return 0;
    }
    SendMessageA(receiver, kTextMessage, number, 0);
    // The reply in binary: the block is bytes, not lines.
    int result = 0;
    reply[0] = '\0';
    file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        moved = 0;
        memset(block, 0, sizeof block);
        ReadFile(file, block, kBlock, &moved, nullptr);
        CloseHandle(file);
        const size_t length = cut_length(block);
        memcpy(reply, block, length);
        reply[length] = '\0';
        result = 1;
    }
    DeleteFileA(name);
    return result;
}

void __reply_to_text_message(const char *text)
{
    if (!text_message_reply)
        dialog_fatal("No message is currently awaiting a reply");
    char block[kBlock];
    fill_block(block, text);
    memcpy(text_message_reply, block, kBlock);
}

}  // extern "C"
