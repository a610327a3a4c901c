// The resource compressor through the DLL: __brox_decompress and
// __brox_compress2 of a 1 MB HTML page and of 1 MB of random bytes, in MB/s
// of the uncompressed size. The figures also go to bench_compressor.figures
// beside this program, which its native peer bench_compressor_native (run
// next by ./run bench) prints beside gzip -d of gzip -1 data and gzip -1.
#include "bench.h"
#include "compressor_data.h"

namespace {

constexpr int kWindow = 3968;

double best_rate(size_t bytes, int rounds, auto body)
{
    double best = 0;
    for (int r = 0; r < rounds; ++r) {
        const double start = bench::now_seconds();
        body();
        const double rate = static_cast<double>(bytes) / (bench::now_seconds() - start) / 1e6;
        if (rate > best)
            best = rate;
    }
    return best;
}

}  // namespace

int main()
{
    bench::start_library();
    auto compress2 = bench::exported<char *(*)(char *, int, int *)>("__brox_compress2");
    auto decompress = bench::exported<char *(*)(const char *, int, int *)>("__brox_decompress");
    auto library_free = bench::exported<void (*)(void *)>("free");
    std::printf("Resource compressor through the DLL (MB/s of uncompressed data)\n");
    std::string figures;
    for (int which = 0; which < 2; ++which) {
        const std::string data = compressor_bench::input(which);
        std::string buffer(kWindow, ' ');
        buffer += data;
        const int n = static_cast<int>(data.size());
        int length = 0;
        char *stream = nullptr;
        double packing, unpacking;
        {
            bench::fpu_guard guard;
            packing = best_rate(data.size(), 3, [&] {
                if (stream)
                    library_free(stream);
                stream = compress2(buffer.data(), n, &length);
            });
            unpacking = best_rate(data.size(), 20, [&] {
                int out = 0;
                library_free(decompress(stream, length, &out));
            });
            library_free(stream);
        }
        const std::string name = compressor_bench::kInputNames[which];
        std::printf("%s: stream %d bytes (%.1f %%)\n", name.c_str(), length, 100.0 * length / n);
        std::printf("  __brox_decompress %8.1f MB/s   __brox_compress2 %8.1f MB/s\n", unpacking, packing);
        figures += std::to_string(packing) + "\n" + std::to_string(unpacking) + "\n";
    }
    char self[MAX_PATH];
    std::string path(self, GetModuleFileNameA(nullptr, self, sizeof self));
    path = path.substr(0, path.find_last_of("\\/") + 1) + "bench_compressor.figures";
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        std::fputs(figures.c_str(), f);
        std::fclose(f);
    }
    return 0;
}
