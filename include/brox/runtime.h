/* broxlibc: start-up, module registration, options, floating-point control
 * words, run-time errors and the fatal path. */
#ifndef BROX_RUNTIME_H
#define BROX_RUNTIME_H

#include "abi.h"

BROX_BEGIN_C

/* ---- Records handed over at registration -------------------------------- */

/* Eight x87 control words: nearest, toward zero, down, up; then the same four again. */
typedef struct fp_control_block {
    unsigned short word[8];
} fp_control_block;

/* What an executable's start-up code passes to __init_cpplib_info. */
typedef struct module_record {
    void *instance;                 /* offset 0 */
    const char *name;               /* offset 4 */
    void *startup_frame;            /* offset 8: tracebacks stop at frames at or above it */
    short version;                  /* offset 12: 100 x the interface version */
    unsigned short unused_14;
    fp_control_block *fp_block;     /* offset 16: read from version 148 */
    unsigned unused_20[2];
    unsigned *stdcall_block;        /* offset 28: read from version 150 */
} module_record;

/* What a DLL built by the C compiler passes to __initialise_tqcdll. */
typedef struct dll_module_record {
    const char *name;               /* offset 0 */
    short version;                  /* offset 4 */
    unsigned short unused_6;
    fp_control_block *fp_block;     /* offset 8 */
    unsigned *stdcall_block;        /* offset 12 */
} dll_module_record;

/* The pending virtual-delete record: compiled code fills it before
 * __virtual_delete reads it. */
typedef struct virtual_delete_record {
    void *object;
    unsigned size;
    void (*deallocate)(void *);
} virtual_delete_record;

/* What compiled C++ code reads to find the library's throw buffer. */
typedef struct general_shared_block {
    unsigned short version;          /* 1 */
    unsigned short reserved;
    void **throw_temporary_cell;     /* &__throw_temporary_ptr */
    void **thrown_object_cell;       /* the object being thrown */
} general_shared_block;

/* The symbol map section .diviror of a module: this header, the code table
 * (entries in non-decreasing address order) and its names, the data table
 * and its names. Every address is an absolute address in the image. */
typedef struct map_file_header {
    unsigned version;        /* 1 */
    unsigned image_base;
    unsigned image_end;      /* the image's last byte */
    unsigned code_count;
    unsigned code_table;
    unsigned code_part_size;
    unsigned data_count;
    unsigned data_table;
    unsigned data_part_size;
} map_file_header;

typedef struct map_entry {
    unsigned address;
    unsigned name;           /* address of the NUL-terminated name */
} map_entry;

/* One routine of a traceback or of an address lookup (120 bytes). */
typedef struct traceback_routine {
    unsigned start;          /* routine start, or the address itself when no map knows it */
    int recursion;           /* times the routine was folded into this entry */
    unsigned spare_8;
    unsigned offset;         /* of the looked-up address from the start */
    unsigned spare_16;
    char name[100];          /* at most 80 characters and a NUL */
} traceback_routine;

/* ---- Start-up ------------------------------------------------------------ */

void cinit_(int windowed);
void __initialise_cpplib(void);
void __initialise2_cpplib(void *instance, const char *name);
void __init_cpplib_info(module_record *record);
void __initialise_tqcdll(dll_module_record *record);
void __setup_libraryflag(int value);
void __switch_to_lumipane(void);
int GetNtWindowsMode(void);
int ISWINDOWSNT(void);
void *GetCurrentInstance(void);
char *_get_program_name(void);
int _tqc_lib_version(void);
const char *_get_tqclib_comments(void);
char *__get_main_arguments(int *argc, char ***argv);

/* Each accessor returns the address of its cell. */
int *__errno_address(void);
void **__stdin_address(void);       /* cell holding the stdin FILE record */
void **__stdout_address(void);
void **__stderr_address(void);
void *__cout_address(void);         /* the cout object itself */
void *__cin_address(void);
void *__cerr_address(void);
int *____console_stdin_address(void);
int *____console_stdout_address(void);
int *____console_stderr_address(void);
const unsigned short **__ctype_ptr_address(void);
virtual_delete_record *__vd_info_address(void);
unsigned *__special_flags_address(void);
int *__WindowsType_address(void);
general_shared_block *__General_shared_address(void);

/* ---- Options ------------------------------------------------------------- */

/* depth, two stored words, option word (low byte and second byte). */
void setup_traceback(const unsigned settings[4]);
int get_setup_traceback_info(unsigned settings[4]);
void __set_user_failure_handler(void (*handler)(int error_number));

/* ---- Floating-point control words ---------------------------------------- */

