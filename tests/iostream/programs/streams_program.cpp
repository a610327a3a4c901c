// A C++ program on the classic streams, as the suite's compiler builds one
// without inlining: cout, cin and the file streams through the members'
// exports, with the operators a program writes wrapped around them. It asks
// for items on cout, reads them from cin, writes them to a file, reads the
// file back and reports.
#include <brox/runtime.h>
#include <brox/streams.h>
#include <string.h>

namespace {

ios *ios_of(void *part) { return reinterpret_cast<ios *>(static_cast<char *>(part) + *static_cast<int *>(part)); }
void construct_next() { *__special_flags_address() |= BROX_CONSTRUCTION_FLAG; }

struct out_stream {
    ostream *s;
    out_stream &operator<<(const char *t)
    {
        ostream_insert_string(s, t);
        return *this;
    }
    out_stream &operator<<(int v)
    {
        ostream_insert_int(s, v);
        return *this;
    }
    out_stream &operator<<(double v)
    {
        ostream_insert_double(s, v);
        return *this;
    }
    out_stream &operator<<(ostream *(*m)(ostream *))
    {
        ostream_apply(s, m);
        return *this;
    }
    out_stream &operator<<(ios *(*m)(ios *))
    {
        ostream_apply_ios(s, m);
        return *this;
    }
};

struct in_stream {
    istream *s;
    in_stream &operator>>(int &v)
    {
        istream_extract_int(s, &v);
        return *this;
    }
    in_stream &operator>>(double &v)
    {
        istream_extract_double(s, &v);
        return *this;
    }
    in_stream &operator>>(char *word)
    {
        istream_extract_string(s, word);
        return *this;
    }
    explicit operator bool() { return ios_to_pointer(ios_of(s)) != nullptr; }
};

out_stream cout_() { return {static_cast<ostream *>(__cout_address())}; }
in_stream cin_() { return {static_cast<istream *>(__cin_address())}; }

}  // namespace

int main()
{
    out_stream cout = cout_();
    in_stream cin = cin_();

    int count = 0;
    cout << "How many items? ";
    cin >> count;

    ofstream file;
    construct_next();
    ofstream_construct_named(&file, "items.txt", IOS_OUT, 0);
    out_stream to_file{reinterpret_cast<ostream *>(&file)};
    for (int i = 0; i < count; ++i) {
        char name[32];
        double price = 0;
        if (!(cin >> name >> price))
            break;
        to_file << name << " " << price << manipulator_endl;
    }
    ofstream_destroy(&file);

    ifstream input;
    construct_next();
    ifstream_construct_named(&input, "items.txt", IOS_IN, 0);
    in_stream from_file{reinterpret_cast<istream *>(&input)};
    char name[32];
    double price = 0, total = 0;
    int lines = 0;
    while (from_file >> name >> price) {
        ++lines;
        total += price;
        cout << "item " << lines << ": " << name << " at " << price << manipulator_endl;
    }
    ifstream_destroy(&input);

    ios_setf(ios_of(cout.s), IOS_SHOWBASE);
    cout << "total " << total << " in " << lines << " lines, " << manipulator_hex << 255 << manipulator_dec << "\n";
    return lines == count ? 0 : 3;
}
