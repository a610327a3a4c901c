/*
 * Gives the host tests their inputs, tools and low memory. A test can store bytes with
 * scratch_file, pass the path through quoted into a command line, and read exit code and output
 * back from run. Scratch paths collect in one static list whose destructor deletes the files at
 * normal exit, so a path stays usable until then.
 */
#include "host_support.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace host {

const char *const kCrossObjdump = BROX_CROSS_OBJDUMP;
const char *const kCrossNm = BROX_CROSS_NM;
const char *const kHostObjdump = BROX_HOST_OBJDUMP;

namespace {

// The scratch files of this program, removed at its end.
struct scratch_files {
    std::vector<std::string> paths;
    ~scratch_files()
    {
        for (const std::string &path : paths)
            std::remove(path.c_str());
    }
};
scratch_files scratch;

}  // namespace

std::string build_path(const std::string &relative) { return std::string(BROX_BUILD_DIR) + "/" + relative; }

std::vector<unsigned char> read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string scratch_file(const std::vector<unsigned char> &bytes, const std::string &suffix)
{
    std::string path = ::testing::TempDir() + "brox_host_XXXXXX" + suffix;
    // mkstemps fills in the six X in place and needs the suffix length to find them. On failure
    // the caller gets an empty path and nothing is listed for removal.
    int descriptor = mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (descriptor < 0)
        return {};
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    close(descriptor);
    scratch.paths.push_back(path);
    return path;
}

command_result run(const std::string &command)
{
    command_result result{-1, {}};
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;)
        result.output.append(block, n);
    int status = pclose(pipe);
    // A shell ended by a signal reports -1, like a failed popen.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const std::string &path)
{
    std::string text = "'";
    // Single quotes allow no escape inside, so a quote closes the string, adds an escaped quote
    // and reopens it: a'b becomes 'a'\''b'.
    for (char c : path)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

unsigned char *low_memory(size_t size, bool reserved_only)
{
    // MAP_32BIT keeps the block in the low 2 GB, so its addresses fit in 32 bits.
    void *p = mmap(nullptr, size, reserved_only ? PROT_NONE : PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT | (reserved_only ? MAP_NORESERVE : 0), -1, 0);
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "no memory below 2 GB\n");
        std::abort();
    }
    return static_cast<unsigned char *>(p);
}

uint64_t random_source::next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace host
