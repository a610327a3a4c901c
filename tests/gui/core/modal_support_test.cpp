// Modal dialogs with a Fortran-style procedure, SLEEP# and SLEEP1#, the
// accessors, and cursors, bitmaps, icons and snapshots made from bytes,
// through the exports.
#include "text_window_test.h"
#include "iat_hook.h"
#include "screenshot.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Checks the library's exports against real windows, dialogs and GDI objects. Cursor, bitmap and
// icon files are built in memory with the little-endian writers, which need a vector already long
// enough, and the results are compared with what Windows reports or with what a replaced import
// was given. Dialog procedures leave what they saw in two global records, which are cleared before
// a dialog whose record is checked. A replaced import is put back once its test is done, since it
// affects the whole library.
void put16(bytes &b, size_t at, unsigned v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low half first: 0x00FFFFFF becomes the bytes FF FF FF 00.
void put32(bytes &b, size_t at, unsigned v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// ---- Accessors -------------------------------------------------------------------

TEST(accessors, words_bytes_version_and_command_line)
{
    EXPECT_EQ(brox::call<unsigned>("__hiword", 0x12345678u), 0x1234u);
    EXPECT_EQ(brox::call<unsigned short>("__loword", 0x12345678u), 0x5678);
    EXPECT_EQ(brox::call<unsigned char>("__hibyte", static_cast<unsigned short>(0x1234)), 0x12);
    EXPECT_EQ(brox::call<unsigned char>("__lobyte", 0x1234u), 0x34);
    // A high word with its top bit set must come back as 0xFFFF, not sign-extended to 0xFFFFFFFF.
    EXPECT_EQ(brox::call<unsigned>("__hiword", 0xFFFF0001u), 0xFFFFu);
    EXPECT_EQ(brox::call<int>("__lumipane_version"), 1536);
    // The buffer has room for exactly the text and its terminator and starts full of 'x', so the
    // comparison depends on the call writing the terminator too.
    std::vector<char> line(std::strlen(GetCommandLineA()) + 1, 'x');
    brox::call<void>("__get_lpcmdline", line.data());
    EXPECT_STREQ(line.data(), GetCommandLineA());
    EXPECT_EQ(brox::call<void *>("__windows_instance"), GetModuleHandleA(nullptr));
}

// ---- SLEEP# and SLEEP1# -------------------------------------------------------------

int repaints;
LRESULT CALLBACK repainting(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_TIMER) {
        // Invalidating makes Windows generate a WM_PAINT, so each timer tick that is dispatched
        // leads to a repaint that can be counted.
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint validates the window; without it WM_PAINT would be generated again and again
        // and the count would mean nothing.
        BeginPaint(w, &paint);
        EndPaint(w, &paint);
        ++repaints;
        return 0;
    }
    return DefWindowProcA(w, message, wparam, lparam);
}

// One shown window for the whole suite (a top-level window takes a while to
// come and go on a display without a window manager).
class sleeping : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSA c{};
        c.lpfnWndProc = repainting;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "sleeping test";
        RegisterClassA(&c);
        window = CreateWindowExA(0, c.lpszClassName, "sleeping", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                                 nullptr, c.hInstance, nullptr);
    }
    static void TearDownTestSuite() { DestroyWindow(window); }
    void SetUp() override
    {
        // The paints left over from showing the window are served first, so the counter starts
        // from 0 with nothing pending.
        text_window_test::pump(3);
        repaints = 0;
    }
    void TearDown() override
    {
        // Stopping a timer does not take back a WM_TIMER already queued, and some tests leave a
        // posted message behind on purpose. The loop below discards these undispatched, so the
        // next test does not see them.
        KillTimer(window, 1);
        MSG m;
        while (PeekMessageA(&m, window, 0, 0, PM_REMOVE))
            ;
    }
    bool queued(UINT message)
    {
        MSG m;
        return PeekMessageA(&m, window, message, message, PM_NOREMOVE);
    }
    // SLEEP# waits on the tick count, so it is timed by it.
    DWORD timed_sleep(const char *name, float seconds)
    {
        // The argument goes to the library by address. The unsigned difference stays right if the
        // tick count wraps during the sleep.
        DWORD start = GetTickCount();
        brox::call<void>(name, &seconds);
        return GetTickCount() - start;
    }
    // SLEEP1# sleeps real time, which the coarser tick count can undercount.
    double precisely_timed_sleep(const char *name, float seconds)
    {
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        brox::call<void>(name, &seconds);
        QueryPerformanceCounter(&end);
        // Counter ticks divided by ticks per second give seconds; the factor 1000 makes them
        // milliseconds.
        return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    }
    static HWND window;
};
HWND sleeping::window;

