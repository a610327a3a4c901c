// The symbol maps of the loaded modules: registration, the debugger's
// "Diviror:" lines, and naming the routine that contains a code address
// (map_reading.cpp reads the maps where the modules lie).
#include "symbol_maps.h"
#include "map_reading.h"
#include "libc/conversion/conversion.h"
#include "include/string.h"

#include <windows.h>

namespace {

// Maps are kept in one fixed table, and each later question is answered by walking it in
// registration order. The first registration also tries to put the library's own map in slot 0, so
// that it is searched before the rest. A slot is filled before the count is raised to include it.
// An address lookup goes from Find_routine_name or routine_start_of through search_map_file_header
// to routine_in, which leaves the decoding to map_reading; the two record queries read the headers
// directly.
constexpr int kSlots = 50;
constexpr size_t kSlotNameSize = 80;
constexpr uint32_t kRoutineStartBytes = 0x53E58955;  // push ebp; mov ebp, esp; push ebx
// The bytes FF 25 in memory, read as a little-endian word: a jump through a pointer, the form an
// import stub takes.
constexpr uint16_t kIndirectJump = 0x25FF;

struct map_module_slot {
    // A module handle, except in the library's own slot, which holds the address of the map
    // itself; library_map relies on that difference.
    uintptr_t module;
    const map_file_header *header;
    // In lower case: the file name GetModuleFileNameA gives, or the bare "broxlibc.dll" for the
    // library. At most 79 characters and the terminator.
    char name[kSlotNameSize];
};

struct {
    int32_t count;
    map_module_slot slots[kSlots];
} map_module_table;

// The library's own map: its section .diviror, found through its own image headers.
const map_file_header *library_map_section()
{
    // map_reading works with 32-bit addresses, so the handle is narrowed here and the result
    // widened again. library_instance_cell must be set before this runs.
    uint32_t module = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(library_instance_cell));
    uint32_t section = map_reading::section_address(map_reading::process_memory(), module, ".diviror");
    return reinterpret_cast<const map_file_header *>(static_cast<uintptr_t>(section));
}

void register_library_map()
{
    const map_file_header *own = library_map_section();
    // A first word equal to a routine's opening instructions means the address leads to code and
    // not to a map header. The count then stays 0, so the module being registered takes slot 0 and
    // library_map finds no match there.
    if (!own || *reinterpret_cast<const uint32_t *>(own) == kRoutineStartBytes) {
        MessageBoxA(nullptr, "Broxlibc.dll was not linked by Brennox Linker\nMap information is missing",
                    "Broxlibc.dll", MB_ICONINFORMATION | MB_SETFOREGROUND);
        return;
    }
    map_module_slot &slot = map_module_table.slots[0];
    slot.module = reinterpret_cast<uintptr_t>(own);
    slot.header = own;
    strcpy(slot.name, "broxlibc.dll");
    map_module_table.count = 1;
    SendDebugMaplisting(0);
}

const map_entry *code_table(const map_file_header *header)
{
    // The header stores the table's address as a number, not as an offset from the header, so no
    // base is added.
    return reinterpret_cast<const map_entry *>(header->code_table);
}

// The routine of the module's map that holds the address, or null.
const map_entry *routine_in(const map_file_header *header, uintptr_t address)
{
    map_reading::image memory = map_reading::process_memory();
    map_reading::map_header map;
    if (!map_reading::read_header(memory, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(header)), &map))
        return nullptr;
    int32_t index = map_reading::routine_entry(memory, map, static_cast<uint32_t>(address));
    // A negative index is map_reading's answer for an address outside the map's routines;
    // otherwise it indexes the code table.
    return index < 0 ? nullptr : &code_table(header)[index];
}

}  // namespace

