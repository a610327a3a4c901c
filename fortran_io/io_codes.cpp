// The tables of io_codes.h.
#include "io_codes.h"

//                                          0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16
const int16_t action_is_read[kActionCodes] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0};
const int16_t action_is_write[kActionCodes] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1};
const int16_t action_is_sequential_formatted[kActionCodes] = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
const int16_t action_is_direct_formatted[kActionCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
const int16_t action_is_direct[kActionCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0};
const int16_t action_is_sequential[kActionCodes] = {0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1};

//   none I*2 I*4 R*4 R*8 C*8 C*16 L*2 L*4 CHAR I*1 L*1 R*10 C*20 NML I*8
const int16_t type_size[type_code::Count] = {0, 2, 4, 4, 8, 8, 16, 2, 4, 0, 1, 1, 10, 20, 14, 8};