TEST_F(sleeping, half_a_second_while_a_timer_keeps_repainting)
{
    // A tick every 20 ms could give about 25 repaints in half a second. Asking for 5 leaves room
    // for a slow display and still shows that SLEEP# serves messages while it waits.
    SetTimer(window, 1, 20, nullptr);
    DWORD elapsed = timed_sleep("SLEEP#", 0.5f);
    EXPECT_GE(elapsed, 500u);
    EXPECT_LE(elapsed, 700u);
    EXPECT_GE(repaints, 5);
}

TEST_F(sleeping, no_time_returns_at_once_without_a_pass)
{
    // This message is the probe: a pass of the message loop would take it, so finding it still
    // queued shows that neither call ran one.
    PostMessageA(window, WM_USER + 3, 0, 0);
    EXPECT_LT(timed_sleep("SLEEP#", 0.0f), 100u);
    EXPECT_LT(timed_sleep("SLEEP#", -1.0f), 100u);
    EXPECT_TRUE(queued(WM_USER + 3));
}

// GetTickCount as the library sees it: 100 ms before the counter wraps.
DWORD tick_offset;
// Replaces the import in the library alone. The GetTickCount called here and in timed_sleep is the
// test's own, so the elapsed time is measured on the real clock.
DWORD WINAPI ticks_near_the_wrap() { return GetTickCount() + tick_offset; }

TEST_F(sleeping, a_sleep_across_the_tick_counters_wrap_ends)
{
    // The library first reads about 0xFFFFFF9B, and its count passes 0 about 101 ms later. A sleep
    // of 500 ms therefore ends near 399, a smaller number than its start, which a plain comparison
    // with an end time would get wrong.
    tick_offset = 0xFFFFFFFFu - 100 - GetTickCount();
    void *real = brox_hook_import(brox::library(), "KERNEL32.dll", "GetTickCount",
                                  reinterpret_cast<void *>(ticks_near_the_wrap));
    ASSERT_NE(real, nullptr);
    DWORD elapsed = timed_sleep("SLEEP#", 0.5f);
    brox_hook_import(brox::library(), "KERNEL32.dll", "GetTickCount", real);
    EXPECT_GE(elapsed, 500u);
    EXPECT_LE(elapsed, 700u);
}

TEST_F(sleeping, sleep1_sleeps_without_serving_messages)
{
    // Still queued after a quarter of a second, the message shows that SLEEP1# blocks the thread
    // instead of running the loop.
    PostMessageA(window, WM_USER + 4, 0, 0);
    EXPECT_GE(precisely_timed_sleep("SLEEP1#", 0.25f), 250.0);
    EXPECT_TRUE(queued(WM_USER + 4));
    // Below 0 (not a wait of 49 days): none.
    EXPECT_LT(precisely_timed_sleep("SLEEP1#", -1.0f), 100.0);
}

// ---- Modal dialogs ----------------------------------------------------------------

struct dialog_record {
    HWND dialog = nullptr;
    HWND owner = nullptr;
    // The wParam of WM_INITDIALOG: the handle of the control about to get the default focus. The
    // tests compare it with control 101.
    WPARAM focus_at_init = 0;
    HWND first_control = nullptr;
    // What the inner dialog returned when it was opened from within the outer one's procedure.
    int nested_result = 0;
};
dialog_record outer, inner;

