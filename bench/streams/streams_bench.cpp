// The stream classes beside msvcrt's C streams in one process: a filebuf in
// text mode written a character at a time (sputc) and in 64 KB blocks
// (sputn), read back a character at a time (sbumpc), against fputc, fwrite
// and fgetc on a text-mode FILE; and an ostream inserting integers against
// fprintf("%d"). Each row is the time per character, block pass or value.
#include "bench.h"

#include <brox/stream_records.h>

#include <string>
#include <vector>

namespace {

// Spaces in the readable form become the byte 0xC4, which the exported names carry in their place.
// Only names such as "ostream::operator <<(int)" change; those without a space pass through as
// they are.
std::string exported_name(const char *readable)
{
    std::string name = readable;
    for (char &c : name)
        c = c == ' ' ? '\xC4' : c;
    return name;
}

// The temporary string lives until the end of the full expression, so its pointer stays valid
// during the lookup.
template <typename T>
T member(const char *readable) { return bench::exported<T>(exported_name(readable).c_str()); }
template <typename T>
T theirs(const char *name) { return bench::peer<T>("msvcrt.dll", name); }

constexpr size_t kFileBytes = 10 * 1024 * 1024;
// The file size is an exact multiple of this, 160 blocks, which the block loops rely on to stay
// inside the data.
constexpr size_t kChunk = 64 * 1024;
constexpr int kValues = 1000000;

std::vector<char> text_data()
{
    std::vector<char> data(kFileBytes);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (i % 64 == 63) ? '\n' : static_cast<char>('a' + i % 26);
    return data;
}

// The clock runs around the whole pass, so opening, closing, construction and destruction are
// counted along with the loop. The fastest of three is returned in nanoseconds.
template <typename Pass>
double best_of_three(Pass pass)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        double start = bench::now_seconds();
        pass();
        double t = (bench::now_seconds() - start) * 1e9;
        if (t < best)
            best = t;
    }
    return best;
}

// Member functions of the library's classes, called as plain functions with the object as first
// argument. The initializers look every name up when the struct is created, so a missing export
// ends the benchmark before any timing.
struct stream_members {
    void (*construct)(filebuf *) = member<void (*)(filebuf *)>("filebuf::#filebuf");
    filebuf *(*open)(filebuf *, const char *, int, int) =
        member<filebuf *(*)(filebuf *, const char *, int, int)>("filebuf::open(<ptr>char,int,int)");
    void (*destroy)(filebuf *) = member<void (*)(filebuf *)>("filebuf::~filebuf");
    int (*sputc)(streambuf *, int) = member<int (*)(streambuf *, int)>("streambuf::sputc(int)");
    int (*sputn)(streambuf *, const char *, int) = member<int (*)(streambuf *, const char *, int)>("streambuf::sputn(<ptr>char,int)");
    int (*sbumpc)(streambuf *) = member<int (*)(streambuf *)>("streambuf::sbumpc");
    void (*construct_ostream)(ostream *, streambuf *) =
        member<void (*)(ostream *, streambuf *)>("ostream::#ostream(<ptr>struct streambuf)");
    void (*destroy_ostream)(ostream *) = member<void (*)(ostream *)>("ostream::~ostream");
    ostream *(*insert_int)(ostream *, int) = member<ostream *(*)(ostream *, int)>("ostream::operator <<(int)");
    ostream *(*put)(ostream *, char) = member<ostream *(*)(ostream *, char)>("ostream::put(char)");
    void (*construct_istream)(istream *, streambuf *) =
        member<void (*)(istream *, streambuf *)>("istream::#istream(<ptr>struct streambuf)");
    void (*destroy_istream)(istream *) = member<void (*)(istream *)>("istream::~istream");
    istream *(*extract_int)(istream *, int *) = member<istream *(*)(istream *, int *)>("istream::operator >>(<ref>int)");
    // The trailing parentheses call the export once; what is kept is the address of the flag word,
    // not the function.
    unsigned *special_flags = bench::exported<unsigned *(*)()>("__special_flags_address")();
};

// Every entry comes from msvcrt, so a stream opened here is only ever handled by the runtime that
// made it.
struct c_streams {
    using fopen_t = void *(*)(const char *, const char *);
    fopen_t fopen = theirs<fopen_t>("fopen");
    int (*fclose)(void *) = theirs<int (*)(void *)>("fclose");
    int (*fputc)(int, void *) = theirs<int (*)(int, void *)>("fputc");
    int (*fgetc)(void *) = theirs<int (*)(void *)>("fgetc");
    size_t (*fwrite)(const void *, size_t, size_t, void *) = theirs<size_t (*)(const void *, size_t, size_t, void *)>("fwrite");
    int (*fprintf)(void *, const char *, ...) = theirs<int (*)(void *, const char *, ...)>("fprintf");
    int (*fscanf)(void *, const char *, ...) = theirs<int (*)(void *, const char *, ...)>("fscanf");
};

}  // namespace

