// The menu grammars (menu_grammar.h): the bracketed menu texts and the
// enhanced definitions. Labels, paths and the item tables grow to fit the
// text; every work area is freed before a message stops the call.
#include "menu_grammar.h"

#include "razad_arguments.h"
#include "standard_names.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Turns two menu notations into menus through a builder supplied by the caller, so no menu-system
// call is made here directly. read_menu walks a bracketed text and the argument list together,
// calls itself for each nested "[", and hands the advanced text position back through *format.
// Each entry gets a menu_info at the head of the window's list, so searches there meet the newest
// first. decode_enhanced_text takes no arguments from a list: it keeps a stack of open menus in
// enhanced_reader and gives the caller numbered path names and help texts, which
// free_enhanced_texts releases.
int32_t reading_popup_menu;
int32_t reading_enhanced_popup;
int32_t widest_menu_estimate;

menu_info *new_menu_info(fancy_window *window, int32_t id, void *menu, int32_t position)
{
    auto *m = static_cast<menu_info *>(operator new(sizeof(menu_info), std::nothrow));
    confirm(m);
    *m = menu_info{};
    m->owner = window;
    m->id = id;
    m->menu = menu;
    m->position = position;
    // -1 differs from both states that read_menu stores (0 and 1), so a record not yet given a
    // state can be told apart.
    m->last_grey_state = -1;
    m->next = window->menu_list;
    window->menu_list = m;
    return m;
}

void delete_menu_info(menu_info *item)
{
    // Walks the links rather than the records, so unlinking the head needs no special case.
    // item->owner must still be valid here.
    for (menu_info **link = &item->owner->menu_list; *link; link = &(*link)->next)
        if (*link == item) {
            *link = item->next;
            break;
        }
    // accelerator_text points inside label and goes with it. The label comes from malloc and the
    // record from operator new, so each needs its own release call.
    free(item->label);
    operator delete(item);
}

menu_info *newest_item_of(fancy_window *window, void *menu)
{
    for (menu_info *m = window->menu_list; m; m = m->next)
        if (m->menu == menu)
            return m;
    return nullptr;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// ---- Menu texts ---------------------------------------------------------------------
// The label from p to ",", "[", "]" or the end: "%%" is "%", 0x14 a tab.
// Sets *end past it.
char *take_label(const char *p, const char **end)
{
    // The first pass measures and the second copies, and both must treat "%%" alike or the buffer
    // size is wrong. For "50%%,x" the first pass stops at the comma with length 3, and the copy is
    // "50%".
    const char *q = p;
    size_t length = 0;
    while (*q && *q != ',' && *q != '[' && *q != ']') {
        q += (q[0] == '%' && q[1] == '%') ? 2 : 1;
        ++length;
    }
    char *label = static_cast<char *>(malloc(length + 1));
    confirm(label);
    char *out = label;
    // Looking at r[1] stays within the text: at the last character it is the delimiter or the
    // final zero, never a second "%".
    for (const char *r = p; r < q; ++r) {
        if (r[0] == '%' && r[1] == '%')
            ++r;
        *out++ = *r == 0x14 ? '\t' : *r;
    }
    *out = '\0';
    *end = q;
    return label;
}

// In a %di window, the resource item id comes before the item's first variable.
void read_resource_id(menu_info *m, bool resource_window, bool &read, char **arguments)
{
    // The flag makes the id be taken once per item, whichever variable comes first. In such a
    // window "~#Open" takes the id, the grey variable, the check variable and then the call-back.
    if (resource_window && !read) {
        m->resource_item_id = __user_integer(arguments);
        read = true;
    }
}

// The record is freed before the message, so message must not point into it. The caller releases
// the id beforehand, because delete_menu_info does not.
void stop(menu_info *m, const char *message)
{
    delete_menu_info(m);
    dialog_fatal("%s", message);
}

}  // namespace