// The procedures get the addresses of the dialog, message, wParam and lParam.
INT_PTR inner_procedure(HWND *dialog, UINT *message, WPARAM *wparam, LPARAM *)
{
    // This procedure uses the compiler's default calling convention, while the other two are
    // stdcall. The library has to cope with both, whoever removes the arguments from the stack.
    if (*message == WM_INITDIALOG) {
        inner.dialog = *dialog;
        inner.focus_at_init = *wparam;
        inner.first_control = GetDlgItem(*dialog, 101);
        // The dialog closes itself from a timer, so its modal loop really runs for about 30 ms and
        // no user input is needed.
        SetTimer(*dialog, 2, 30, nullptr);
        return TRUE;
    }
    if (*message == WM_TIMER && *wparam == 2) {
        KillTimer(*dialog, 2);
        EndDialog(*dialog, 3);
        return TRUE;
    }
    return FALSE;
}

// Cleans its four argument words off the stack itself.
INT_PTR __attribute__((stdcall)) outer_procedure(HWND *dialog, UINT *message, WPARAM *wparam, LPARAM *)
{
    if (*message == WM_INITDIALOG) {
        outer.dialog = *dialog;
        // GetWindow with GW_OWNER gives null for a dialog without an owner, which one of the tests
        // relies on.
        outer.owner = GetWindow(*dialog, GW_OWNER);
        outer.focus_at_init = *wparam;
        outer.first_control = GetDlgItem(*dialog, 101);
        *wparam = 0;  // in place: the procedure's own copy
        SetTimer(*dialog, 1, 30, nullptr);
        return TRUE;
    }
    if (*message == WM_TIMER && *wparam == 1) {
        // The timer is periodic; stopping it first makes this branch run once.
        KillTimer(*dialog, 1);
        brox_screenshot(*dialog, "modal_dialog");
        EndDialog(*dialog, 7);
        return TRUE;
    }
    return FALSE;
}

// Opens a second modal dialog while the first is still inside its own procedure, to show that the
// library keeps the two procedures apart.
INT_PTR __attribute__((stdcall)) nesting_procedure(HWND *dialog, UINT *message, WPARAM *wparam, LPARAM *)
{
    if (*message == WM_INITDIALOG) {
        outer.dialog = *dialog;
        SetTimer(*dialog, 1, 30, nullptr);
        return TRUE;
    }
    if (*message == WM_TIMER && *wparam == 1) {
        // Must come before the nested call. The inner dialog's modal loop also dispatches messages
        // of the outer one, so a timer still running would enter this branch again and open yet
        // another dialog.
        KillTimer(*dialog, 1);
        outer.nested_result = brox::call<int>("__make_dialog_box", static_cast<HWND>(nullptr), "MODAL_TEST",
                                              reinterpret_cast<void *>(inner_procedure));
        // Reached after the inner dialog has ended with 3; the outer one then ends with its own 7,
        // so a mix-up of the two results would show.
        EndDialog(*dialog, 7);
        return TRUE;
    }
    return FALSE;
}

// Returns the value given to EndDialog, or -1 when the template is not found.
int make_dialog(HWND owner, const char *name, void *procedure)
{
    return brox::call<int>("__make_dialog_box", owner, name, procedure);
}

TEST(modal_dialogs, the_procedure_gets_its_arguments_by_address_and_end_dialog_gives_the_result)
{
    outer = {};
    HWND text_window = text_window_test::create_framed("dialog owner", 10, 10, 200, 100);
    EXPECT_EQ(make_dialog(text_window, "MODAL_TEST", reinterpret_cast<void *>(outer_procedure)), 7);
    EXPECT_NE(outer.dialog, nullptr);
    EXPECT_EQ(outer.owner, text_window);
    EXPECT_NE(outer.first_control, nullptr);
    // The wParam must arrive unchanged through its address: the handle of the first control, not a
    // stale or shifted argument.
    EXPECT_EQ(outer.focus_at_init, reinterpret_cast<WPARAM>(outer.first_control));
    text_window_test::destroy(text_window);
}

