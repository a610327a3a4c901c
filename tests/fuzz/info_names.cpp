// The named information table over names from outside: the input is a run
// of operations (a byte: set or read, integer, double or string; a length
// byte; the name's bytes; for a set, four value bytes). Names get a prefix
// of their own, so that none is predefined; a model of what was set says
// what each read must give. A read of a name of another type, of one never
// set, or of 100 characters or more must end in the reader's message, with
// the name upper-cased (or as given when too long); nothing else may fail.
#include "fuzz_support.h"
#include "gui/dialog/info_table.h"
#include "gui/dialog/window_records.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstring>
#include <map>
#include <string>

namespace {

struct model_value {
    info::type type;
    int32_t integer;
    double real;
    std::string text;
};
std::map<std::string, model_value> model;

std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

const char *const kReaders[] = {"lumipane_info", "lumipane_float", "lumipane_string"};

void check_read(const std::string &name, info::type type)
{
    const std::string key = upper(name);
    auto known = model.find(key);
    bool readable = name.size() < 100 && known != model.end() && known->second.type == type;
    try {
        if (type == info::kInteger) {
            int32_t v = info_read_integer(name.c_str());
            fuzz::require(readable && v == known->second.integer, "a wrong integer");
        } else if (type == info::kDouble) {
            double v = info_read_double(name.c_str());
            fuzz::require(readable && memcmp(&v, &known->second.real, sizeof v) == 0, "a wrong double");
        } else {
            const char *v = info_read_string(name.c_str());
            fuzz::require(readable && v && known->second.text == v, "a wrong text");
        }
    } catch (const dialog_fatal_error &e) {
        fuzz::require(!readable, "a known name refused");
        std::string shown = name.size() < 100 ? key : name;
        fuzz::require(e.what() == "The string " + shown + "\nis not known to " + kReaders[type],
                      "not the reader's message");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = [] {
        info_table_allocate();
        register_predefined_info_names({});
        return true;
    }();
    (void)started;
    size_t at = 0;
    while (at + 2 <= size) {
        uint8_t op = data[at++];
        size_t length = data[at++];
        if (op & 0x80)
            length *= 20;  // now and then a name far past 99 characters
        if (at + length > size)
            length = size - at;
        std::string name = "fz_";
        for (size_t i = 0; i < length; ++i)
            name += data[at + i] ? static_cast<char>(data[at + i]) : 'a';
        at += length;
        auto type = static_cast<info::type>((op >> 1) % 3);
        if (op & 1) {
            uint32_t bits = 0;
            for (int i = 0; i < 4 && at < size; ++i)
                bits = bits << 8 | data[at++];
            model_value v{type, static_cast<int32_t>(bits), 0.0, std::to_string(bits)};
            v.real = static_cast<double>(bits) / 7.0;
            if (type == info::kInteger)
                info_set_integer(name.c_str(), v.integer);
            else if (type == info::kDouble)
                info_set_double(name.c_str(), v.real);
            else
                info_set_string(name.c_str(), v.text.c_str());
            model[upper(name)] = v;
        } else {
            check_read(name, type);
        }
    }
    return 0;
}
