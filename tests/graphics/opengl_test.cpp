// OpenGL printers and bitmaps through the exports. The test draws with
// OpenGL itself (imported from opengl32.dll); the pictures and the print
// jobs it leaves in BROX_OPENGL_OUTPUT are read afterwards by
// check_opengl_output.py with ImageMagick and ghostscript.
#include "brox_test.h"
#include "iat_hook.h"
#include "screenshot.h"
#include "test_printer.h"
#include "graphics/surfaces.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using brox::file_text;
using brox::windows_path;
const std::string output = windows_path(BROX_OPENGL_OUTPUT);

void *current_surface() { return brox::call<void *>("__get_graphics_object", 0); }

// Green everywhere, a white triangle in the top-left quarter.
void draw_scene()
{
    brox::fpu_guard guard;
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1.0f, 1.0f);
    glVertex2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 0.0f);
    glEnd();
    glFinish();
}

int attach(int id, int flags, int width, int height)
{
    return brox::call<int>("__attach_bitmap_to_opengl", id, flags, width, height);
}
int write_bitmap(int id, const std::string &file, int keep)
{
    return brox::call<int>("__write_opengl_bitmap_to_file", id, file.c_str(), keep);
}

// The 24-bit BMP the library wrote: its size and the pixel at (x, y) from
// the top as 0xRRGGBB.
struct bmp_picture {
    int width = 0, height = 0;
    std::string bytes;
    unsigned at(int x, int y) const
    {
        const int stride = (width * 3 + 3) & ~3;
        const size_t offset = *reinterpret_cast<const uint32_t *>(bytes.data() + 10);
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + offset) +
                        static_cast<size_t>(height - 1 - y) * stride + x * 3;
        return p[2] << 16 | p[1] << 8 | p[0];
    }
};
bmp_picture read_bmp(const std::string &path)
{
    bmp_picture b;
    b.bytes = file_text(path);
    if (b.bytes.size() < 54 || b.bytes.compare(0, 2, "BM") != 0)
        return b;
    b.width = *reinterpret_cast<const int32_t *>(b.bytes.data() + 18);
    b.height = *reinterpret_cast<const int32_t *>(b.bytes.data() + 22);
    return b;
}

// The library takes its OpenGL entries by name: it imports nothing of OPENGL32.
TEST(OpenGlBitmaps, NoOpenGl32Import)
{
    for (const char *name : {"wglMakeCurrent", "wglDeleteContext", "wglCreateContext", "glEnable"})
        EXPECT_EQ(brox_hook_import(brox::library(), "opengl32.dll", name, nullptr), nullptr) << name;
}

TEST(OpenGlBitmaps, TheRenderingIsWrittenRightWayUp)
{
    CreateDirectoryA(output.c_str(), nullptr);
    const std::string bmp = output + "\\gl.bmp", jpg = output + "\\gl.jpg";
    DeleteFileA(bmp.c_str());
    DeleteFileA(jpg.c_str());
    ASSERT_EQ(attach(1, 0, 64, 64), 1);
    draw_scene();
    // Kept: written again as a JPEG, then released.
    EXPECT_EQ(write_bitmap(1, bmp, 1), 0);
    EXPECT_EQ(write_bitmap(1, jpg, 0), 0);
    const bmp_picture b = read_bmp(bmp);
    ASSERT_EQ(b.width, 64);
    ASSERT_EQ(b.height, 64);
    EXPECT_EQ(b.at(2, 2), 0xFFFFFFu);
    EXPECT_EQ(b.at(10, 4), 0xFFFFFFu);
    EXPECT_EQ(b.at(4, 10), 0xFFFFFFu);
    EXPECT_EQ(b.at(61, 61), 0x00FF00u);
    EXPECT_EQ(b.at(61, 2), 0x00FF00u);
    EXPECT_EQ(b.at(2, 61), 0x00FF00u);
    EXPECT_TRUE(brox::file_exists(jpg));
    EXPECT_EQ(file_text(jpg).compare(0, 3, "\xFF\xD8\xFF"), 0);
}

