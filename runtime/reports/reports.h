// The reports as the rest of the library sees them.
#pragma once

// Start-up: the report routines, registered with the exception handler.
void start_reports();