TEST(modal_dialogs, a_window_that_is_not_a_text_window_owns_nothing)
{
    outer = {};
    HWND plain = CreateWindowExA(0, "STATIC", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The dialog still opens and ends with 7; the plain STATIC window is just not taken as its
    // owner.
    EXPECT_EQ(make_dialog(plain, "MODAL_TEST", reinterpret_cast<void *>(outer_procedure)), 7);
    EXPECT_EQ(outer.owner, nullptr);
    DestroyWindow(plain);
}

TEST(modal_dialogs, a_dialog_opened_from_the_procedure_works)
{
    outer = {};
    inner = {};
    EXPECT_EQ(make_dialog(nullptr, "MODAL_TEST", reinterpret_cast<void *>(nesting_procedure)), 7);
    EXPECT_EQ(outer.nested_result, 3);
    EXPECT_NE(inner.dialog, nullptr);
    EXPECT_NE(inner.dialog, outer.dialog);
    // The inner procedure must have received its own dialog's arguments although the outer dialog
    // was still open.
    EXPECT_EQ(inner.focus_at_init, reinterpret_cast<WPARAM>(inner.first_control));
}

TEST(modal_dialogs, a_template_not_found_gives_minus_one_and_the_next_dialog_still_binds)
{
    // No dialog comes into being here, so the procedure handed over is never called. The second
    // call checks that this failure does not keep the next dialog from getting its procedure.
    EXPECT_EQ(make_dialog(nullptr, "NO_SUCH_TEMPLATE", reinterpret_cast<void *>(outer_procedure)), -1);
    outer = {};
    EXPECT_EQ(make_dialog(nullptr, "MODAL_TEST", reinterpret_cast<void *>(outer_procedure)), 7);
    EXPECT_NE(outer.dialog, nullptr);
}

TEST(modal_dialogs, a_dialog_without_a_binding_gets_false)
{
    auto handler = brox::exported<INT_PTR(WINAPI *)(HWND, UINT, WPARAM, LPARAM)>("__dialog_handler");
    HWND plain = CreateWindowExA(0, "STATIC", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    brox::fpu_guard guard;
    // Calls the dialog handler directly for a window that was never opened with a procedure: it
    // has nothing to call and must answer FALSE, meaning not handled.
    EXPECT_EQ(handler(plain, WM_USER, 1, 2), FALSE);
    DestroyWindow(plain);
}

// ---- Cursors ----------------------------------------------------------------------

// A cursor file of one 32 x 32 one-bit image; row r of the file (bottom row
// first) of the XOR mask holds r, of the AND mask 0x80 | r.
bytes cursor_file(int hot_x, int hot_y, int width = 32)
{
    // The image data starts at 70: 6 bytes of file header, 16 of directory entry, 40 of bitmap
    // header and 8 for two palette entries. Then come 128 bytes for each mask, 32 rows of 4 bytes.
    bytes b(70 + 256, 0);
    // Type 2 marks a cursor file; the count of images follows it.
    put16(b, 2, 2);
    put16(b, 4, 1);
    b[6] = static_cast<uint8_t>(width);
    b[7] = 32;
    // In a cursor's directory entry these two words are the hot spot; in an icon's they hold
    // planes and bit count.
    put16(b, 10, hot_x);
    put16(b, 12, hot_y);
    // The size of the image, 304 bytes, and then its offset, 22, just behind the directory.
    put32(b, 14, 40 + 8 + 256);
    put32(b, 18, 22);
    put32(b, 22, 40);
    put32(b, 26, 32);
    // The header's height counts both masks, so 32 rows are stored as 64.
    put32(b, 30, 64);
    put16(b, 34, 1);
    put16(b, 36, 1);
    // The second palette entry is white; the first stays black from the zero fill.
    put32(b, 66, 0xFFFFFF);
    for (int r = 0; r < 32; ++r)
        for (int i = 0; i < 4; ++i) {
            // File row 3 holds 03 in the XOR mask and 83 in the AND mask. The top bit tells the
            // masks apart and the low bits name the row, so a swapped or flipped mask is noticed.
            b[70 + 4 * r + i] = static_cast<uint8_t>(r);
            b[70 + 128 + 4 * r + i] = static_cast<uint8_t>(0x80 | r);
        }
    return b;
}

TEST(images, a_cursor_keeps_its_hot_spot_and_its_masks_top_row_first)
{
    bytes file = cursor_file(5, 7);
    auto cursor = brox::call<HCURSOR>("__create_cursor", file.data());
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 7u);
    // A monochrome cursor: the AND mask above the XOR mask.
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    ASSERT_EQ(mask.bmWidth, 32);
    ASSERT_EQ(mask.bmHeight, 64);
    bytes bits(4 * 64);
    GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), bits.data());
    for (int row = 0; row < 32; ++row) {
        // The file is bottom row first and Windows returns the top row first, so row 0 must hold
        // the file's row 31: 0x9F in the AND mask and 0x1F in the XOR mask, which starts 32 rows
        // further down.
        EXPECT_EQ(bits[4 * row], 0x80 | (31 - row)) << "AND row " << row;
        EXPECT_EQ(bits[4 * (32 + row)], 31 - row) << "XOR row " << row;
    }
    // GetIconInfo makes new bitmaps that the caller has to delete. A monochrome cursor has no
    // colour bitmap, hence the check that follows.
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
}

