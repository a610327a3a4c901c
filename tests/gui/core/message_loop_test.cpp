// The message loop seen through its exports: the message upper limit, the
// end of a pass at a WM_CLOSE, the modeless dialogs and the loop hooks, the
// trace text of a message, and the small clipboard services.
#include "text_window_test.h"
#include "iat_hook.h"

#include <cstring>

namespace {

using namespace text_window_test;

// Drives the library's message loop by posting to a hidden window and running passes with
// __yield_program_control, then compares what the window procedure noted with what is still
// queued. The list of received messages, the dialog counter and the hook counter are globals,
// because Windows and the library call back through plain functions; they are reset before the
// counted messages are posted. The remaining tests call the trace and clipboard exports directly
// and need no window of their own.
std::vector<UINT> received;

LRESULT CALLBACK recording(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    // WM_CLOSE is swallowed here: DefWindowProcA would destroy the window in the middle of a test.
    if (message >= WM_USER || message == WM_CLOSE) {
        received.push_back(message);
        return 0;
    }
    return DefWindowProcA(w, message, wparam, lparam);
}

// A hidden window of the test that notes the messages it is given.
class message_loop : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA c{};
        c.lpfnWndProc = recording;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "message loop test";
        RegisterClassA(&c);
        window = CreateWindowExA(0, c.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, c.hInstance,
                                 nullptr);
        pump(2);
        // Drops whatever arrived while the window was being created, so a test can compare the
        // whole list.
        received.clear();
    }
    void TearDown() override { DestroyWindow(window); }

    bool queued(UINT message)
    {
        MSG m;
        // The same value as lower and upper bound looks for exactly this message, and PM_NOREMOVE
        // leaves it for a later pass.
        return PeekMessageA(&m, window, message, message, PM_NOREMOVE);
    }

    HWND window = nullptr;
};

TEST_F(message_loop, messages_above_the_upper_limit_stay_queued)
{
    // The call returns the previous limit, 0 here. With the limit at 1023, WM_USER (1024) is just
    // above it.
    EXPECT_EQ(brox::call<unsigned>("set_lumipane_message_upper_limit", WM_USER - 1), 0u);
    PostMessageA(window, WM_USER, 0, 0);
    brox::call<void>("__yield_program_control", 1);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(queued(WM_USER));
    // Setting 0 lifts the limit, so the message held back above is delivered by the next pass; it
    // also leaves no limit for later tests.
    EXPECT_EQ(brox::call<unsigned>("set_lumipane_message_upper_limit", 0), static_cast<unsigned>(WM_USER - 1));
    brox::call<void>("__yield_program_control", 1);
    EXPECT_EQ(received, std::vector<UINT>{WM_USER});
}

TEST_F(message_loop, a_close_ends_the_pass_and_the_next_pass_takes_the_rest)
{
    PostMessageA(window, WM_CLOSE, 0, 0);
    PostMessageA(window, WM_USER + 5, 0, 0);
    brox::call<void>("__yield_program_control", 1);
    EXPECT_EQ(received, std::vector<UINT>{WM_CLOSE});
    EXPECT_TRUE(queued(WM_USER + 5));
    brox::call<void>("__yield_program_control", 1);
    EXPECT_EQ(received, (std::vector<UINT>{WM_CLOSE, WM_USER + 5}));
}

HWND dialog_asked_about;
int dialog_questions;
// Stands in for IsDialogMessageA in the library's imports. FALSE tells the loop that the dialog
// did not consume the message, so it is still dispatched and recorded.
BOOL WINAPI counting_is_dialog_message(HWND dialog, MSG *)
{
    if (dialog == dialog_asked_about)
        ++dialog_questions;
    return FALSE;
}

TEST_F(message_loop, a_modeless_dialog_registered_twice_is_asked_once_per_message)
{
    void *previous = brox_hook_import(brox::library(), "user32.dll", "IsDialogMessageA",
                                      reinterpret_cast<void *>(counting_is_dialog_message));
    ASSERT_NE(previous, nullptr);
    dialog_asked_about = window;
    dialog_questions = 0;
    brox::call<void>("__register_modeless_dialog_box", window);
    brox::call<void>("__register_modeless_dialog_box", window);
    PostMessageA(window, WM_USER + 1, 0, 0);
    brox::call<void>("__yield_program_control", 1);
    EXPECT_EQ(dialog_questions, 1);
    brox::call<void>("__unregister_modeless_dialog_box", window);
    // One call must undo both registrations, and a second one must do no harm.
    brox::call<void>("__unregister_modeless_dialog_box", window);
    PostMessageA(window, WM_USER + 1, 0, 0);
    brox::call<void>("__yield_program_control", 1);
    EXPECT_EQ(dialog_questions, 1) << "no longer listed";
    EXPECT_EQ(received.size(), 2u) << "both dispatched";
    // The hook covers the whole library, so the real function goes back before other tests run the
    // loop.
    brox_hook_import(brox::library(), "user32.dll", "IsDialogMessageA", previous);
}

