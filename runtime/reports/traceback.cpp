// Tracebacks: the routines on the stack, innermost first, named through the
// symbol maps, with recursion folded and source lines where known.
#include "traceback.h"
#include "source_lines.h"
#include "runtime/core/symbol_maps.h"
#include "libc/libc.h"

#include <windows.h>

namespace {

constexpr int kMaxRoutines = 20;
constexpr size_t kLineCapacity = 500;

using record = traceback_routine;

const char *const kStartupRoutines[] = {"_BROXStartup", "_BROXCRTStartup", "_BROXStart"};

bool is_startup_routine(const char *name)
{
    for (const char *startup : kStartupRoutines)
        if (strcmp(name, startup) == 0)
            return true;
    return false;
}

// Frames at or above the executable's start-up frame end every walk.
uintptr_t stop_frame()
{
    uintptr_t frame;
    memcpy(&frame, saved_module_record + 8, sizeof frame);
    return frame;
}

bool inside_library(uintptr_t address)
{
    const map_file_header *own = library_map();
    return own && address > own->image_base && address < own->image_end;
}

// Depth limit 8, 20 with the long traceback; the setting is clamped and kept.
int clamped_depth()
{
    bool long_form = traceback_settings.option_byte & kOldDialog;
    uint32_t limit = long_form ? 20 : 8;
    uint32_t depth = traceback_settings.depth;
    if (static_cast<int32_t>(depth) < 1)
        depth = long_form ? 10 : limit;
    else if (depth > limit)
        depth = limit;
    traceback_settings.depth = depth;
    return static_cast<int>(depth);
}

// The collected routines, with the folding of repeated routines.
class routine_list {
public:
    explicit routine_list(int depth) : depth_(depth) {}

    int count() const { return count_; }
    bool full() const { return count_ >= depth_; }
    record &operator[](int i) { return records_[i]; }

    void append(const record &r)
    {
        if (count_ < depth_) {
            records_[count_] = r;
            records_[count_].recursion = 0;
            ++count_;
        }
    }

    // One frame's routine: a routine seen before starts a possible repetition
    // of the records from it to the end; a completed repetition raises their
    // counts, a broken one puts back what had matched.
    void fold(const record &r)
    {
        if (pending_ && records_[next_match_].start == r.start) {
            if (++next_match_ == count_) {
                for (int i = pending_ - 1; i < count_; ++i)
                    ++records_[i].recursion;
                pending_ = 0;
            }
            return;
        }
        if (pending_) {
            for (int i = pending_ - 1; i < next_match_ && !full(); ++i)
                append(records_[i]);
            pending_ = 0;
        }
        int match = 0;
        for (int i = count_; i > 0; --i) {
            if (records_[i - 1].start == r.start) {
                match = i;
                break;
            }
        }
        if (match == 0)
            append(r);
        else if (match == count_)
            ++records_[count_ - 1].recursion;
        else
            pending_ = next_match_ = match;
    }

private:
    record records_[kMaxRoutines];
    int count_ = 0;
    int depth_;
    int pending_ = 0;     // position (from 1) where a repetition began, 0 when none
    int next_match_ = 0;  // index of the record the next frame must match
};

// A record as it is put out: the offset of a call site rather than of the
// return address (except the first), and a blank for the leading underscore.
void prepare(record &r, bool first)
{
    if (!first && r.offset != 0)
        r.offset -= 5;
    r.name[0] = ' ';
}

void append_line(char *text, const char *format, ...)
{
    char line[kLineCapacity];
    va_list arguments;
    va_start(arguments, format);
    format_bounded(line, sizeof line, format, arguments);
    va_end(arguments);
    strcat(text, line);
}

}  // namespace

extern "C" {

// Each piece of a line is at most 499 characters, so a traceback of 20
// routines adds at most 20 x 1,000 characters to the text.
char *Add_routine_name(char *text, traceback_routine *r, int)
{
    char source[kLineCapacity];
    if (get_lineno_from_address(r->start + r->offset, source))
        append_line(text, "%s - %s [+%04x]", r->name, source, r->offset);
    else
        append_line(text, " %08x%s [+%04x]", r->start, r->name, r->offset);
    if (r->recursion)
        append_line(text, " [recur=%3d] ", r->recursion);
    strcat(text, "\r\n");
    return text;
}

int Add_Traceback_routine(char *text, uintptr_t fault_address, uintptr_t frame)
{
    routine_list list(clamped_depth());
    if (!(runtime_error_flag && inside_library(fault_address))) {
        record first;
        Find_routine_name(fault_address, &first);
        list.append(first);
    }

    uintptr_t stop_routine = 0;
    const uintptr_t stop = stop_frame();
    while (frame < stop) {
        auto *words = reinterpret_cast<uintptr_t *>(frame);
        if (!memory_readable(words + 1, 4))
            break;
        uintptr_t return_address = words[1];
        auto next = reinterpret_cast<uintptr_t>(__check_stack_at(words));
        if (next == static_cast<uintptr_t>(-1))
            break;
        if (!(runtime_error_flag && inside_library(return_address))) {
            record r;
            Find_routine_name(return_address, &r);
            list.fold(r);
            if (list.full())
                break;
            if (is_startup_routine(r.name)) {
                stop_routine = r.start;
                break;
            }
        }
        frame = next;
    }

    if (traceback_settings.option_byte & kTracebackOrder) {
        for (int i = list.count() - 1; i >= 0; --i) {
            if (stop_routine && list[i].start == stop_routine)
                continue;
            prepare(list[i], i == 0);
            Add_routine_name(text, &list[i], i);
        }
    } else {
        for (int i = 0; i < list.count(); ++i) {
            if (stop_routine && list[i].start == stop_routine)
                break;
            prepare(list[i], i == 0);
            Add_routine_name(text, &list[i], i);
        }
    }
    return 0;
}

int __Add_Traceback_information(uintptr_t, uintptr_t frame, char *text)
{
    record records[kMaxRoutines];
    int count = 0;
    const uintptr_t stop = stop_frame();
    while (frame < stop && count < kMaxRoutines) {
        auto *words = reinterpret_cast<uintptr_t *>(frame);
        if (IsBadReadPtr(words + 1, 4) || IsBadReadPtr(words, 4))
            break;
        uintptr_t return_address = words[1];
        frame = words[0];
        record &r = records[count++];
        Find_routine_name(return_address, &r);
        r.recursion = 0;
        if (strcmp(r.name, "_BROXStart") == 0 || strcmp(r.name, "_main") == 0)
            break;
    }
    for (int i = count - 1; i >= 0; --i) {
        prepare(records[i], i == 0);
        Add_routine_name(text, &records[i], i);
    }
    return 0;
}

// __get_traceback_information and __find_caller_routine, which have no
// frame of their own: traceback.S.

}  // extern "C"
