// The layout's measurer natively: fixed metrics. Every character is 8 pixels
// wide (4 layout units with 8 pixels to the average character), every line
// of text 16 pixels high (8 units with 16 pixels to a line), a font's
// descent 4 pixels, the system scroll bars 16 pixels (8 units).
#pragma once

#include <cstdint>

constexpr int32_t kFixedCharacterPixels = 8, kFixedLinePixels = 16, kFixedDescentPixels = 4;
