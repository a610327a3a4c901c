// The peer of bench_compressor, run natively after it by ./run bench: gzip -1
// and gzip -d of the same inputs, in MB/s of the uncompressed size, the best
// of several runs (each a process of gzip, timed from start to end), printed
// beside the figures bench_compressor left in bench_compressor.figures with
// the ratio broxlibc / gzip (above 1: faster than gzip). The formats differ:
// the comparison gives scale only.
#include "compressor_data.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kRuns = 7;

bool write_file(const std::string &name, const std::string &data)
{
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// The best rate of running `command` over `bytes` of uncompressed data.
double best_rate(const std::string &command, size_t bytes)
{
    double best = -1;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            return -1;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double rate = static_cast<double>(bytes) / seconds / 1e6;
        if (rate > best)
            best = rate;
    }
    return best;
}

void report(const std::string &name, double ours, const char *peer_name, double peer)
{
    if (ours > 0 && peer > 0)
        std::printf("%-36s broxlibc %8.1f MB/s   %-8s %8.1f MB/s   ratio %5.2f\n", name.c_str(), ours, peer_name, peer,
                    ours / peer);
    else
        std::printf("%-36s broxlibc %8.1f MB/s   %-8s %8.1f MB/s   (no ratio: a figure is missing)\n", name.c_str(),
                    ours, peer_name, peer);
}

}  // namespace

int main(int argc, char **argv)
{
    // bench_compressor's figures: for each input, compression, then decompression.
    double ours[4] = {-1, -1, -1, -1};
    std::string self = argc > 0 ? argv[0] : "";
    std::ifstream figures(self.substr(0, self.find_last_of('/') + 1) + "bench_compressor.figures");
    for (double &figure : ours)
        if (!(figures >> figure))
            figure = -1;
    std::printf("Resource compressor beside gzip, run natively (MB/s of uncompressed data)\n");
    char folder[] = "/tmp/bench_compressor_XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string dir = folder;
    for (int which = 0; which < 2; ++which) {
        const std::string data = compressor_bench::input(which);
        const std::string plain = dir + "/input", packed = dir + "/input.gz";
        double pack = -1, unpack = -1;
        if (write_file(plain, data)) {
            pack = best_rate("gzip -1 -c " + plain + " > " + packed, data.size());
            unpack = best_rate("gzip -d -c " + packed + " > /dev/null", data.size());
        }
        const std::string name = compressor_bench::kInputNames[which];
        report("__brox_decompress, " + name, ours[2 * which + 1], "gzip -d", unpack);
        report("__brox_compress2, " + name, ours[2 * which], "gzip -1", pack);
        std::remove(plain.c_str());
        std::remove(packed.c_str());
    }
    rmdir(folder);
    return 0;
}