extern "C" {

// First in the library's own data table; nothing reads it.
uint32_t __BRENNOX_MAP;

void SendDebugMaplisting(int slot)
{
    const map_module_slot &s = map_module_table.slots[slot];
    // Enough for the longest line: 9 characters of prefix, 79 of name, 23 for the two addresses
    // and the line end, and the terminator make 112.
    char line[160];
    format_bounded_args(line, sizeof line, "Diviror: %s 0x%08x 0x%08x\n", s.name, s.module,
                        reinterpret_cast<uintptr_t>(s.header));
    OutputDebugStringA(line);
}

void Add_map_address_to_list(void *module, const map_file_header *header)
{
    // This must come before the slot number is taken below, since it may fill slot 0 and raise the
    // count to 1.
    if (map_module_table.count == 0)
        register_library_map();
    // Modules beyond the fiftieth slot are left out without a report; their addresses are then
    // named as unknown.
    if (map_module_table.count >= kSlots)
        return;
    int number = map_module_table.count;
    map_module_slot &slot = map_module_table.slots[number];
    slot.module = reinterpret_cast<uintptr_t>(module);
    slot.header = header;
    // If the system cannot give a file name, the slot keeps an empty one. The last byte is set
    // afterwards because some Windows versions leave a cut path without a terminator.
    slot.name[0] = 0;
    GetModuleFileNameA(static_cast<HMODULE>(module), slot.name, kSlotNameSize);
    slot.name[kSlotNameSize - 1] = 0;
    strlwr(slot.name);
    map_module_table.count = number + 1;
    SendDebugMaplisting(number);
}

void __Register_map_info(void *module, const map_file_header *header)
{
    // A header that begins with an indirect jump is an import stub standing where the map's
    // address was expected, so there is no map to record.
    if (!header || *reinterpret_cast<const uint16_t *>(header) == kIndirectJump)
        return;
    Add_map_address_to_list(module, header);
}

// The routine with the greatest start not above the address; of equal starts
// the later entry; below the second entry, the first.
const map_entry *search_map_file_header(uintptr_t address)
{
    // The first map that claims the address wins, so a module registered twice is answered from
    // its earlier slot.
    for (int i = 0; i < map_module_table.count; ++i)
        if (const map_entry *entry = routine_in(map_module_table.slots[i].header, address))
            return entry;
    return nullptr;
}

char *Find_routine_name(uintptr_t address, traceback_routine *routine)
{
    if (const map_entry *entry = search_map_file_header(address)) {
        routine->start = entry->address;
        // With a routine at 0x401000, address 0x401025 gives offset 0x25.
        routine->offset = address - entry->address;
        map_reading::routine_name(reinterpret_cast<const char *>(entry->name), routine->name);
    } else {
        // An address in no map becomes its own start with offset 0, so the record is filled either
        // way. routine_start_of reports the same case as 0.
        routine->start = address;
        routine->offset = 0;
        format_bounded_args(routine->name, sizeof routine->name, " routine at address %X", address);
    }
    return routine->name;
}

void __find_function_information(uintptr_t address, char *name, uint32_t *offset)
{
    traceback_routine routine;
    Find_routine_name(address, &routine);
    // No size is passed, so the caller's buffer must have room for whatever routine.name can hold.
    strcpy(name, routine.name);
    *offset = routine.offset;
}

const map_file_header *__Brennox_map_address(int slot)
{
    return slot >= 0 && slot < map_module_table.count ? map_module_table.slots[slot].header : nullptr;
}

void Copy_tracback_struc(traceback_routine *destination, const traceback_routine *source)
{
    memcpy(destination, source, sizeof *destination);
}

// The name is compared in lower case; the caller's text is left as it was.
int get_module_map_header(const char *module_name, uint32_t result[5])
{
    if (!module_name || !result)
        return 0;
    char name[kSlotNameSize];
    strncpy(name, module_name, sizeof name - 1);
    name[sizeof name - 1] = 0;
    // A name of 80 characters or more is refused, because its first 79 could equal a stored path
    // that was cut at the same place.
    if (strlen(module_name) >= sizeof name)
        return 0;
    strlwr(name);
    for (int i = 0; i < map_module_table.count; ++i) {
        const map_module_slot &slot = map_module_table.slots[i];
        if (strcmp(slot.name, name) != 0)
            continue;
        // For the library's own slot this first word is the map's address; get_function_map_record
        // accepts it as the module all the same.
        result[0] = slot.module;
        result[1] = slot.header->image_base;
        result[2] = slot.header->image_end;
        result[3] = slot.header->code_count;
        result[4] = slot.header->code_table;
        return 1;
    }
    return 0;
}

int get_function_map_record(uintptr_t module, uint32_t index, unsigned char *result)
{
    if (!module || !result)
        return 0;
    for (int i = 0; i < map_module_table.count; ++i) {
        const map_module_slot &slot = map_module_table.slots[i];
        if (slot.module != module)
            continue;
        if (index >= slot.header->code_count)
            return 0;
        const map_entry &entry = code_table(slot.header)[index];
        // The result is packed: 4 bytes of address, the name, then a zero. A 5-character name
        // takes 10 bytes, and the caller must provide that room.
        memcpy(result, &entry.address, 4);
        const char *name = reinterpret_cast<const char *>(entry.name);
        size_t length = map_reading::record_name_length(name);
        memcpy(result + 4, name, length);
        result[4 + length] = 0;
        return 1;
    }
    return 0;
}

}  // extern "C"

uintptr_t routine_start_of(uintptr_t address)
{
    const map_entry *entry = search_map_file_header(address);
    return entry ? entry->address : 0;
}

const map_file_header *library_map()
{
    // Slot 0 belongs to the library only when module and header are the same address. If its map
    // was not found, another module sits there and the answer is null.
    return map_module_table.count > 0 && map_module_table.slots[0].module ==
                                             reinterpret_cast<uintptr_t>(map_module_table.slots[0].header)
               ? map_module_table.slots[0].header
               : nullptr;
}
