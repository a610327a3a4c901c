/* A C++ program built with g++ against the library alone: its operator new
 * and delete, new[] and delete[], and the pure virtual call come from the
 * start-up library's glue onto the library's own entries. */
#include <stdio.h>
#include <string.h>

// At namespace scope: the compiler cannot know every class derived from shape.
struct shape {
    virtual ~shape() { printf("shape gone\n"); }
    virtual double area() const = 0;
};

struct square : shape {
    double side;
    explicit square(double s) : side(s) {}
    double area() const override { return side * side; }
};

// Through the table: called while an object is still its abstract base.
__attribute__((noipa)) void print_area(const shape *s) { printf("area %.1f\n", s->area()); }

// A base whose constructor asks for its own pure function: the call reaches
// the pure virtual slot.
struct early : shape {
    early() { print_area(this); }
};

struct late : early {
    double area() const override { return 1.0; }
};

namespace {

int objects()
{
    shape *s = new square(1.5);
    printf("area %.2f\n", s->area());
    delete s;
    char *text = new char[6];
    strcpy(text, "block");
    printf("%s\n", text);
    delete[] text;
    return 0;
}

int pure_virtual()
{
    late l;
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "objects") == 0)
        return objects();
    if (argc > 1 && strcmp(argv[1], "pure_virtual") == 0)
        return pure_virtual();
    printf("unknown case\n");
    return 2;
}
