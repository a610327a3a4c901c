/* A PostScript printer in the test prefix: Wine's PostScript driver with
 * ghostscript's printer description, its port a file, made the default
 * printer. Jobs without an output file of their own go to the port file. */
#ifndef BROX_TEST_PRINTER_H
#define BROX_TEST_PRINTER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Installs (or finds) the printer `name` on the port `port_file` (a Windows
 * path; the file is removed first) and makes it the default printer: 1 when
 * done, 0 with a line on stderr otherwise. */
int brox_test_printer_install(const char *name, const char *port_file);

/* Removes every printer of the prefix, so that there is no default printer. */
void brox_test_printer_remove_all(void);

/* The page count of the PostScript job in `file` ("%%Pages: n"), -1 without
 * one. Wine writes a port file over without cutting it, so the first count
 * is the newest job's. */
int brox_test_printer_pages(const char *file);

#ifdef __cplusplus
}
#endif

#endif