// After the write without keep the identifier is free again; the error code
// of a file that cannot be made (1) comes back, and the bitmap is released all
// the same.
TEST(OpenGlBitmaps, IdentifiersComeFreeAndErrorsComeBack)
{
    ASSERT_EQ(attach(1, 0, 8, 4), 1);
    EXPECT_EQ(write_bitmap(1, output + "\\no such folder\\x.bmp", 0), 1);
    ASSERT_EQ(attach(1, 0, 8, 4), 1);
    ASSERT_EQ(attach(2, 0, 3, 5), 1);
    EXPECT_EQ(write_bitmap(2, output + "\\three_by_five.bmp", 0), 0);
    EXPECT_EQ(write_bitmap(1, output + "\\eight_by_four.bmp", 0), 0);
    const bmp_picture b = read_bmp(output + "\\three_by_five.bmp");
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 5);
}

// The pixel format each kind asks for, seen in ChoosePixelFormat.
PIXELFORMATDESCRIPTOR asked;
int asked_count;
int WINAPI record_choice(HDC dc, const PIXELFORMATDESCRIPTOR *format)
{
    asked = *format;
    ++asked_count;
    return ChoosePixelFormat(dc, format);
}

TEST(OpenGlBitmaps, PixelFormatsFollowTheFlags)
{
    void *previous =
        brox_hook_import(brox::library(), "gdi32.dll", "ChoosePixelFormat", reinterpret_cast<void *>(record_choice));
    ASSERT_NE(previous, nullptr);
    struct {
        int flags;
        DWORD pfd_flags;
        int accumulation, depth, stencil;
    } const cases[] = {
        {0, 0x38, 0, 0, 0},  {1, 0x39, 0, 0, 0},   {2, 0x38, 0, 0, 4},   {4, 0x38, 24, 0, 0},
        {8, 0x38, 0, 16, 0}, {16, 0x38, 0, 32, 0}, {24, 0x38, 0, 32, 0}, {31, 0x39, 24, 32, 4},
    };
    for (const auto &c : cases) {
        asked_count = 0;
        ASSERT_EQ(attach(7, c.flags, 4, 4), 1) << c.flags;
        EXPECT_EQ(asked_count, 1);
        EXPECT_EQ(asked.nSize, 40) << c.flags;
        EXPECT_EQ(asked.nVersion, 1) << c.flags;
        EXPECT_EQ(asked.dwFlags, c.pfd_flags) << c.flags;
        EXPECT_EQ(asked.iPixelType, PFD_TYPE_RGBA) << c.flags;
        EXPECT_EQ(asked.cColorBits, 24) << c.flags;
        EXPECT_EQ(asked.cAlphaBits, 0) << c.flags;
        EXPECT_EQ(asked.cAccumBits, c.accumulation) << c.flags;
        EXPECT_EQ(asked.cDepthBits, c.depth) << c.flags;
        EXPECT_EQ(asked.cStencilBits, c.stencil) << c.flags;
        EXPECT_EQ(asked.cAuxBuffers, 0) << c.flags;
        EXPECT_EQ(asked.iLayerType, PFD_MAIN_PLANE) << c.flags;
        // With a depth buffer the depth test is on.
        {
            brox::fpu_guard guard;
            EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depth ? GL_TRUE : GL_FALSE) << c.flags;
        }
        EXPECT_EQ(write_bitmap(7, output + "\\formats.bmp", 0), 0);
    }
    brox_hook_import(brox::library(), "gdi32.dll", "ChoosePixelFormat", previous);
}

struct OpenGlPrinters : ::testing::Test {
    std::string port;
    void SetUp() override
    {
        const char *name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(output.c_str(), nullptr);
        port = output + "\\" + name + ".ps";
        ASSERT_EQ(brox_test_printer_install((std::string("Brox ") + name).c_str(), port.c_str()), 1);
        brox::call<void>("__delete_all_objects");
    }
    void TearDown() override { brox::call<void>("__delete_all_objects"); }
};

// The page is green with a white triangle at its top left
// (check_opengl_output.py renders the job).
TEST_F(OpenGlPrinters, TheRenderingFillsThePage)
{
    int width = 0, height = 0;
    ASSERT_EQ(brox::call<int>("__open_gl_printer1", 5, 0, &width, &height), 1);
    EXPECT_EQ(width, 2550);
    EXPECT_EQ(height, 3300);
    EXPECT_NE(current_surface(), nullptr);
    draw_scene();
    EXPECT_GT(brox::call<int>("__print_opengl_image", 5, 0), 0);
    EXPECT_EQ(current_surface(), nullptr);
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), 1);
}

