/* Callers of the specifier-list entry points as compiled code of that
 * generation calls them: the argument words pushed, the call, the words
 * removed; an ERR=, END= or EOR= label in this routine records the
 * registers it is entered with. */
    .text

/* int older_call(void *entry, const uint32_t *words, int n, uint32_t *state):
 * 0 when the call returned, 1 at the label; state: ESP before the pushes,
 * ESP after the removal (or at the label), EBX and EBP then. EBX holds
 * 0x5EB05EB0 throughout. */
    .globl _older_call
_older_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%ebp), %edi
    movl $0x5EB05EB0, %ebx
    movl %esp, (%edi)
    movl 16(%ebp), %ecx
    movl 12(%ebp), %esi
1:  testl %ecx, %ecx
    jz 2f
    pushl -4(%esi,%ecx,4)
    decl %ecx
    jmp 1b
2:  call *8(%ebp)
    movl 16(%ebp), %ecx
    leal (%esp,%ecx,4), %esp
    xorl %eax, %eax
    jmp 3f
    .globl _older_call_label
_older_call_label:
    movl $1, %eax
3:  movl 20(%ebp), %edi
    movl %esp, 4(%edi)
    movl %ebx, 8(%edi)
    movl %ebp, 12(%edi)
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

/* int fix_site_probe(void *fix, void *r, uint32_t *found): a routine entered
 * as from an older call site (the extra word 0x51515151, then the return
 * address r) whose first action is the call of fix (__fix_esi_fault);
 * found gets the word then on top of the stack, the result is how far the
 * stack lies from where it was before the extra word (0: the word is gone). */
    .globl _fix_site_probe
_fix_site_probe:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, %edi
    pushl $0x51515151
    pushl 12(%ebp)
    call *8(%ebp)
    popl %eax
    movl 16(%ebp), %ecx
    movl %eax, (%ecx)
    movl %esp, %eax
    subl %edi, %eax
    movl %edi, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