// ---- Bitmaps ----------------------------------------------------------------------

// A 2 x 2 24-bit BMP file: bottom row blue, red; top row green, white.
bytes bitmap_file()
{
    // Headers of 14 and 40 bytes, then two rows of 8: two pixels take 6 bytes and rows are padded
    // to a multiple of 4.
    bytes b(54 + 16, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<unsigned>(b.size()));
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, 2);
    put32(b, 22, 2);
    put16(b, 26, 1);
    put16(b, 28, 24);
    // Pixels are stored blue, green, red, so FF 00 00 is blue and 00 00 FF is red; two zero bytes
    // close each row.
    const uint8_t rows[16] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0};
    std::memcpy(b.data() + 54, rows, sizeof rows);
    return b;
}

TEST(images, a_bitmap_from_a_bmp_image_has_its_pixels)
{
    bytes file = bitmap_file();
    auto bitmap = brox::call<HBITMAP>("__create_bitmap", file.data());
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // GetPixel counts y from the top, so y = 1 is the first row in the file. Four different
    // colours reveal a flipped image as well as swapped colour channels.
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    // The bitmap must be out of the DC before the DC is deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
}

TEST(images, a_bmp_header_that_describes_no_pixels_within_reach_gives_no_bitmap)
{
    struct damage {
        const char *what;
        size_t at;
        unsigned value;
        // Size of the damaged field in bytes, 4 or 2; it selects the writer below.
        int width;
    };
    // Each case spoils one field of an otherwise good file, so a refusal can be put down to that
    // field. In the last case the pixels would start at 20, inside the headers that end at 54.
    const damage cases[] = {
        {"header size 7", 14, 7, 4},
        {"width 0", 18, 0, 4},
        {"planes 2", 26, 2, 2},
        {"bit count 3", 28, 3, 2},
        {"compression 9", 30, 9, 4},
        {"pixels before the header's end", 10, 20, 4},
    };
    for (const damage &d : cases) {
        bytes file = bitmap_file();
        // Planes and bit count are neighbouring 16-bit fields: a 32-bit write of planes at 26
        // would also clear the bit count at 28, and the wrong field might cause the refusal.
        d.width == 4 ? put32(file, d.at, d.value) : put16(file, d.at, d.value);
        EXPECT_EQ(brox::call<HBITMAP>("__create_bitmap", file.data()), nullptr) << d.what;
    }
}

