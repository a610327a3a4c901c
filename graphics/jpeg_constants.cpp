// Cosine constants of the JPEG codec's 8-point transforms.
#include "graphics.h"

extern "C" {

// jpeg_cosine[u][x] = C(u)/2 * cos((2x + 1) u pi / 16), C(0) = 1/sqrt 2, else 1.
double jpeg_cosine[8][8];

void jpeg_constants_initialiser()
{
    for (int u = 0; u < 8; ++u) {
        for (int x = 0; x < 8; ++x) {
            double angle = (2 * x + 1) * u / 16.0;
            double value;
            asm("fldpi\n\tfmulp" : "=t"(value) : "0"(angle));
            asm("fcos" : "+t"(value));
            jpeg_cosine[u][x] = (u == 0 ? 0.70710678118654752440 : 1.0) * value / 2;
        }
    }
}

}