int hook_calls;
void __cdecl count_hook_call() { ++hook_calls; }

TEST_F(message_loop, a_loop_hook_runs_after_every_message)
{
    brox::call<void>("__register_message_loop_hook", reinterpret_cast<void (*)()>(count_hook_call));
    hook_calls = 0;
    for (int i = 0; i < 3; ++i)
        PostMessageA(window, WM_USER + 2, 0, 0);
    brox::call<void>("__yield_program_control", 1);
    EXPECT_EQ(hook_calls, 3);
}

TEST(message_names, a_message_is_traced_by_its_name_window_and_parameters)
{
    // WM_USER is 0x400, so 0x402 is shown as an offset of 2 from it.
    EXPECT_STREQ(brox::call<const char *>("__translate_wm_message", 0x402u), "WM_USER+2");
    EXPECT_STREQ(brox::call<const char *>("__translate_wm_message", 0x961u), "WN_OPEN_FILES");
    // Two exports share this base name, so each is looked up with its full parameter list.
    auto display = brox::exported<const char *(*)(HWND, UINT, WPARAM, LPARAM)>(
        "__display_wm_message(<ptr>struct\xC4HWND__,unsigned\xC4int,unsigned\xC4int,long)");
    HWND h = reinterpret_cast<HWND>(0x1a2b3c);
    EXPECT_STREQ(display(h, 0x402, 1, 2), "WM_USER+2 1a2b3c 1 2");
    auto display_msg = brox::exported<const char *(*)(const MSG *)>("__display_wm_message(<ptr>struct\xC4tagMSG)");
    MSG m{h, WM_CLOSE, 3, 4, 0, {0, 0}};
    EXPECT_STREQ(display_msg(&m), "WM_CLOSE 1a2b3c 3 4");
    EXPECT_STREQ(display(h, 0x402, 1, 2), "WM_USER+2 1a2b3c 1 2") << "each form has a buffer of its own";
}

TEST(clipboard_services, data_goes_to_the_clipboard_and_comes_back_no_longer_than_it_is)
{
    // Null data and a zero length are both refused with 0.
    EXPECT_EQ(brox::call<int>("__copy_to_clipboard", static_cast<const void *>(nullptr), 5, CF_TEXT), 0);
    EXPECT_EQ(brox::call<int>("__copy_to_clipboard", "hello", 0, CF_TEXT), 0);
    // Copies 5 of the 12 characters; the text read back must end after them.
    ASSERT_EQ(brox::call<int>("__copy_to_clipboard", "hello, world", 5, CF_TEXT), 1);
    EXPECT_EQ(clipboard_text(), "hello");

    size_t held = 0;
    if (OpenClipboard(nullptr)) {
        held = GlobalSize(GetClipboardData(CF_TEXT));
        CloseClipboard();
    }
    // Five characters and a terminator need 6 bytes. The upper bound keeps the block well below
    // the 256 bytes requested next, so that there are bytes left to check for overrun. A clipboard
    // that could not be opened leaves held at 0 and stops here.
    ASSERT_GE(held, 6u);
    ASSERT_LT(held, 200u);
    std::vector<char> buffer(256, '#');
    EXPECT_EQ(brox::call<int>("__copy_from_clipboard", buffer.data(), 256, CF_TEXT), 1);
    EXPECT_EQ(std::string(buffer.data(), 5), "hello");
    for (size_t i = held; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], '#') << "written past the clipboard's data at " << i;
    std::fill(buffer.begin(), buffer.end(), '#');
    // With room for 3 bytes the copy is cut to "hel"; the fourth byte keeps its '#', so no
    // terminator is added.
    EXPECT_EQ(brox::call<int>("__copy_from_clipboard", buffer.data(), 3, CF_TEXT), 1);
    EXPECT_EQ(std::string(buffer.data(), 4), "hel#");
}

}  // namespace