// With keep the page ends and the printer stays; the program starts the
// next page itself. Without keep the identifier comes free.
TEST_F(OpenGlPrinters, KeptPrinterPrintsAnotherPage)
{
    int width = 0, height = 0;
    ASSERT_EQ(brox::call<int>("__open_gl_printer1", 5, 8, &width, &height), 1);
    {
        brox::fpu_guard guard;
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
    EXPECT_GT(brox::call<int>("__print_opengl_image", 5, 1), 0);
    auto *printer = static_cast<GRAPHICS_CONTROL_BLOCK *>(current_surface());
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->type, kPrinterDevice);
    EXPECT_GT(StartPage(printer->hdc), 0);
    draw_scene();
    EXPECT_GT(brox::call<int>("__print_opengl_image", 5, 0), 0);
    EXPECT_EQ(current_surface(), nullptr);
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), 2);
    ASSERT_EQ(brox::call<int>("__open_gl_printer1", 5, 0, &width, &height), 1);
    EXPECT_GT(brox::call<int>("__print_opengl_image", 5, 0), 0);
}

// A printer that cannot stretch: a 4800 by 6600 page renders at 1869 by
// 2570, stretched onto the whole page. A page of fewer pixels than that
// renders at its own size, copied as it is.
int fake_width, fake_height;
int WINAPI fake_device_caps(HDC dc, int index)
{
    if (GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER) {
        if (index == RASTERCAPS)
            return GetDeviceCaps(dc, index) & ~RC_STRETCHBLT;
        if (index == HORZRES)
            return fake_width;
        if (index == VERTRES)
            return fake_height;
    }
    return GetDeviceCaps(dc, index);
}
struct blit {
    int x, y, w, h, sx, sy, sw, sh;
};
std::vector<blit> blits;
BOOL WINAPI record_stretch(HDC, int x, int y, int w, int h, HDC, int sx, int sy, int sw, int sh, DWORD)
{
    blits.push_back({x, y, w, h, sx, sy, sw, sh});
    return TRUE;
}
BOOL WINAPI record_blit(HDC, int x, int y, int w, int h, HDC, int sx, int sy, DWORD)
{
    blits.push_back({x, y, w, h, sx, sy, -1, -1});
    return TRUE;
}
TEST_F(OpenGlPrinters, WithoutStretchingTheBitmapIsSmaller)
{
    HMODULE library = brox::library();
    void *caps = brox_hook_import(library, "gdi32.dll", "GetDeviceCaps", reinterpret_cast<void *>(fake_device_caps));
    void *stretch = brox_hook_import(library, "gdi32.dll", "StretchBlt", reinterpret_cast<void *>(record_stretch));
    void *bitblt = brox_hook_import(library, "gdi32.dll", "BitBlt", reinterpret_cast<void *>(record_blit));
    ASSERT_NE(caps, nullptr);
    ASSERT_NE(stretch, nullptr);
    ASSERT_NE(bitblt, nullptr);
    struct {
        int page_width, page_height, width, height;
        bool stretched;
    } const cases[] = {
        {4800, 6600, 1869, 2570, true},
        {6600, 4800, 2570, 1869, true},
        {2000, 2000, 2000, 2000, false},
    };
    for (const auto &c : cases) {
        fake_width = c.page_width;
        fake_height = c.page_height;
        blits.clear();
        int width = 0, height = 0;
        ASSERT_EQ(brox::call<int>("__open_gl_printer1", 6, 0, &width, &height), 1) << c.page_width;
        EXPECT_EQ(width, c.width) << c.page_width;
        EXPECT_EQ(height, c.height) << c.page_width;
        EXPECT_GT(brox::call<int>("__print_opengl_image", 6, 0), 0);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].x, 0);
        EXPECT_EQ(blits[0].y, 0);
        EXPECT_EQ(blits[0].w, c.stretched ? c.page_width : c.width);
        EXPECT_EQ(blits[0].h, c.stretched ? c.page_height : c.height);
        EXPECT_EQ(blits[0].sw, c.stretched ? c.width : -1);
        EXPECT_EQ(blits[0].sh, c.stretched ? c.height : -1);
    }
    brox_hook_import(library, "gdi32.dll", "GetDeviceCaps", caps);
    brox_hook_import(library, "gdi32.dll", "StretchBlt", stretch);
    brox_hook_import(library, "gdi32.dll", "BitBlt", bitblt);
}