int main()
{
    bench::start_library();
    stream_members s;
    c_streams c;
    std::vector<char> data = text_data();
    const char *ours_file = "bench_streams_ours.tmp";
    const char *peer_file = "bench_streams_peer.tmp";

    // Runs body on an open filebuf. The library's constructor must run on the record before any
    // other member touches it. No separate close is made: destroy is the last step on the file, so
    // later reading passes depend on it, and its cost is timed. The guard is declared first and so
    // restores the control word after everything else.
    auto with_filebuf = [&](int mode, auto body) {
        bench::fpu_guard guard;
        filebuf f;
        s.construct(&f);
        s.open(&f, ours_file, mode, 0);
        body(&f);
        s.destroy(&f);
    };
    // The counterpart for msvcrt, with its own file, so that each library later reads back what it
    // wrote itself.
    auto with_file = [&](const char *mode, auto body) {
        void *f = c.fopen(peer_file, mode);
        body(f);
        c.fclose(f);
    };

    double ours = best_of_three([&] {
        // Every round opens the file afresh and writes it from the start; the last round's file is
        // what remains.
        with_filebuf(IOS_OUT, [&](filebuf *f) {
            for (char ch : data)
                s.sputc(&f->streambuf_part, ch);
        });
    });
    double peer = best_of_three([&] {
        with_file("w", [&](void *f) {
            for (char ch : data)
                c.fputc(ch, f);
        });
    });
    // A pass covers 10,485,760 characters, so both times are divided by that to give the cost of
    // one.
    bench::report("sputc, text mode, per character of 10 MB", ours / kFileBytes, "fputc", peer / kFileBytes);

    ours = best_of_three([&] {
        with_filebuf(IOS_OUT, [&](filebuf *f) {
            for (size_t i = 0; i < data.size(); i += kChunk)
                s.sputn(&f->streambuf_part, &data[i], int(kChunk));
        });
    });
    peer = best_of_three([&] {
        with_file("w", [&](void *f) {
            for (size_t i = 0; i < data.size(); i += kChunk)
                c.fwrite(&data[i], 1, kChunk, f);
        });
    });
    bench::report("sputn 64 KB blocks, text mode, 10 MB", ours, "fwrite", peer);

    ours = best_of_three([&] {
        with_filebuf(IOS_IN, [&](filebuf *f) {
            // Consumes the text left by the block-writing pass until EOF, which lies outside the
            // values a character can return.
            while (s.sbumpc(&f->streambuf_part) != EOF) {
            }
        });
    });
    peer = best_of_three([&] {
        with_file("r", [&](void *f) {
            while (c.fgetc(f) != EOF) {
            }
        });
    });
    bench::report("sbumpc, text mode, per character of 10 MB", ours / kFileBytes, "fgetc", peer / kFileBytes);

    ours = best_of_three([&] {
        with_filebuf(IOS_OUT, [&](filebuf *f) {
            // The flag is set again before each construction, in every round, and or-ing it in
            // leaves the other bits of the word alone.
            ostream o;
            *s.special_flags |= BROX_CONSTRUCTION_FLAG;
            s.construct_ostream(&o, &f->streambuf_part);
            // The values run from -3000000 to 4899921 in steps of 79 and repeat every 100,000, so
            // signs and digit counts vary. The space put after each one is what lets the reading
            // pass tell them apart.
            for (int i = 0; i < kValues; ++i)
                s.put(s.insert_int(&o, (i % 100000) * 79 - 3000000), ' ');
            // The ostream goes before the filebuf it points to, which with_filebuf destroys only
            // after this body returns.
            s.destroy_ostream(&o);
        });
    });
    peer = best_of_three([&] {
        with_file("w", [&](void *f) {
            for (int i = 0; i < kValues; ++i)
                c.fprintf(f, "%d ", (i % 100000) * 79 - 3000000);
        });
    });
    bench::report("ostream << int, then put, per value", ours / kValues, "fprintf", peer / kValues);

    // The values just written, read back.
    long long sum_ours = 0, sum_peer = 0;
    ours = best_of_three([&] {
        // Reset in every round, or three rounds would add up to three times the sum. The sum for
        // one round is 949,960,500,000, which does not fit in 32 bits.
        sum_ours = 0;
        with_filebuf(IOS_IN, [&](filebuf *f) {
            istream in;
            *s.special_flags |= BROX_CONSTRUCTION_FLAG;
            s.construct_istream(&in, &f->streambuf_part);
            for (int i = 0, v = 0; i < kValues; ++i) {
                // The extractor skips the separating space itself, so the loop counts values and
                // never looks for the end of the file.
                s.extract_int(&in, &v);
                sum_ours += v;
            }
            s.destroy_istream(&in);
        });
    });
    peer = best_of_three([&] {
        sum_peer = 0;
        with_file("r", [&](void *f) {
            for (int i = 0, v = 0; i < kValues; ++i) {
                c.fscanf(f, "%d", &v);
                sum_peer += v;
            }
        });
    });
    // Comparing the sums shows whether both readers got the same values, and using them keeps the
    // reads meaningful. A mismatch is only reported; the row is still printed.
    if (sum_ours != sum_peer)
        std::fprintf(stderr, "istream >> int read %lld, fscanf %lld\n", sum_ours, sum_peer);
    bench::report("istream >> int, per value", ours / kValues, "fscanf", peer / kValues);

    DeleteFileA(ours_file);
    DeleteFileA(peer_file);
    return 0;
}