void __set_default_control_word(void);
void ___mask_underflow(void);
void ___unmask_underflow(void);
void __mask_underflow(void);
void __unmask_underflow(void);
void __mask_overflow(void);
void __unmask_overflow(void);
void __mask_zero_divide(void);
void __unmask_zero_divide(void);
void __mask_invalid_op(void);
void __unmask_invalid_op(void);
void __mask_all_fp_ex(void);
void __unmask_all_fp_ex(void);
void __no_extended_precision(void);
void MASK_UNDERFLOW(void) BROX_NAME("MASK_UNDERFLOW#");
void UNMASK_UNDERFLOW(void) BROX_NAME("UNMASK_UNDERFLOW#");

/* ---- Run-time errors and the fatal path ---------------------------------- */

const char *getRuntimeErrorMessage(int number);

unsigned set_exception_mode(unsigned bits);
unsigned reset_exception_mode(unsigned bits);
unsigned get_exception_mode(void);

BROX_NORETURN void C_FAIL(const int *number) BROX_NAME("C_FAIL#");
BROX_NORETURN void NT_FAIL_AT(void *address, const char *name, const int *number);
BROX_NORETURN void __f90_failure(const char *text);
BROX_NORETURN void __F2_FAIL(const char *text, int length);
void *__check_stack_at(void *frame);
/* INTERRUPT7F# takes the error number in EAX; see brox_interrupt7f below. */

/* ---- Load-on-first-call resolution ------------------------------------------ */

/* Binds one function of an image's load-on-first-call table: loads the DLL
 * when it is not loaded yet and stores the function's address in the slot,
 * 0 when the DLL has no such function. A DLL that cannot be loaded, or a
 * name or slot that cannot be read, ends the program with a run-time error. */
void __snapDynt(const char *function, const char *dll, void **slot);

/* ---- Structured-exception handler registration --------------------------- */

void *BROX_STDCALL REGISTER_BROX_EXCEPTION_HANDLER(unsigned *slots, int count)
    BROX_NAME("REGISTER_BROX_EXCEPTION_HANDLER@8");
void *BROX_STDCALL INSTALL_BROX_EXCEPTION_HANDLER(void)
    BROX_NAME("INSTALL_BROX_EXCEPTION_HANDLER@0");
void *BROX_STDCALL REGISTER_BROX_VIRTUAL_HANDLER(unsigned *slots, int count)
    BROX_NAME("REGISTER_BROX_VIRTUAL_HANDLER@8");
void *BROX_STDCALL INSTALL_BROX_VIRTUAL_HANDLER(void)
    BROX_NAME("INSTALL_BROX_VIRTUAL_HANDLER@0");
void BROX_STDCALL REMOVE_BROX_HANDLER(void) BROX_NAME("REMOVE_BROX_HANDLER@0");
int Zap_out(void);

/* The handler itself, with the system's handler signature: 0 continue
 * execution, 1 continue search. */
int __brox_exception_handler(void *record, void *frame, void *context, void *dispatcher);
int __brox_exception_handler2(void *record, void *frame, void *context, void *dispatcher);

/* User trap procedures by trap number (0-16): 0 access violation, 1 invalid
 * floating-point operation, 2 denormal operand, 3 floating-point divide by
 * zero, 4 overflow, 5 underflow, 6 loss of precision, 7 floating-point stack
 * fault and stack overflow, 8 Control-C exit, 9 breakpoint, 10 single step,
 * 11 privileged instruction, 12 every exception, 13 every arithmetic
 * exception, 14 integer divide by zero, 15 integer overflow, 16 low memory.
 * A procedure returns 0 (continue), -2 (end the program) or any other value
 * (report the exception). Each returns the previous procedure. */
typedef int (*brox_trap_procedure)(void);
brox_trap_procedure __set_exception_trap(int trap, brox_trap_procedure procedure);
brox_trap_procedure set_exception_trap(int trap, brox_trap_procedure procedure);
void __reset_exception(int trap);

/* ---- Inside a trap procedure: the exception being handled ------------------
 * Valid while a trap procedure (or a report) runs; outside, each inquiry
 * gives 0 or null. The machine state is 44 words of the CONTEXT: the 28-word
 * floating-point save area, GS, FS, ES, DS, EDI, ESI, EBX, EDX, ECX, EAX,
 * EBP, EIP (word 39), CS, EFLAGS, ESP, SS. A trap procedure that returns 0
 * resumes with the machine state as set_machine_state left it. */
enum { BROX_MACHINE_STATE_WORDS = 44, BROX_MACHINE_STATE_EIP = 39 };
int get_machine_state(unsigned *buffer);          /* 1, or 0 with no trap active */
int set_machine_state(const unsigned *buffer);    /* 1, or 0 with no trap active */
unsigned get_exception_address(void);
/* For an access violation: the address, the kind (0 read, else write) and
 * status 0; otherwise status 1 and both values 0. */
void get_access_details(unsigned *address, int *kind, short *status);
void *__get_exception_context(void);              /* the CONTEXT */
void *__get_exception_info(void);                 /* the EXCEPTION_RECORD */
int __exception_caught(void);                     /* the trap number; 0 outside a trap */
int clear_flt_underflow(void);                    /* 1 when an underflow was repaired */

