// compress_work.c built against broxlibc (hosted, as the README builds one's
// own program, and with -ffreestanding) beside its msvcrt build: the best
// round trip of each over runs taken in turn, in nanoseconds per input byte,
// and the ratio.
#include "bench.h"

namespace {

constexpr int kRuns = 3;
const char *const kPrograms[] = {"compress_msvcrt.exe", "compress_hosted.exe", "compress_freestanding.exe"};

}  // namespace

int main()
{
    double best[3] = {-1, -1, -1};
    for (int run = 0; run < kRuns; ++run)
        for (int p = 0; p < 3; ++p) {
            const double figure = bench::peer_figures(kPrograms[p], "", 1)[0];
            if (figure > 0 && (best[p] < 0 || figure < best[p]))
                best[p] = figure;
        }
    const char *const names[] = {nullptr, "compress round trip per byte, hosted",
                                 "compress round trip per byte, -ffreestanding"};
    for (int p = 1; p < 3; ++p) {
        if (best[p] <= 0 || best[0] <= 0)
            std::printf("%s: no figure (%s %.3f, msvcrt %.3f)\n", names[p], kPrograms[p], best[p], best[0]);
        else
            bench::report(names[p], best[p], "msvcrt", best[0]);
    }
    return 0;
}
