/* A thread of the failing program that drives the windows of its report. */
#ifndef REPORT_DRIVER_H
#define REPORT_DRIVER_H

/* "save", "cancel", "no_details", "details_exit" or "details_close". */
void report_driver_start(const char *scenario);

#endif