// Printers ask for 16 colour bits for their 16-bit section, 16 more
// accumulation bits.
TEST_F(OpenGlPrinters, PrinterPixelFormat)
{
    void *previous =
        brox_hook_import(brox::library(), "gdi32.dll", "ChoosePixelFormat", reinterpret_cast<void *>(record_choice));
    int width = 0, height = 0;
    ASSERT_EQ(brox::call<int>("__open_gl_printer1", 5, 4 | 16, &width, &height), 1);
    brox_hook_import(brox::library(), "gdi32.dll", "ChoosePixelFormat", previous);
    EXPECT_EQ(asked.dwFlags, 0x38u);
    EXPECT_EQ(asked.cColorBits, 16);
    EXPECT_EQ(asked.cAccumBits, 16);
    EXPECT_EQ(asked.cDepthBits, 32);
    EXPECT_EQ(brox::call<int>("__print_opengl_image", 5, 0) > 0, true);
}

// A document that cannot start: 0, and the identifier stays free.
int WINAPI refuse_document(HDC, const DOCINFOA *) { return 0; }

TEST_F(OpenGlPrinters, ADocumentThatCannotStartGivesNothing)
{
    void *previous =
        brox_hook_import(brox::library(), "gdi32.dll", "StartDocA", reinterpret_cast<void *>(refuse_document));
    ASSERT_NE(previous, nullptr);
    int width = -1, height = -1;
    EXPECT_EQ(brox::call<int>("__open_gl_printer1", 5, 0, &width, &height), 0);
    brox_hook_import(brox::library(), "gdi32.dll", "StartDocA", previous);
    EXPECT_EQ(current_surface(), nullptr);
    ASSERT_EQ(brox::call<int>("__open_gl_printer1", 5, 0, &width, &height), 1);
    EXPECT_GT(brox::call<int>("__print_opengl_image", 5, 0), 0);
}

// The print dialog, answered from a timer once it is shown (the first time
// saved as "opengl_print_dialog").
HWND dialog_seen;
WPARAM dialog_answer;
BOOL CALLBACK find_dialog(HWND w, LPARAM found)
{
    char name[16];
    if (IsWindowVisible(w) && GetClassNameA(w, name, sizeof name) && !strcmp(name, "#32770")) {
        *reinterpret_cast<HWND *>(found) = w;
        return FALSE;
    }
    return TRUE;
}
void CALLBACK answer_dialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_dialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    KillTimer(nullptr, timer);
    if (!dialog_seen)
        brox_screenshot(dialog, "opengl_print_dialog");
    dialog_seen = dialog;
    PostMessageA(dialog, WM_COMMAND, dialog_answer, 0);
}

TEST_F(OpenGlPrinters, TheDialogsChoiceOrNothing)
{
    int width = -1, height = -1;
    dialog_answer = IDCANCEL;
    SetTimer(nullptr, 0, 50, answer_dialog);
    EXPECT_EQ(brox::call<int>("__open_gl_printer", 5, 0, &width, &height), 0);
    ASSERT_NE(dialog_seen, nullptr);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(current_surface(), nullptr);
    dialog_answer = IDOK;
    SetTimer(nullptr, 0, 50, answer_dialog);
    ASSERT_EQ(brox::call<int>("__open_gl_printer", 5, 0, &width, &height), 1);
    EXPECT_EQ(width, 2550);
    EXPECT_EQ(height, 3300);
    draw_scene();
    EXPECT_GT(brox::call<int>("__print_opengl_image", 5, 0), 0);
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), 1);
}

// With no printer in the prefix there is nothing to open.
TEST(OpenGlPrintersNone, NoPrinterGivesNothing)
{
    brox_test_printer_remove_all();
    int width = -1, height = -1;
    EXPECT_EQ(brox::call<int>("__open_gl_printer1", 5, 0, &width, &height), 0);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(current_surface(), nullptr);
}

}  // namespace
