// The timing analyser's collection and reports. Pure logic: everything
// outside goes through the timing_platform.
#include "timing_analysis.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(_WIN32)
#include "libc/conversion/conversion.h"
#else
#include <cstdio>
#define format_bounded vsnprintf
#endif

namespace timing {
namespace {

// The hooks and the reports share this state. Each enter and leave charges the time since
// last_time to the routine on top of the stack, and as inclusive time to those below it, then sets
// last_time and last_faults anew. Times stay in timer ticks until the report divides them by
// ticks_per_second. The table owns the records; the stack only points to them, and a depth of -1
// means it is empty.
struct analyser {
    const timing_platform *platform = nullptr;
    ta_info **table = nullptr;
    int table_size = 0;
    int count = 0;
    ta_info *stack[kStackDepth];
    int depth = -1;
    double last_time = 0;
    double last_faults = 0;
    double program_start = 0;
    double ticks_per_second = 1;
    bool calibrate = true;
    bool initialised = false;
    bool no_report = false;
    bool abnormal = false;
    char *base_name = nullptr;
    char *report_name = nullptr;
    char *output_name = nullptr;
    char delimiter = '\t';
    bool write_output = false;
};

analyser state;

// A text formatted into a bounded line; longer ones are cut (no field of
// the reports comes near).
class line {
public:
    line(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list arguments;
        va_start(arguments, format);
        format_bounded(text_, sizeof text_, format, arguments);
        va_end(arguments);
    }
    // Points into the object. For a temporary line it is valid only until the end of the full
    // expression that made it.
    const char *text() const { return text_; }

private:
    char text_[512];
};

void print(const line &l) { state.platform->print(l.text()); }
void print(const char *text) { state.platform->print(text); }

double now() { return state.platform->timer(); }
double faults() { return state.platform->page_turns(); }

// The source need not end in a null byte, as only length bytes are read. The caller frees the
// copy.
char *copy_of(const char *text, size_t length)
{
    char *copy = static_cast<char *>(malloc(length + 1));
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

char *joined(const char *a, const char *b)
{
    size_t n = strlen(a), m = strlen(b);
    char *text = static_cast<char *>(malloc(n + m + 1));
    memcpy(text, a, n);
    // The extra byte brings the terminator of b along.
    memcpy(text + n, b, m + 1);
    return text;
}

void set_base_name(const char *text, size_t length)
{
    // The old name goes before the new one is copied, so text must not point into it.
    free(state.base_name);
    state.base_name = copy_of(text, length);
}

// init_timer: ticks per second from a busy 10-second wait on the clock.
void calibrate()
{
    double first = now();
    print("Entering-10 second timer calibration loop\n");
    double start = state.platform->clock();
    // clock() counts in seconds here, while now() counts timer ticks. A difference of 30,000,000
    // ticks over the wait gives 3,000,000 ticks per second.
    while (state.platform->clock() - start < 10.0) {
    }
    double second = now();
    state.ticks_per_second = (second - first) / 10;
    print(line("Timer1: %lf Timer2: %lf Dif: %f\n", first, second, second - first));
    print(line("Ticks per second: %lf\n", state.ticks_per_second));
}

// Only the token is folded to lower case, so word must be given in lower case. Both must end
// together: "names" does not match "name".
bool same_word(const char *token, const char *word)
{
    for (; *token && *word; ++token, ++word) {
        char c = *token >= 'A' && *token <= 'Z' ? static_cast<char>(*token - 'A' + 'a') : *token;
        if (c != *word)
            return false;
    }
    return *token == 0 && *word == 0;
}

// Printable ASCII other than blanks, digits and letters. Setting bit 32 folds capitals onto small
// letters, so one range test serves both cases.
bool is_punctuation(char c) { return c > ' ' && c < 127 && !(c >= '0' && c <= '9') && !((c | 32) >= 'a' && (c | 32) <= 'z'); }

// get_timing_opts: TIMINGOPTS cut to the 79 characters of its area, split
// at "-", "/" and blanks.
void read_options()
{
    const char *value = state.platform->options();
    if (!value)
        return;
    char area[kOptionsArea];
    size_t n = strlen(value);
    if (n > kOptionsArea - 1)
        n = kOptionsArea - 1;
    memcpy(area, value, n);
    area[n] = 0;
    print(line("<RazizoDurozudi> TIMINGOPTS: %s\n", area));
    // Cannot overflow: two tokens have at least one separator between them, so there are fewer
    // tokens than characters.
    char *tokens[kOptionsArea];
    int count = 0;
    for (char *p = area; *p;) {
        // Overwriting the separators also ends the token before them, in place. "-name run1 /tmo"
        // gives "name", "run1" and "tmo". A "-" inside a value splits it too, so "my-run" becomes
        // two tokens.
        while (*p == '-' || *p == '/' || *p == ' ')
            *p++ = 0;
        if (!*p)
            break;
        tokens[count++] = p;
        while (*p && *p != '-' && *p != '/' && *p != ' ')
            ++p;
    }
    for (int i = 0; i < count; ++i) {
        const char *token = tokens[i];
        const char *next = i + 1 < count ? tokens[i + 1] : nullptr;
        if (same_word(token, "name")) {
            if (next) {
                // The token lies in the local area, which is gone when this function returns;
                // set_base_name keeps a copy.
                set_base_name(next, strlen(next));
                ++i;
            }
        } else if (same_word(token, "dlm")) {
            if (!next)
                continue;
            // Consumes the value, so that it is not read as an option of its own in the next
            // round. A "dlm" at the very end has no value and leaves the delimiter as it was.
            ++i;
            if (same_word(next, "tab"))
                state.delimiter = '\t';
            else if (same_word(next, "comma") || next[0] == ',')
                state.delimiter = ',';
            else if (is_punctuation(next[0]))
                state.delimiter = next[0];
            else
                print(line("Unrecognised delimiter option: %s", next));
        } else if (same_word(token, "tmo")) {
            state.write_output = true;
        } else if (same_word(token, "nopage")) {
        } else {
            print(line("Unrecognised timing option (ignored): %s\n", token));
        }
    }
}

void start()
{
    print(line("<RazizoDurozudi Ver %s active.>\n", kVersion));
    state.depth = -1;
    state.count = 0;
    free(state.table);
    state.table_size = kTableGrowth;
    state.table = static_cast<ta_info **>(calloc(static_cast<size_t>(state.table_size), sizeof(ta_info *)));
    // The whole path; the base name ends at the first dot of its first 13 characters.
    const char *path = state.platform->program_path();
    const char *leaf = strrchr(path, '\\');
    leaf = leaf ? leaf + 1 : path;
    size_t length = strlen(leaf);
    // Shortening length also ends the loop, so the first dot counts: "REPORT.V2.EXE" gives
    // "REPORT". With no dot among those characters the whole leaf stays.
    for (size_t i = 0; i < length && i < 13; ++i)
        if (leaf[i] == '.')
            length = i;
    set_base_name(leaf, length);
    // Must come after the default base name, which the name option replaces, and before the two
    // file names are made from it.
    read_options();
    free(state.report_name);
    free(state.output_name);
    state.report_name = joined(state.base_name, ".tmr");
    state.output_name = joined(state.base_name, ".tmo");
    // The normal way to the report: end runs when the program exits. If this fails, the warning is
    // printed and timing goes on.
    if (!state.platform->at_exit(end))
        print("Warning: Could not establish the atexit function.\n");
    static const int kSignals[] = {100, 200, 201};
    for (int signal : kSignals)
        state.platform->on_signal(signal, abnormal_end);
    state.initialised = true;
    // Read last, so that the setup above does not count towards the total run time.
    state.program_start = state.last_time = now();
}

// Keeps the two pointers without copying the texts, so name and file must stay valid until the
// report is written. calloc starts all counts and times at zero.
ta_info *allocate_ta_info(const char *name, const char *file)
{
    auto *record = static_cast<ta_info *>(calloc(1, sizeof(ta_info)));
    record->name = name;
    record->file = file;
    // Grows while one entry is still spare. The table may move, but the records do not, so the
    // pointers in the stack and in the callers' slots stay good.
    if (state.count + 1 >= state.table_size) {
        state.table_size += kTableGrowth;
        state.table = static_cast<ta_info **>(realloc(state.table, sizeof(ta_info *) * static_cast<size_t>(state.table_size)));
    }
    state.table[state.count++] = record;
    return record;
}

// ---- The report ------------------------------------------------------------------

// The rows' derived figures, in seconds and per cent.
struct totals {
    double exclusive_ticks = 0;
    double faults = 0;
    int32_t calls_to = 0;
    int32_t calls_from = 0;
    double fault_percent = 0;
    double exclusive_seconds = 0;
    double exclusive_percent = 0;
};

// A whole of zero gives 0, which keeps a run without measured time or page faults from dividing by
// zero.
double per_cent(double part, double whole) { return whole != 0 ? part / whole * 100 : 0; }

// ta_tentry_comp and ta_texit_comp: the work the real hooks cannot keep
// out of their own measurement.
__attribute__((noinline)) void entry_work(const char *, const char *, ta_info **)
{
    if (state.calibrate)
        calibrate();
    state.last_time = now();
}

__attribute__((noinline)) void exit_work(ta_info **) { state.last_time = now(); }

// ta_comp: the hooks' cost in microseconds, from 100,000 calls of each
// beside an empty loop.
void measure_overhead(double *entry_cost, double *exit_cost)
{
    constexpr int kRounds = 100000;
    ta_info *slot = nullptr;
    // Both work routines overwrite last_time, so it is saved here and put back after the loops.
    double saved = state.last_time;
    double t = now();
    // The empty asm statement keeps the compiler from removing the loop, whose time is taken off
    // both measurements. At 1,000,000 ticks per second, 50,000 ticks more than the empty loop over
    // 100,000 rounds make a cost of 0.5 microseconds.
    for (int i = 0; i < kRounds; ++i)
        asm volatile("" : : : "memory");
    double loop = now() - t;
    t = now();
    for (int i = 0; i < kRounds; ++i)
        entry_work("name", "file", &slot);
    double entries = now() - t;
    t = now();
    for (int i = 0; i < kRounds; ++i)
        exit_work(&slot);
    double exits = now() - t;
    state.last_time = saved;
    *entry_cost = (entries - loop) / kRounds * 1000000 / state.ticks_per_second;
    *exit_cost = (exits - loop) / kRounds * 1000000 / state.ticks_per_second;
}

// rtn_sort: a shell sort, descending by exclusive (key 0) or inclusive
// (key 1) ticks.
void sort_routines(int key)
{
    auto value = [key](const ta_info *r) { return key == 0 ? r->exclusive : r->inclusive; };
    ta_info **t = state.table;
    // The gap halves down to 1, and the last pass is a plain insertion sort, so the order is
    // complete. For five routines the gaps are 2 and 1. Equal values are not exchanged. The table
    // itself is reordered, which routines() then shows.
    for (int gap = state.count / 2; gap > 0; gap /= 2)
        for (int i = gap; i < state.count; ++i)
            for (int j = i - gap; j >= 0 && value(t[j]) < value(t[j + gap]); j -= gap) {
                ta_info *swap = t[j];
                t[j] = t[j + gap];
                t[j + gap] = swap;
            }
}

// A null file makes put do nothing, so write_reports can run all its steps when a file could not
// be created or was not asked for. The writer closes nothing; write_reports does.
class report_writer {
public:
    report_writer(void *file, const char *path) : file_(file), path_(path) {}

    void put(const char *text)
    {
        if (file_)
            state.platform->write(file_, text);
    }
    void put(const line &l) { put(l.text()); }

    // write_header: a page's header; the line counter becomes 8.
    void header(const char *sort_name)
    {
        // The date is fetched once, for the first page, so that all pages carry the same one.
        if (page_ == 0)
            state.platform->date_text(date_);
        // The form feed stands between pages and not before the first.
        if (page_ > 0)
            put("\f");
        ++page_;
        put(line("****    T I M I N G   A N A L Y S I S    Version %s   ****             Sort: %13s   %24s Page   %d\n\n",
                 kVersion, sort_name, date_, page_));
        put("Timing of program: ");
        put(path_);
        put(state.abnormal ? "      ***** ABNORMAL TERMINATION: Partial Results *****\n\n" : "\n\n");
        put(line("%s\n%s\n\n",
                 "Name      +---------------------------  E X C L U S I V E  --------------------------+      "
                 "+--------  I N C L U S I V E  -------+",
                 "          Called      Calls  Page Flts    P/F%    Cpu sec    Avg Cpu     Cpu%  CumCpu%      "
                 "Called      Calls     Cpu sec     Cpu%"));
        lines = 8;
    }

    // One more line; past the page a new page with its header.
    void next_line(const char *sort_name)
    {
        if (++lines > kPageLines) {
            header(sort_name);
            // Counts the row that is about to be written, as header has set the counter back to 8.
            ++lines;
        }
    }

    int lines = 57;

private:
    void *file_;
    const char *path_;
    int page_ = 0;
    char date_[25] = {};
};

void write_row(report_writer &report, const ta_info *r, const totals &sum, double cumulative)
{
    const double tps = state.ticks_per_second;
    double exclusive_seconds = r->exclusive / tps;
    // Microseconds per call, which scale_average then brings into a readable unit. A routine
    // without counted calls gets 0 instead of a division by zero.
    double average = r->calls_to ? exclusive_seconds * 1000000 / r->calls_to : 0;
    char unit;
    scale_average(&average, &unit);
    report.put(line("%-6s ", r->name));
    // A longer name gets a line of its own, and the seven characters written on the next line
    // bring the figures back into their columns.
    if (strlen(r->name) > 6)
        report.put("\n       ");
    // comma_edit returns one static field, so a single line can hold only one of its results. This
    // is why the row is put together from several pieces.
    report.put(line("%10s ", comma_edit(r->calls_to)));
    report.put(line("%10s %9.0f %7.3f %10.4f %9.3f %c %7.3f %8.3f   ", comma_edit(r->calls_from), r->page_faults,
                    per_cent(r->page_faults, sum.faults), exclusive_seconds, average, unit,
                    per_cent(r->exclusive, sum.exclusive_ticks), cumulative));
    report.put(line("%10s ", comma_edit(r->inclusive_calls_to)));
    // Measured against the sum of the exclusive times, which counts each interval once. Inclusive
    // times overlap between callers and callees, so their own sum would be no measure of the
    // program.
    report.put(line("%10s %10.4f %8.3f\n", comma_edit(r->inclusive_calls_from), r->inclusive / tps,
                    per_cent(r->inclusive, sum.exclusive_ticks)));
}

void write_output_line(report_writer &output, const ta_info *r)
{
    const char d = state.delimiter;
    // The eight fields must keep the order of the heading that write_reports puts out. Counts go
    // without digit grouping, as the delimiter may itself be a comma.
    output.put(line("%s%c%d%c%d%c%1.0f%c%6.4f%c%d%c%d%c%6.4f\n", r->name, d, r->calls_to, d, r->calls_from, d,
                    r->page_faults, d, r->exclusive / state.ticks_per_second, d, r->inclusive_calls_to, d,
                    r->inclusive_calls_from, d, r->inclusive / state.ticks_per_second));
}

// Takes the compensation off one time; below it the time is 0 and a line says so.
void compensate(double *ticks, double compensation_us, const char *name, const char *kind)
{
    // From microseconds to ticks: 2,000 microseconds at 3,000,000 ticks per second are 6,000
    // ticks.
    double compensation = compensation_us * state.ticks_per_second / 1000000;
    if (*ticks < compensation) {
        print(line("%-6s %s CPU < compensation. CPU = %f Compensation = %f\n", name, kind,
                   *ticks / state.ticks_per_second, compensation / state.ticks_per_second));
        *ticks = 0;
    } else {
        *ticks -= compensation;
    }
}

// A file that cannot be created is named and left out.
void *create(const char *name)
{
    void *file = state.platform->create(name);
    if (!file)
        print(line("<RazizoDurozudi> cannot create %s\n", name));
    return file;
}

void write_reports()
{
    const double tps = state.ticks_per_second;
    // Taken before measure_overhead, whose loops would otherwise count as run time.
    double total_run = (now() - state.program_start) / tps;
    double entry_cost, exit_cost;
    measure_overhead(&entry_cost, &exit_cost);

    print(line("<RazizoDurozudi Ver %s writing report: %s>\n", kVersion, state.report_name));
    void *report_file = create(state.report_name);
    void *output_file = nullptr;
    if (state.write_output) {
        output_file = create(state.output_name);
        print(line("<RazizoDurozudi Ver %s writing output: %s>\n", kVersion, state.output_name));
    }
    const char *path = state.platform->program_path();
    report_writer report(report_file, path);
    report_writer output(output_file, path);

    totals sum;
    for (int i = 0; i < state.count; ++i) {
        ta_info *r = state.table[i];
        // The entry hook's cost falls to the caller and the exit hook's to the routine called.
        // With costs of 0.5 and 0.4 microseconds, a routine called 10 times that makes 100 calls
        // loses 50 + 4 = 54 microseconds. The record itself is changed, so all later figures are
        // compensated ones.
        compensate(&r->exclusive, r->calls_from * entry_cost + r->calls_to * exit_cost, r->name, "Exclusive");
        compensate(&r->inclusive, r->inclusive_calls_from * entry_cost + r->inclusive_calls_to * exit_cost, r->name,
                   "Inclusive");
        // These sums must be complete before the first row is written, because each row's
        // percentages divide by them.
        sum.exclusive_ticks += r->exclusive;
        sum.faults += r->page_faults;
    }
    double timed_program = sum.exclusive_ticks / tps;

    if (state.write_output) {
        const char d = state.delimiter;
        output.put(line("%s%c%s%c%s%c%s%c%s%c%s%c%s%c%s\n", "Name", d, "CallsTo", d, "CallsFrom", d, "PageFaults", d,
                        "CPUsec", d, "iCallsTo", d, "iCallsFrom", d, "iCPUsec"));
    }

    sort_routines(0);
    report.lines = 57;
    double cumulative = 0;
    for (int i = 0; i < state.count; ++i) {
        const ta_info *r = state.table[i];
        report.next_line("Exclusive CPU");
        // The running sum of the percentages in descending order shows how much of the time the
        // routines listed so far account for.
        cumulative += per_cent(r->exclusive, sum.exclusive_ticks);
        write_row(report, r, sum, cumulative);
        if (state.write_output)
            write_output_line(output, r);
        sum.calls_to += r->calls_to;
        sum.calls_from += r->calls_from;
        sum.fault_percent += per_cent(r->page_faults, sum.faults);
        sum.exclusive_seconds += r->exclusive / tps;
        sum.exclusive_percent += per_cent(r->exclusive, sum.exclusive_ticks);
    }
    report.next_line("Exclusive CPU");
    report.put("\n       ---------- ---------- --------- ------- ----------             -------");
    report.put(line("\nTotals %10s", comma_edit(sum.calls_to)));
    report.put(line(" %10s", comma_edit(sum.calls_from)));
    report.put(line("%10.0f%8.3f%11.4f            %8.3f\n", sum.faults, sum.fault_percent, sum.exclusive_seconds,
                    sum.exclusive_percent));

    // The same records in a new order; the totals gathered above stay valid.
    sort_routines(1);
    report.lines = 57;
    for (int i = 0; i < state.count; ++i) {
        const ta_info *r = state.table[i];
        if (report.lines > 38 && per_cent(r->inclusive, sum.exclusive_ticks) < 5.0)
            break;
        report.next_line("Inclusive CPU");
        // No cumulative figure is kept for inclusive times; the column shows 0.
        write_row(report, r, sum, 0);
    }

    report.put(line("\n\nTotal Run Time %12.3f sec.  Timed Program %12.3f sec.   %% Timed %7.3f\n", total_run,
                    timed_program, per_cent(timed_program, total_run)));
    // Page faults per second of measured routine time, not of the whole run.
    report.put(line("\nPaging Rate %3.1f faults/sec.\n", sum.exclusive_seconds != 0 ? sum.faults / sum.exclusive_seconds : 0.0));
    report.put("\n\nNOTES:\n\n   Subroutine call transfer time is assigned to the calling routine.\n"
               "   Subroutine return time is assigned to the called routine.\n");
    report.put(line("   Overhead compensation -  Calling%6.3f usec.  Called%6.3f usec.\n", entry_cost, exit_cost));

    if (report_file)
        state.platform->close(report_file);
    if (output_file)
        state.platform->close(output_file);
    print(line("<RazizoDurozudi Ver %s end report.>\n", kVersion));
}

}  // namespace

// Sets the analyser back to its first state and must come before the first enter, which reads the
// timer through the platform. The platform is not copied and has to outlive its use. The records
// are freed, so slots filled earlier must be null again before they are passed to enter.
void use_platform(const timing_platform *platform)
{
    for (int i = 0; i < state.count; ++i)
        free(state.table[i]);
    free(state.table);
    free(state.base_name);
    free(state.report_name);
    free(state.output_name);
    // Destroying and constructing the object in place restores the member initialisers, so the
    // next enter calibrates and starts anew.
    state.~analyser();
    new (&state) analyser();
    state.platform = platform;
}

void enter(const char *name, const char *file, ta_info **slot)
{
    // Done before the time is read, so that the ten seconds of the wait are charged to no routine.
    if (state.calibrate) {
        calibrate();
        state.calibrate = false;
    }
    // Read early, so that the bookkeeping below is not charged to the caller.
    double time = now();
    if (!state.initialised)
        start();
    if (state.depth + 1 >= kStackDepth) {
        print(line("RazizoDurozudi implementation limit of %d nested calls has been exceeded.\n", kStackDepth));
        // Set before the exit, as end may run on the way out and would write a report. The return
        // covers a platform whose exit comes back.
        state.no_report = true;
        state.platform->exit(1);
        return;
    }
    // The slot ties a routine to its record: the first call fills it, later calls find it there.
    if (!*slot)
        *slot = allocate_ta_info(name, file);
    ta_info *called = *slot;
    // Charges the interval up to this call. If main has called A and A now calls B after 500
    // ticks, A gets 500 exclusive and inclusive, and main 500 inclusive. With an empty stack there
    // is nobody to charge.
    if (state.depth >= 0) {
        double elapsed = time - state.last_time;
        double new_faults = faults() - state.last_faults;
        ta_info *top = state.stack[state.depth];
        for (int i = 0; i < state.depth; ++i) {
            ta_info *r = state.stack[i];
            // The top routine may also stand deeper in the stack through recursion; it is charged
            // below and skipped here.
            if (r != top) {
                r->inclusive += elapsed;
                r->inclusive_calls_from += 1;
                r->inclusive_calls_to += 1;
            }
        }
        top->inclusive += elapsed;
        top->inclusive_calls_from += 1;
        // When a routine calls itself, called and top are one record, and the increment after the
        // push already counts the call.
        if (called != top)
            top->inclusive_calls_to += 1;
        top->exclusive += elapsed;
        top->page_faults += new_faults;
        top->calls_from += 1;
    }
    state.stack[++state.depth] = called;
    called->inclusive_calls_to += 1;
    called->calls_to += 1;
    // The new interval begins only now, at the end, which leaves most of the hook's own work out
    // of every routine's time.
    state.last_faults = faults();
    state.last_time = now();
}

// An empty stack (a program going on after the abnormal end closed its
// top routine) has nothing to close.
void leave()
{
    if (state.depth < 0)
        return;
    double elapsed = now() - state.last_time;
    double new_faults = faults() - state.last_faults;
    ta_info *top = state.stack[state.depth];
    for (int i = 0; i < state.depth; ++i)
        if (state.stack[i] != top)
            state.stack[i]->inclusive += elapsed;
    top->inclusive += elapsed;
    top->page_faults += new_faults;
    top->exclusive += elapsed;
    --state.depth;
    state.last_faults = faults();
    state.last_time = now();
}

void end()
{
    if (state.no_report)
        return;
    // One leave is enough however deep the stack is: it adds the open interval to every routine on
    // it, and earlier intervals are already booked.
    if (state.depth >= 0)
        leave();
    write_reports();
}

void abnormal_end(int signal)
{
    if (signal == 100)
        print("\nProgram ended by Break Key.\n\n");
    else if (signal == 200)
        print("\nAbnormal Program termination.\n\n");
    else if (signal == 201)
        print("\nProgram terminating due to SIGTERM.\n\n");
    // The traceback must come before end, which takes the top routine off the stack. A signal
    // without a message above still gets it.
    print("Call traceback:\n");
    if (state.depth >= 0) {
        print(line("   In routine:  %s\n", state.stack[state.depth]->name));
        for (int i = state.depth - 1; i >= 0; --i)
            print(line("   Called from: %s\n", state.stack[i]->name));
    }
    print("\n");
    // Set before end, because the page header reads it to mark the results as partial.
    state.abnormal = true;
    end();
}

// comma_edit: "%d" with a comma between groups of three digits from the
// right, in a static field.
const char *comma_edit(int32_t n)
{
    // Each call overwrites the field, so a result must be used before the next call. The longest
    // text, "-2,147,483,648", has 14 characters.
    static char field[28];
    char digits[16];
    int length = static_cast<int>(strlen(line("%d", n).text()));
    memcpy(digits, line("%d", n).text(), static_cast<size_t>(length) + 1);
    int first = digits[0] == '-' ? 1 : 0;
    int out = 0;
    for (int i = 0; i < length; ++i) {
        field[out++] = digits[i];
        int left = length - 1 - i;
        // left is the number of digits still to come. In 1234567 it is 6 after the 1 and 3 after
        // the 4, which gives "1,234,567". The test against first keeps a comma from following the
        // minus sign of -123456.
        if (i >= first && left > 0 && left % 3 == 0)
            field[out++] = ',';
    }
    field[out] = 0;
    return field;
}

// scale_avgcpu: microseconds, or milliseconds ('m') above 1,000, or
// seconds ('s') above 1,000,000.
void scale_average(double *average, char *unit)
{
    // The larger bound is tested first, as such a value exceeds both. 2,500,000 becomes 2.5 's'
    // and 1,500 becomes 1.5 'm', while exactly 1,000 stays in microseconds.
    if (*average > 1000000) {
        *average /= 1000000;
        *unit = 's';
    } else if (*average > 1000) {
        *average /= 1000;
        *unit = 'm';
    } else {
        *unit = 'u';
    }
}

// Lends the analyser's own table, which may move when a new routine is first entered and is freed
// by use_platform. The order is that of first entry until a report sorts it.
ta_info *const *routines(int *count)
{
    *count = state.count;
    return state.table;
}

}  // namespace timing
