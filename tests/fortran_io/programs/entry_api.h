/* The statement entry API as compiled Fortran code calls it: every value by
 * address, the C forms with the CHARACTER length by value. */
#ifndef FORTRAN_IO_ENTRY_API_H
#define FORTRAN_IO_ENTRY_API_H

#include <brox/abi.h>

/* Entry codes: IOCode | type << 8 | marks. */
#define RETURN_ON_ERROR 0x20000000u
/* Marks the specifier that completes the list. The programs put it on the unit or the internal
   file, and the specifiers before it are given without it. */
#define LAST_SPECIFIER 0x80000000u
/* The IOCode has to fit the low eight bits or it would run into the type. ENTRY_CODE(IO_UNIT,
   T_I4) is 22 | 2 << 8 = 0x216, and with LAST_SPECIFIER it is 0x80000216. */
#define ENTRY_CODE(iocode, type) ((unsigned)(iocode) | (unsigned)(type) << 8)

/* The type tells the entry what the address points to. For IOSTAT= it has to match the width of
   the caller's variable, since T_I1 and T_I8 name cells of one and eight bytes. */
enum { T_I2 = 1, T_I4 = 2, T_CHAR = 9, T_I1 = 10, T_I8 = 15 };
/* These numbers travel inside the entry codes, so changing one changes the specifier a call
   passes. The IO_OUTCOME_ codes pass the address of an integer that receives the outcome of a
   routed condition. */
enum {
    IO_FILE = 7, IO_IOSTAT = 11, IO_UNIT = 22, IO_FILETYPE = 23, IO_INTERNAL = 27, IO_ENCODE = 30,
    IO_FORMAT_TEXT = 31, IO_INTERNAL_RECORDS = 34, IO_ACCESS = 1, IO_STATUS = 20, IO_ADVANCE = 48,
    IO_SIZE = 49, IO_OUTCOME_END = 57, IO_OUTCOME_EOR = 58, IO_OUTCOME_ERR = 59, IO_FORM = 9, IO_REC = 17,
    IO_RECL = 18, IO_POSITION = 44, IO_ACTION = 45, IO_COMPILED_FORMAT = 60, IO_NAME = 12
};

/* REWIND has no closing call: the statement is carried out by the call that has LAST_SPECIFIER.
   OPEN, CLOSE and INQUIRE below are used the same way. */
void Rewind(unsigned code, void *value) BROX_NAME("_Rewind");
void OpenC(unsigned code, void *value, int length) BROX_NAME("_OpenC");
void CloseC(unsigned code, void *value, int length) BROX_NAME("_CloseC");
void InquireC(unsigned code, void *value, int length) BROX_NAME("_InquireC");
void CLOSE_ALL_FORTRAN_UNITS(void) BROX_NAME("CLOSE_ALL_FORTRAN_UNITS#");
/* A transfer takes its specifiers first, the last one marked, then one call for each item and then
   its End call. The plain and the C form can be mixed within one statement; the C form is needed
   where a CHARACTER length has to be passed. */
void IniWrSeqFrm(unsigned code, void *value) BROX_NAME("_IniWrSeqFrm");
void IniWrSeqFrmC(unsigned code, void *value, int length) BROX_NAME("_IniWrSeqFrmC");
/* The count is the number of elements and the length is that of one element: count 2 with length 1
   writes two one-character items from adjacent bytes. */
void WrSeqFrmCH(char *item, int *count, int length) BROX_NAME("_WrSeqFrmCH");
void WrSeqFrmI4(void *item, int *count) BROX_NAME("_WrSeqFrmI4");
void WrSeqFrmI8(void *item, int *count) BROX_NAME("_WrSeqFrmI8");
void WrSeqFrmL4(void *item, int *count) BROX_NAME("_WrSeqFrmL4");
void WrSeqFrmR4(void *item, int *count) BROX_NAME("_WrSeqFrmR4");
void WrSeqFrmD8(void *item, int *count) BROX_NAME("_WrSeqFrmD8");
void EndWrSeqFrm(void) BROX_NAME("_EndWrSeqFrm");
void IniRdSeqFrm(unsigned code, void *value) BROX_NAME("_IniRdSeqFrm");
void IniRdSeqFrmC(unsigned code, void *value, int length) BROX_NAME("_IniRdSeqFrmC");
void RdSeqFrmCH(char *item, int *count, int length) BROX_NAME("_RdSeqFrmCH");
void RdSeqFrmI4(void *item, int *count) BROX_NAME("_RdSeqFrmI4");
void EndRdSeqFrm(void) BROX_NAME("_EndRdSeqFrm");
void IniWrDirFrm(unsigned code, void *value) BROX_NAME("_IniWrDirFrm");
void WrDirFrmCH(char *item, int *count, int length) BROX_NAME("_WrDirFrmCH");
void EndWrDirFrm(void) BROX_NAME("_EndWrDirFrm");
void IniRdDirFrm(unsigned code, void *value) BROX_NAME("_IniRdDirFrm");
void RdDirFrmCH(char *item, int *count, int length) BROX_NAME("_RdDirFrmCH");
void EndRdDirFrm(void) BROX_NAME("_EndRdDirFrm");
void BackSpace(unsigned code, void *value) BROX_NAME("_BackSpace");
void EndFile(unsigned code, void *value) BROX_NAME("_EndFile");
void IniWrSeqUnf(unsigned code, void *value) BROX_NAME("_IniWrSeqUnf");
void WrSeqUnfCH(char *item, int *count, int length) BROX_NAME("_WrSeqUnfCH");
void WrSeqUnfI1(void *item, int *count) BROX_NAME("_WrSeqUnfI1");
void WrSeqUnfI4(void *item, int *count) BROX_NAME("_WrSeqUnfI4");
void WrSeqUnfD8(void *item, int *count) BROX_NAME("_WrSeqUnfD8");
void EndWrSeqUnf(void) BROX_NAME("_EndWrSeqUnf");
void IniRdSeqUnf(unsigned code, void *value) BROX_NAME("_IniRdSeqUnf");
void RdSeqUnfI1(void *item, int *count) BROX_NAME("_RdSeqUnfI1");
void RdSeqUnfD8(void *item, int *count) BROX_NAME("_RdSeqUnfD8");
void EndRdSeqUnf(void) BROX_NAME("_EndRdSeqUnf");
void IniWrDirUnf(unsigned code, void *value) BROX_NAME("_IniWrDirUnf");
void WrDirUnfI1(void *item, int *count) BROX_NAME("_WrDirUnfI1");
void EndWrDirUnf(void) BROX_NAME("_EndWrDirUnf");
void IniRdDirUnf(unsigned code, void *value) BROX_NAME("_IniRdDirUnf");
void RdDirUnfI1(void *item, int *count) BROX_NAME("_RdDirUnfI1");
void EndRdDirUnf(void) BROX_NAME("_EndRdDirUnf");
/* Set before the outer statement begins, this lets a second transfer start while the first is
   still open. */
void EnableReentrantIO(int on);
int GET_LAST_IO_ERROR(void) BROX_NAME("GET_LAST_IO_ERROR#");
void __show_unit_list(void);

#endif
