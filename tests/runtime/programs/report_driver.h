/* A thread of the failing program that drives the windows of its report. */
#ifndef REPORT_DRIVER_H
#define REPORT_DRIVER_H

/* "save", "cancel", "no_details", "suppressed", or "details_" and how the
 * diagnostic window ends: "exit", "close" or "keys" ("c" copies, "X" closes). */
void report_driver_start(const char *scenario);

#endif
