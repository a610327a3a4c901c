// The printer actions of the standard call-backs (printer_actions.cpp).
#pragma once

// Fills the printer seam of the standard actions and the graphics library's
// printer seams, and gives the PRINTER_DEFAULT_ cells their first values.
void start_printer_actions();