// ---- Icons ------------------------------------------------------------------------

// What the library handed CreateIcon.
struct icon_call {
    int width = 0, height = 0, planes = 0, bits = 0;
    bytes and_rows, xor_rows;
};
icon_call last_icon_call;
decltype(&CreateIcon) real_create_icon;

HICON WINAPI recording_create_icon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bits,
                                   const BYTE *and_bits, const BYTE *xor_bits)
{
    // CreateIcon takes rows padded to 2 bytes: 32 pixels of 4 bits give 16 bytes, and 16 pixels of
    // 1 bit give 2. The sizes are needed because the pointers carry no length.
    const size_t and_row = (width + 15) / 16 * 2, xor_row = (width * bits + 15) / 16 * 2;
    // The rows are copied during the call, since the library's buffers need not outlive it.
    last_icon_call = {width, height, planes, bits, bytes(and_bits, and_bits + and_row * height),
                      bytes(xor_bits, xor_bits + xor_row * height)};
    // Passing the call on gives the library a real icon, which the tests can then query and
    // destroy.
    return real_create_icon(instance, width, height, planes, bits, and_bits, xor_bits);
}

// An icon file of one image of side n (the width byte) and the bit count;
// its XOR row r (bottom first) is filled with r, its AND row with 0x40 | r;
// biSizeImage is left 0.
bytes icon_file(int side, int bit_count, bytes &xor_rows, bytes &and_rows)
{
    // Rows in the file are padded to 4 bytes: a side of 16 at 1 bit gives 4 bytes, of which the
    // last two are padding.
    const size_t xor_row = (side * bit_count + 31) / 32 * 4, and_row = (side + 31) / 32 * 4;
    // Up to 8 bits a pixel there is a palette of 2 to the power of the bit count: 2 entries for 1
    // bit, 16 for 4 bits. Above that there is none.
    const size_t colours = bit_count <= 8 ? (1u << bit_count) : 0;
    // With 2 colours the pixels start at 22 + 40 + 8 = 70, with 16 colours at 126.
    const size_t at = 22, pixels = at + 40 + colours * 4;
    bytes b(pixels + (xor_row + and_row) * side, 0);
    put16(b, 2, 1);
    put16(b, 4, 1);
    b[6] = static_cast<uint8_t>(side);
    b[7] = static_cast<uint8_t>(side);
    put32(b, 14, static_cast<unsigned>(b.size() - at));
    put32(b, 18, at);
    put32(b, at, 40);
    put32(b, at + 4, side);
    // Twice the side, because the XOR and AND rows are counted together.
    put32(b, at + 8, 2 * side);
    put16(b, at + 12, 1);
    put16(b, at + 14, bit_count);
    for (size_t c = 0; c < colours; ++c)
        put32(b, at + 40 + 4 * c, 0x00FFFFFFu / static_cast<unsigned>(colours) * static_cast<unsigned>(c));
    for (int r = 0; r < side; ++r) {
        std::memset(b.data() + pixels + r * xor_row, r, xor_row);
        std::memset(b.data() + pixels + side * xor_row + r * and_row, 0x40 | r, and_row);
    }
    // The rows as CreateIcon takes them: top row first, padded to 2 bytes.
    const size_t xor_work = (side * bit_count + 15) / 16 * 2, and_work = (side + 15) / 16 * 2;
    xor_rows.assign(xor_work * side, 0);
    and_rows.assign(and_work * side, 0);
    for (int r = 0; r < side; ++r) {
        // Expected row 0 is the file's last row: for a side of 16 it is filled with 0x0F in the
        // XOR rows and 0x4F in the AND rows. Bytes that hold no pixels would stay 0.
        std::memset(xor_rows.data() + r * xor_work, side - 1 - r, (side * bit_count + 7) / 8);
        std::memset(and_rows.data() + r * and_work, 0x40 | (side - 1 - r), (side + 7) / 8);
    }
    return b;
}