/* ---- Report texts and settings --------------------------------------------- */
void __Put_exception_message(const char *text);   /* at the head of every report; 99 characters */
void __At_Breakpoint(const char *text);           /* a breakpoint whose report shows text */
void __set_underflow_flag(int flag);              /* 0: underflows unmasked and reported */
void __set_neg_sqrt_recovery(int flag);
int __get_underflow_count(void);
void __set_disassamble_inst(int n);               /* listing length: 1-20; 5 for n <= 0 */
void __display_codebytes(int flag);

/* Fortran forms: arguments by reference. */
brox_trap_procedure TRAP_EXCEPTION(const int *trap, brox_trap_procedure procedure) BROX_NAME("TRAP_EXCEPTION#");
void RESTORE_DEFAULT_HANDLER(const int *trap) BROX_NAME("RESTORE_DEFAULT_HANDLER#");
int CLEAR_FLT_UNDERFLOW(void) BROX_NAME("CLEAR_FLT_UNDERFLOW#");
unsigned EXCEPTION_ADDRESS(void) BROX_NAME("EXCEPTION_ADDRESS#");
void ACCESS_DETAILS(unsigned *address, int *kind, short *status) BROX_NAME("ACCESS_DETAILS#");
void *MACHINE_STATE(void) BROX_NAME("MACHINE_STATE#");
void *EXCEPTION_INFORMATION(void) BROX_NAME("EXCEPTION_INFORMATION#");
int EXCEPTION_TRAPPED(void) BROX_NAME("EXCEPTION_TRAPPED#");
int UNDERFLOW_COUNT(int *n) BROX_NAME("UNDERFLOW_COUNT#");
void PERMIT_UNDERFLOW(const short *flag) BROX_NAME("PERMIT_UNDERFLOW#");

/* ---- Abnormal endings ------------------------------------------------------ */

/* Fatal-message boxes (OK and Cancel, the second the default); in
 * console-report mode the text and a line feed on standard output instead. */
int mprintfk(const char *text);
int mprintfc(const char *title, const char *text);
/* Routines run once, newest first, before the first floating-point report. */
void __add_cleanup_routine(void (*routine)(void));
/* Non-zero: each reported exception is first named on standard output. */
void display_ex_message(int flag);
BROX_NORETURN void __abort_with_break(void);
void Break_out(void);

/* ---- Symbol maps and tracebacks --------------------------------------------- */

void __Register_map_info(void *module, const map_file_header *header);
char *Find_routine_name(unsigned address, traceback_routine *routine);
const map_file_header *__Brennox_map_address(int slot);
void __find_function_information(unsigned address, char *name, unsigned *offset);
int get_module_map_header(const char *module_name, unsigned result[5]);
int get_function_map_record(unsigned module, unsigned index, unsigned char *result);
int __get_traceback_information(char *text);
int where_is_location(unsigned address, char *file_name, int *line);
int get_lineno_from_address(unsigned address, char *text);
void close_module_file(void);
void __find_caller_routine(char *name, unsigned *offset);

/* ---- The name blocks of import libraries and DLLs ------------------------- */

typedef struct Importsyminfo {
    int kind;              /* 1 archive, 2 DLL */
    unsigned count;        /* names (DLL only) */
    unsigned offset;       /* file offset of the name block */
    unsigned size;         /* bytes of the name block */
    unsigned size_hint;
    unsigned names_offset; /* file offset of the DLL's name addresses; 0 for an archive */
    unsigned first_name;   /* address of the DLL's first name; 0 for an archive */
    unsigned char flags;   /* 0x01 sorted table used, 0x02 cut before the first import-thunk name */
} Importsyminfo;

/* Status: 0 done, 1 cannot open, 2 not of the kind asked, 3 damaged archive,
 * 4 buffer smaller than the block (or a kind other than 1 or 2), 5 no room.
 * Flags 8 asks for the cut before the first import-thunk name. */
int __findImportSymbols(const char *name, char *buffer, int size, int kind, int flags, Importsyminfo *info);
int __findsizeofImportSymbols(const char *name, int kind, Importsyminfo *info, int flags);
int __copyImportSymbols(const char *name, char *buffer, int size, int kind, int flags, const Importsyminfo *info,
                        int *length);
int is_validcoffheader(const unsigned char *first_bytes, int kind);

/* ---- Message boxes and process information ------------------------------- */

const char *__get_title(void);
void __Put_exception_title(const char *text);
int mprintf(const char *format, ...);
int mprintf0(const char *text);
int __get_os_info(void *record);

/* ---- Data the debugger reads and writes ---------------------------------- */
/* Exported data: __debugged, __sai, __ptr_to_debuginfo, __DEBUGGER_SPACE_.
 * Reach them with GetProcAddress or through a dllimport declaration. */

BROX_END_C

#endif