void *read_menu(menu_builder &builder, char **format, char **arguments, int32_t kind, void *more)
{
    fancy_window &w = *current_window;
    const bool resource_window = w.dialog_resource > 0;  // -1: codes that exclude %di came first
    void *menu = nullptr;
    int32_t estimate = 16;
    switch (kind) {
    case kMenuBar:
        // An existing bar is extended, and the estimate starts from its stored width so that
        // narrower additions cannot shrink it.
        menu = w.menu_records[kBarSlot];
        if (menu)
            estimate = w.menu_width;
        break;
    case kSystemAdditions:
        menu = w.menu_records[kSystemSlot];
        break;
    case kPopupMenu:
        menu = w.menu_records[kPopupSlot];
        break;
    case kMoreItems:
        menu = more;
        break;
    default:
        break;
    }
    if (!menu)
        menu = builder.create_menu(kind);
    if (!menu)
        dialog_fatal("%s", kResourcesExhausted);
    // Positions continue after the items already in the menu, which matters when a bar, popup or
    // sub-menu is being extended.
    int32_t position = builder.item_count(menu);

    const char *p = *format + 1;
    // The variable for "*" is taken before any item's arguments, so it comes first in the list for
    // this menu.
    if (*p == '*') {
        *user_int_pointer(arguments) = static_cast<int32_t>(reinterpret_cast<intptr_t>(menu));
        ++p;
    }
    // "[]" and "[*]" give the menu without adding items and leave the width estimates as they
    // were.
    if (*p == ']') {
        *format = const_cast<char *>(p + 1);
        return menu;
    }
    const char *const items_start = p;
    const bool popup = reading_popup_menu != 0;
    for (;;) {
        // The record is made before the entry is parsed because "~" and "#" store their variables
        // in it. Error paths and the "[[" form must therefore remove it again.
        menu_info *m = new_menu_info(&w, builder.new_id(), menu, position);
        bool resource_id_read = false, initially_grey = false;
        // Prefixes may come in either order with blanks between them. Arguments are taken in the
        // order the prefixes are written, so this loop fixes the argument sequence.
        for (;; ++p) {
            if (*p == '~') {
                read_resource_id(m, resource_window, resource_id_read, arguments);
                m->grey_variable = user_int_pointer(arguments);
                // The variable holds an enabled state: zero means grey.
                initially_grey = *m->grey_variable == 0;
            } else if (*p == '#') {
                if (kind == kMenuBar && !resource_window) {
                    builder.release_id(m->id);
                    stop(m, "Attempt to check a menu item in the menu bar");
                }
                read_resource_id(m, resource_window, resource_id_read, arguments);
                m->check_variable = user_int_pointer(arguments);
            } else if (!is_blank(*p)) {
                break;
            }
        }
        m->last_grey_state = initially_grey ? 1 : 0;
        const char *after = nullptr;
        m->label = take_label(p, &after);
        if (!m->label[0]) {
            // m->id is needed for the release, so this comes before either path frees the record.
            builder.release_id(m->id);
            // An empty label is accepted only when a second "[" directly follows the opening (or
            // its "*"). A trailing comma, as in "[Open,]", ends up here as a missing name.
            if (p != items_start || *p != '[')
                stop(m, "Invalid menu - missing name ");
            // "[[": more items for the menu's last sub-menu.
            delete_menu_info(m);
            // The list is newest first, so the first match is the entry of this menu that most
            // recently gained a sub-menu.
            menu_info *holder = nullptr;
            for (menu_info *h = w.menu_list; h && !holder; h = h->next)
                if (h->menu == menu && h->submenu)
                    holder = h;
            if (!holder)
                dialog_fatal("Invalid menu continuation ");
            *format = const_cast<char *>(p);
            // The nested call starts on the "[" and leaves *format just after its "]". Neither
            // position nor the item count moves, since nothing was added to this menu itself.
            read_menu(builder, format, arguments, kMoreItems, holder->submenu);
            p = *format;
        } else {
            p = after;
            ++position;
            ++w.menu_item_count;
            if (char *tab = strchr(m->label, '\t')) {
                m->accelerator_text = tab + 1;
                m->flags |= menu_flag::kAcceleratorText;
                // Key entries are made only for items inside sub-menus. The popup flag is tested
                // as well as kind, because a popup's own sub-menus are also read as kSubMenu.
                if (!popup && (kind == kSubMenu || kind == kMoreItems)) {
                    if (const int32_t key = char_from_name(tab + 1)) {
                        auto *entry = static_cast<accelerator_entry *>(
                            operator new(sizeof(accelerator_entry), std::nothrow));
                        confirm(entry);
                        *entry = {w.accelerators, kCommandMessage, static_cast<uint32_t>(m->id), nullptr,
                                  static_cast<uint32_t>(key)};
                        w.accelerators = entry;
                    }
                }
            }
            if (!popup && (kind == kMenuBar || kind == kSystemAdditions))
                seek_accelerators(m->label, &w, 0, 0);
            // Four units per character plus four characters of margin: "File" gives 4 * (4 + 4) =
            // 32. The starting estimate of 16 is the same sum for an empty label.
            const int32_t width = 4 * (static_cast<int32_t>(strlen(m->label)) + 4);
            if (width > estimate)
                estimate = width;
            if (*p == '[') {
                *format = const_cast<char *>(p);
                m->submenu = read_menu(builder, format, arguments, kSubMenu, nullptr);
                p = *format;
                // In the system menu the entry is added as a plain item with its id, and the
                // sub-menu is kept only in m->submenu.
                if (kind == kSystemAdditions)
                    builder.append_item(menu, m->label, m->id, initially_grey, false);
                else
                    builder.append_popup(menu, m->label, m->submenu, initially_grey);
            } else if (strcmp(m->label, "|") == 0) {
                if (kind == kMenuBar)
                    dialog_fatal("Menu separator not permitted at the top level ");
                builder.append_separator(menu);
            } else {
                // The variable is read now, so the item starts with the check state it holds at
                // this moment.
                const bool checked = m->check_variable && *m->check_variable != 0;
                builder.append_item(menu, m->label, m->id, initially_grey, checked);
                // Without "~" or "#" the id has not been taken yet, and it must come off the list
                // before the call-back.
                read_resource_id(m, resource_window, resource_id_read, arguments);
                m->callback = builder.take_callback(arguments, &m->grey_check);
            }
        }
        if (*p == ']') {
            if (!popup) {
                // The process-wide value only grows here, and sub-menus count towards it too,
                // while w.menu_width follows the bar alone.
                if (estimate > widest_menu_estimate)
                    widest_menu_estimate = estimate;
                if (kind == kMenuBar)
                    w.menu_width = estimate;
            }
            *format = const_cast<char *>(p + 1);
            return menu;
        }
        // Reached when the text ends early or when something other than "," or "]" follows a
        // closed sub-menu, as in "File[Open]x".
        if (*p != ',') {
            *format = const_cast<char *>(p);
            dialog_fatal("Invalid menu format ");
        }
        ++p;
    }
}