class icons : public ::testing::Test {
protected:
    void SetUp() override
    {
        real_create_icon = reinterpret_cast<decltype(&CreateIcon)>(brox_hook_import(
            brox::library(), "USER32.dll", "CreateIcon", reinterpret_cast<void *>(recording_create_icon)));
        ASSERT_NE(real_create_icon, nullptr);
        // A width of 0 afterwards means that CreateIcon was not called, which the refusal test
        // relies on.
        last_icon_call = {};
    }
    void TearDown() override
    {
        // Null when the import was not found; then there is nothing to put back.
        if (real_create_icon)
            brox_hook_import(brox::library(), "USER32.dll", "CreateIcon", reinterpret_cast<void *>(real_create_icon));
    }
};

TEST_F(icons, a_32_by_32_icon_of_4_bits_has_xor_rows_of_16_bytes_and_and_rows_of_4)
{
    bytes xor_rows, and_rows;
    bytes file = icon_file(32, 4, xor_rows, and_rows);
    auto icon = brox::call<HICON>("__create_icon", file.data());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(last_icon_call.width, 32);
    EXPECT_EQ(last_icon_call.height, 32);
    EXPECT_EQ(last_icon_call.planes, 1);
    EXPECT_EQ(last_icon_call.bits, 4);
    EXPECT_EQ(xor_rows.size(), 16u * 32);
    EXPECT_EQ(and_rows.size(), 4u * 32);
    // Comparing whole buffers checks row order, row length and padding at once.
    EXPECT_EQ(last_icon_call.xor_rows, xor_rows);
    EXPECT_EQ(last_icon_call.and_rows, and_rows);
    DestroyIcon(icon);
}

// The mask is found after the computed XOR size, with biSizeImage 0; the
// rows of 16 pixels are padded to 4 bytes in the file and to 2 for CreateIcon.
TEST_F(icons, a_16_by_16_one_bit_icon_without_its_image_size_gets_the_files_mask)
{
    bytes xor_rows, and_rows;
    bytes file = icon_file(16, 1, xor_rows, and_rows);
    auto icon = brox::call<HICON>("__create_icon", file.data());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(last_icon_call.and_rows, and_rows);
    EXPECT_EQ(last_icon_call.xor_rows, xor_rows);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    // Windows keeps a one-bit icon as a single mask of 32 rows of 2 bytes, the 16 AND rows above
    // the 16 XOR rows, so each half is 32 bytes.
    bytes bits(2 * 32);
    ASSERT_EQ(GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), bits.data()), 64);
    EXPECT_EQ(bytes(bits.begin(), bits.begin() + 32), and_rows);
    EXPECT_EQ(bytes(bits.begin() + 32, bits.end()), xor_rows);
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DestroyIcon(icon);
}

TEST_F(icons, a_header_that_reaches_no_image_gives_no_icon)
{
    bytes xor_rows, and_rows;
    bytes file = icon_file(16, 1, xor_rows, and_rows);
    // Offset 36 is the bit count within the bitmap header; 3 is not a valid one. The icon must be
    // refused before CreateIcon is reached.
    put16(file, 22 + 14, 3);
    EXPECT_EQ(brox::call<HICON>("__create_icon", file.data()), nullptr);
    EXPECT_EQ(last_icon_call.width, 0);
}

// ---- Snapshots --------------------------------------------------------------------

// A memory DC whose width x 2 pixels are distinct colours.
struct painted_dc {
    explicit painted_dc(int width)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap
        // compatible with it would have no colours. The extra pixels form a border round the
        // region saved from (1, 1), so a region read from the wrong place shows different colours.
        bitmap = CreateCompatibleBitmap(screen, width + 2, 4);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width + 2; ++x)
                SetPixelV(dc, x, y, RGB(40 * x + 10, 60 * y + 20, 25 * (x + y) + 5));
    }
    ~painted_dc()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
bytes read_file(const std::string &path)
{
    bytes data;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            data.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return data;
}

