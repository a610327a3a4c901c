// What the host tests share: the files the cross build made, the tools of
// the machine, scratch files, and memory below 4 GB for code that keeps
// addresses in 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A file of the cross build (build/...), by its path inside it.
std::string build_path(const std::string &relative);

// A whole file; empty when it cannot be read.
std::vector<unsigned char> read_file(const std::string &path);

// A scratch file holding `bytes`, removed when the program ends.
std::string scratch_file(const std::vector<unsigned char> &bytes, const std::string &suffix = "");

struct command_result {
    int status;          // the exit code, -1 when the command could not run
    std::string output;  // its standard output
};
// Runs a shell command line.
command_result run(const std::string &command);

// Quotes a path for the shell.
std::string quoted(const std::string &path);

// `size` bytes of fresh memory below 2 GB, read-write, or PROT_NONE when
// `reserved_only`; never released.
unsigned char *low_memory(size_t size, bool reserved_only = false);

// The cross binutils and the host's objdump, as the build found them.
extern const char *const kCrossObjdump;
extern const char *const kCrossNm;
extern const char *const kHostObjdump;

// A deterministic generator for random cases (splitmix64).
class random_source {
public:
    explicit random_source(uint64_t seed) : state_(seed) {}
    uint64_t next();
    uint32_t below(uint32_t limit) { return static_cast<uint32_t>(next() % limit); }
    bool chance(unsigned percent) { return below(100) < percent; }

private:
    uint64_t state_;
};

}  // namespace host