// ---- Enhanced definitions -----------------------------------------------------------
namespace {

// A text that grows to fit.
struct grow_text {
    char *text = nullptr;
    size_t length = 0, size = 0;
    void append(const char *p, size_t n)
    {
        // The extra 1 keeps room for the final zero. Even an append of no characters allocates, so
        // text is not null after the first append.
        if (length + n + 1 > size) {
            size_t wanted = size ? size : 64;
            // Doubling from 64: with length 60, adding 10 needs 71 bytes, so the size becomes 128.
            while (wanted < length + n + 1)
                wanted *= 2;
            char *bigger = static_cast<char *>(realloc(text, wanted));
            confirm(bigger);
            text = bigger;
            size = wanted;
        }
        memcpy(text + length, p, n);
        length += n;
        text[length] = '\0';
    }
    void cut(size_t n)
    {
        // Only for shortening: n must not exceed length. The null test covers a cut before the
        // first append.
        length = n;
        if (text)
            text[n] = '\0';
    }
};

// An array of pointers or sizes that grows to fit.
template <typename T> struct grow_array {
    T *items = nullptr;
    size_t count = 0, size = 0;
    void push(T value)
    {
        // Keeps one slot beyond the items for the empty end mark. With size 16, the sixteenth push
        // (count 15) grows the array to 32.
        if (count + 1 >= size) {
            const size_t wanted = size ? size * 2 : 16;
            T *bigger = static_cast<T *>(realloc(items, wanted * sizeof(T)));
            confirm(bigger);
            items = bigger;
            size = wanted;
        }
        items[count++] = value;
        items[count] = T{};
    }
};

char *copy_of(const char *p, size_t n)
{
    char *c = static_cast<char *>(malloc(n + 1));
    confirm(c);
    memcpy(c, p, n);
    c[n] = '\0';
    return c;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool ends_item(char c) { return !c || c == ',' || c == '[' || c == ']' || c == '\r' || c == '\n'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Holds the whole state of one decoding, including text still being worked on, so that fail can
// release it from any depth. There is no destructor: the normal path frees or hands over the same
// members at the end of decode_enhanced_text.
struct enhanced_reader {
    enhanced_reader(enhanced_builder &b, bool for_popup) : builder(b), popup(for_popup) {}
    enhanced_builder &builder;
    bool popup;
    grow_array<char *> names, helps;
    grow_array<void *> menus;       // one per open level
    grow_array<size_t> path_ends;   // the path's length before each level's label
    grow_text path, label;
    char *pending_help = nullptr;
    bool checked = false, radio = false, grey = false;
    int32_t item_height = 0;

    char *resource = nullptr;

    [[noreturn]] void fail(const char *message)
    {
        for (size_t i = 0; i < names.count; ++i)
            free(names.items[i]);
        for (size_t i = 0; i < helps.count; ++i)
            free(helps.items[i]);
        free(names.items);
        free(helps.items);
        free(menus.items);
        free(path_ends.items);
        free(path.text);
        free(label.text);
        free(pending_help);
        free(resource);
        dialog_fatal("%s", message);
    }
    [[noreturn]] void fail_formatted(const char *format, ...)
    {
        // The message is completed in a local buffer first, because an argument such as the
        // picture name may point into memory that fail frees.
        char message[kDeferredErrorSize];
        __builtin_va_list arguments;
        __builtin_va_start(arguments, format);
        dialog_format(message, sizeof message, format, arguments);
        __builtin_va_end(arguments);
        fail(message);
    }

    // The bracketed text at *p ("[" ... "]"), copied; *p moves past it.
    char *bracketed(const char **p, const char *missing_open)
    {
        if (**p != '[')
            fail(missing_open);
        // The first "]" closes the text, so a resource name cannot contain one.
        const char *close = strchr(*p + 1, ']');
        if (!close)
            fail("Brackets not paired in enhanced menu definition");
        char *text = copy_of(*p + 1, static_cast<size_t>(close - *p - 1));
        *p = close + 1;
        return text;
    }

    void *picture(const char *name, bool small)
    {
        int32_t width = 0, height = 0;
        void *picture = builder.load_picture(name, width, height);
        if (!picture)
            fail_formatted("Unable to load specified menu resource %s, in continuation %d", name,
                           builder.continuation());
        // The limit applies only to a picture beside text: 18 by 18 passes, 19 in either direction
        // fails. A picture standing alone may be larger and raises item_height accordingly.
        if (small && (width > 18 || height > 18))
            fail_formatted("Maximum pixel size for the menu item resource '%s', should not exceed 18 in both x and "
                           "y directions",
                           name);
        if (height > item_height)
            item_height = height;
        return picture;
    }

    // One item at p; returns the text after it.
    const char *item(const char *p)
    {
        enhanced_item e{};
        e.form = enhanced_item::kText;
        label.cut(0);
        if (p[0] == '-' && lower(p[1]) == 's' && lower(p[2]) == 'e') {
            e.form = enhanced_item::kSeparator;
            p += 3;
            while (!ends_item(*p))
                ++p;
        } else if (p[0] == '-' && lower(p[1]) == 'b' && (lower(p[2]) == 'm' || lower(p[2]) == 's')) {
            const bool with_text = lower(p[2]) == 's';
            p += 3;
            resource = bracketed(&p, with_text ? "Missing '[' after -bs in enhanced menu definition"
                                               : "Missing '[' after -bm in enhanced menu definition");
            e.form = with_text ? enhanced_item::kPictureText : enhanced_item::kPicture;
            // A picture alone takes its resource name as label, and so as its part of the path.
            // Text after the "]" is skipped up to the end of the item.
            if (!with_text) {
                label.append(resource, strlen(resource));
                while (!ends_item(*p))
                    ++p;
            }
        }
        if (e.form == enhanced_item::kText || e.form == enhanced_item::kPictureText) {
            const char *start = p;
            // A line break ends an item just as a comma does, so items on separate lines need no
            // comma between them.
            while (!ends_item(*p))
                ++p;
            const char *end = p;
            while (end > start && (end[-1] == ' ' || end[-1] == '\t'))
                --end;
            label.append(start, static_cast<size_t>(end - start));
        }
        if (resource) {
            // resource is a member rather than a local so that fail can free it if loading stops
            // the call. It is cleared afterwards, or the next text item would seem to have a
            // picture.
            e.picture = picture(resource, e.form == enhanced_item::kPictureText);
            free(resource);
            resource = nullptr;
        }
        if (names.count >= static_cast<size_t>(kMostEnhancedItems))
            fail("Too many items in enhanced menu definition");
        // Separators are numbered too, and names and helps each gain one entry per item, so number
        // - 1 indexes both. A popup's first item gets 2000 + 1 = 2001.
        const int32_t number = static_cast<int32_t>(names.count) + 1;
        e.id = popup ? kEnhancedPopupBase + number : number;
        // A radio item counts as checked even without -ch.
        e.checked = checked || radio;
        e.radio = radio;
        e.grey = grey;
        // The text is borrowed from label, which the next item overwrites; a builder that keeps it
        // needs its own copy.
        e.text = label.text ? label.text : "";
        // Inside "File", before is 4 and the path becomes "File~Open", which is copied as the
        // name. The old length is what restores the path later.
        const size_t before = path.length;
        if (path.length)
            path.append("~", 1);
        path.append(e.text, strlen(e.text));
        names.push(copy_of(path.text, path.length));
        helps.push(pending_help);
        pending_help = nullptr;
        checked = radio = grey = false;
        void *menu = menus.items[menus.count - 1];
        const char *q = p;
        // Looks ahead over blanks and line breaks, so the "[" of a sub-menu may stand on the next
        // line.
        while (is_space(*q))
            ++q;
        if (*q == '[' && e.form != enhanced_item::kSeparator) {
            e.submenu = builder.create_menu(true, false);
            if (!e.submenu)
                fail(kResourcesExhausted);
            // The item joins its parent before its sub-menu has any items. The path is left uncut
            // so that the children's names begin with it, and the matching "]" shortens it.
            builder.append(menu, e);
            menus.push(e.submenu);
            path_ends.push(before);
            return q + 1;
        }
        path.cut(before);
        builder.append(menu, e);
        return p;
    }
};

}  // namespace

enhanced_menu decode_enhanced_text(enhanced_builder &builder, const char *definition, bool popup, void *into)
{
    enhanced_reader r(builder, popup);
    const char *p = definition ? definition : "";
    if (*p != '[')
        r.fail("Syntax error in enhanced menu");
    void *top = into ? into : builder.create_menu(popup, true);
    if (!top)
        r.fail(kResourcesExhausted);
    r.menus.push(top);
    ++p;
    bool after_item = false;  // a "," may follow
    for (;;) {
        const char c = *p;
        if (is_space(c)) {
            ++p;
        } else if (!c) {
            r.fail("Brackets not paired in enhanced menu definition");
        } else if (c == ',') {
            // Rejects a comma at the start of a menu and two in a row. A comma just before "]" is
            // accepted.
            if (!after_item)
                r.fail("Comma found where not expected in enhanced menu definition");
            after_item = false;
            ++p;
        } else if (c == ']') {
            ++p;
            // The outermost menu stays on the stack, because the empty-definition case below still
            // appends to it.
            if (r.menus.count == 1)
                break;
            --r.menus.count;
            // path_ends has no entry for the outermost menu, so it is always one shorter than
            // menus and both are popped together.
            r.path.cut(r.path_ends.items[--r.path_ends.count]);
            after_item = true;
        } else if (c == '[') {
            // A valid sub-menu bracket is consumed in item, so one met here has no item to belong
            // to, for instance after a separator.
            r.fail("Syntax error in enhanced menu");
        } else if (c == '-' && p[1] && p[2] &&
                   !(lower(p[1]) == 's' && lower(p[2]) == 'e') &&
                   !(lower(p[1]) == 'b' && (lower(p[2]) == 'm' || lower(p[2]) == 's'))) {
            // Options only set state for the next item, which clears it. The separator and picture
            // codes are kept out of this branch because they are items themselves.
            const char a = lower(p[1]), b = lower(p[2]);
            p += 3;
            if (a == 'c' && b == 'h') {
                r.checked = true;
            } else if (a == 'r' && b == 'c') {
                r.radio = true;
            } else if (a == 'g' && b == 'r') {
                r.grey = true;
            } else if (a == 'h' && b == 'e') {
                if (*p != '[')
                    r.fail("-he must be folowed by '[' in enhanced menu definition");
                const char *close = strchr(p + 1, ']');
                if (!close)
                    r.fail("Closing ']' missing on -he in enhanced menu definition");
                // A second -he before the same item replaces the first.
                free(r.pending_help);
                r.pending_help = copy_of(p + 1, static_cast<size_t>(close - p - 1));
                p = close + 1;
            } else {
                r.fail("Unrecognised option in enhanced menu definition");
            }
        } else if (c == '-' && (!p[1] || !p[2])) {
            r.fail("Unrecognised option in enhanced menu definition");
        } else {
            p = r.item(p);
            after_item = true;
        }
    }
    while (is_space(*p))
        ++p;
    if (*p)
        r.fail("Enhanced menu definition does not end correctly");
    // The result therefore has at least one item, and options given in an otherwise empty menu
    // apply to it.
    if (!r.names.count)  // read as "[.]"
        r.item(".");
    free(r.menus.items);
    free(r.path_ends.items);
    free(r.path.text);
    free(r.label.text);
    // Help text given after the last item was never attached to one, so it is still owned here.
    free(r.pending_help);
    enhanced_menu made{};
    made.menu = top;
    made.count = static_cast<int32_t>(r.names.count);
    // Ownership of both arrays and their strings passes to the caller.
    made.names = r.names.items;
    made.helps = r.helps.items;
    made.item_height = r.item_height;
    return made;
}

void free_enhanced_texts(enhanced_menu &menu)
{
    for (int32_t i = 0; i < menu.count; ++i) {
        // Strings go before the arrays that hold them. Help entries may be null, which free
        // accepts.
        free(menu.names[i]);
        free(menu.helps[i]);
    }
    free(menu.names);
    free(menu.helps);
    // With the pointers and count cleared, a repeated call has nothing left to free.
    menu.names = menu.helps = nullptr;
    menu.count = 0;
}