unsigned u32_at(const bytes &b, size_t at)
{
    // The top byte is made unsigned before the shift, so a value of 0x80 or more does not run into
    // the sign bit of an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<unsigned>(b[at + 3]) << 24;
}

// Writes the region (1, 1) width x 2 of the painted DC to NAME.bmp and
// GetPixel's colours, top row first, as red, green, blue bytes to NAME.rgb
// (snapshot_check.py compares them with ImageMagick's reading).
TEST(snapshots, a_region_becomes_a_24_bit_bmp_with_padded_rows)
{
    struct size_case {
        int width;
        size_t row;
    };
    // Row sizes are three bytes a pixel rounded up to a multiple of 4: 9 becomes 12, 12 stays 12
    // and 3 becomes 4. This covers rows with and without padding.
    for (const size_case &c : {size_case{3, 12}, size_case{4, 12}, size_case{1, 4}}) {
        painted_dc painted(c.width);
        const std::string name = std::string(SNAPSHOT_DIR) + "\\region_" + std::to_string(c.width) + "x2";
        // Opened and closed through the library's side, because a FILE * is valid only in the C
        // runtime that created it.
        FILE *stream = brox::call<FILE *>("fopen", (name + ".bmp").c_str(), "wb");
        ASSERT_NE(stream, nullptr);
        int written = brox::call<int>("__save_window_region", stream, painted.dc, 1, 1, c.width, 2);
        // Closing flushes the stream; the file is read back only after that.
        brox::call<int>("fclose", stream);
        EXPECT_NE(written, 0);
        bytes file = read_file(name + ".bmp");
        // For a width of 3 this is 54 + 24 = 78 bytes.
        ASSERT_EQ(file.size(), 54 + 2 * c.row) << c.width;
        EXPECT_EQ(u32_at(file, 2), file.size());
        EXPECT_EQ(u32_at(file, 10), 54u);
        EXPECT_EQ(u32_at(file, 22), 2u);
        EXPECT_EQ(u32_at(file, 34), 2 * c.row);
        EXPECT_EQ(u32_at(file, 38), 2000u);
        bytes rgb;
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= c.width; ++x) {
                COLORREF colour = GetPixel(painted.dc, x, y);
                rgb.insert(rgb.end(), {GetRValue(colour), GetGValue(colour), GetBValue(colour)});
                // The file's rows go bottom up, blue first.
                const size_t at = 54 + (2 - y) * c.row + 3 * (x - 1);
                // With a width of 3, pixel (1, 1) lies at 54 + 12 = 66, in the second row of the
                // file, and pixel (3, 2) at 60 in the first.
                EXPECT_EQ(file[at], GetBValue(colour));
                EXPECT_EQ(file[at + 1], GetGValue(colour));
                EXPECT_EQ(file[at + 2], GetRValue(colour));
            }
        for (size_t row = 0; row < 2; ++row)
            for (size_t at = 3 * c.width; at < c.row; ++at)
                EXPECT_EQ(file[54 + row * c.row + at], 0) << "padding";
        if (FILE *f = std::fopen((name + ".rgb").c_str(), "wb")) {
            std::fwrite(rgb.data(), 1, rgb.size(), f);
            std::fclose(f);
        }
    }
}

TEST(snapshots, an_empty_region_writes_nothing)
{
    painted_dc painted(3);
    const std::string name = std::string(SNAPSHOT_DIR) + "\\empty.bmp";
    FILE *stream = brox::call<FILE *>("fopen", name.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    // A width of 0 and a negative height are both refused with 0, and not even a file header may
    // reach the stream.
    EXPECT_EQ(brox::call<int>("__save_window_region", stream, painted.dc, 0, 0, 0, 2), 0);
    EXPECT_EQ(brox::call<int>("__save_window_region", stream, painted.dc, 0, 0, 3, -1), 0);
    brox::call<int>("fclose", stream);
    EXPECT_TRUE(read_file(name).empty());
}

}  // namespace
