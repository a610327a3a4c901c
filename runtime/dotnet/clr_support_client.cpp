// The client of the managed compiler-support server: the server is made
// through the .NET runtime's ClrCreateManagedInstance and called through
// OLE automation (IDispatch), its nine methods looked up by name once.
#include "runtime/core/runtime.h"
#include "runtime/linking/dynamic_link.h"
#include "gui/dialog/dialog.h"
#include "libc/libc.h"
#include "include/brox/dotnet.h"

namespace {

// Each CS_ call describes its arguments in small records and hands them to call_server, which
// finds the method's dispatch id, turns the records into VARIANTs and invokes the server.
// CS_InitialiseCLRSupport has to succeed first: until it sets the shared server pointer, the other
// calls return 0. CS_GetVersion and CS_AddLibrary pass on the server's integer answer. The
// remaining calls return 1 or 0 for whether the invocation succeeded, and any further results
// arrive in cells the caller passed by reference.
constexpr wchar_t kServerType[] =
    L"BrennoxCompilerSupport.CompilerServer, krx95lib, Version=1.1.0.0, Culture=neutral, "
    L"PublicKeyToken=5f3c1a9e8b2d4c70";

// IDispatch reserves the interface argument of GetIDsOfNames and Invoke and requires this null
// identifier there.
constexpr GUID kNullInterface = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// These values index methods[], so both lists must keep the same order.
enum method_index {
    kGetVersion,
    kAddLibrary,
    kGetMethod,
    kValidateType,
    kValidateTypeConversion,
    kGetConstructors,
    kGetMember,
    kGetStaticMember,
    kGetEnum,
};

struct server_method {
    const wchar_t *name;
    DISPID id;   // 0 until looked up
};

server_method methods[] = {
    {L"GetVersion", 0},      {L"AddLibrary", 0},      {L"GetMethod", 0},
    {L"ValidateType", 0},    {L"ValidateTypeConversion", 0}, {L"GetConstructors", 0},
    {L"GetMember", 0},       {L"GetStaticMember", 0}, {L"GetEnum", 0},
};

IDispatch *server;

// One argument of a call, in the caller's order.
struct argument {
    // Tells which one of the fields below counts; the helper functions leave the others 0 or null.
    enum { value, reference, text } kind;
    int32_t number;
    int32_t *cell;
    BSTR string;
};

argument by_value(int32_t n) { return {argument::value, n, nullptr, nullptr}; }
argument by_reference(int32_t *cell) { return {argument::reference, 0, cell, nullptr}; }
argument as_text(BSTR string) { return {argument::text, 0, nullptr, string}; }

bool look_up(server_method &method)
{
    // 0 serves as the mark for "not looked up", so a method whose real id were 0 would simply be
    // asked for again at each call.
    if (method.id != 0)
        return true;
    auto *name = const_cast<LPOLESTR>(method.name);
    return SUCCEEDED(server->GetIDsOfNames(kNullInterface, &name, 1, GetUserDefaultLCID(), &method.id));
}

// Invokes the method with the arguments (at most four); true when the call
// succeeded. Automation takes the arguments last first.
bool call_server(method_index index, const argument *arguments, unsigned count, int32_t *result = nullptr)
{
    if (!server || !look_up(methods[index]))
        return false;
    VARIANT list[4];
    for (unsigned i = 0; i < count; ++i) {
        const argument &a = arguments[i];
        // With three arguments, the caller's first goes to list[2] and its third to list[0].
        VARIANT &v = list[count - 1 - i];
        v = VARIANT{};
        switch (a.kind) {
        case argument::value:
            v.vt = VT_I4;
            v.lVal = a.number;
            break;
        case argument::reference:
            v.vt = VT_I4 | VT_BYREF;
            // The server writes straight into the caller's cell, which must stay valid until
            // Invoke returns.
            v.plVal = reinterpret_cast<LONG *>(a.cell);
            break;
        case argument::text:
            v.vt = VT_BSTR;
            // The string is only lent for the call; whoever allocated it still frees it.
            v.bstrVal = a.string;
            break;
        }
    }
    // No argument is named, so position alone matches them to the method's parameters.
    DISPPARAMS parameters = {count ? list : nullptr, nullptr, count, 0};
    VARIANT answer;
    dynlink::VariantInit(&answer);
    HRESULT status = server->Invoke(methods[index].id, kNullInterface, GetUserDefaultLCID(), DISPATCH_METHOD,
                                    &parameters, &answer, nullptr, nullptr);
    if (FAILED(status))
        return false;
    // The caller's result is written only after a successful call, so it may be read only when
    // this returns true.
    if (result)
        *result = answer.lVal;
    return true;
}

int outcome(bool succeeded) { return succeeded ? 1 : 0; }

}  // namespace

extern "C" {

int CS_InitialiseCLRSupport()
{
    if (server)
        return 1;   // the connection is made once
    void *entry;
    // Only the presence of the function is tested here; the address is not used, and the call
    // below goes through dynlink.
    if (!get_proc_address("ClrCreateManagedInstance", "MSCOREE", &entry))
        return 0;
    IUnknown *object = nullptr;
    if (FAILED(dynlink::ClrCreateManagedInstance(kServerType, kIUnknown, reinterpret_cast<void **>(&object))) ||
        !object)
        return 0;
    IDispatch *dispatch = nullptr;
    HRESULT status = object->QueryInterface(kIDispatch, reinterpret_cast<void **>(&dispatch));
    object->Release();   // the IDispatch pointer holds its own reference
    if (FAILED(status) || !dispatch)
        return 0;
    // Set last, so an attempt that failed earlier leaves the pointer null and a later call can try
    // again.
    server = dispatch;
    return 1;
}

int CS_GetVersion()
{
    int32_t version;
    // version has no value unless the call succeeded, hence the test; 0 stands for failure.
    return call_server(kGetVersion, nullptr, 0, &version) ? version : 0;
}

int CS_AddLibrary(const char *name)
{
    // unicode returns one shared buffer that its next call overwrites, and null when it cannot
    // allocate. SysAllocString below makes a separate copy with the length prefix automation
    // expects.
    const wchar_t *wide = name ? unicode(name) : nullptr;
    if (!server || !wide)
        return 0;
    BSTR string = dynlink::SysAllocString(wide);
    if (!string)
        return 0;
    argument arguments[] = {as_text(string)};
    int32_t answer;
    bool succeeded = call_server(kAddLibrary, arguments, 1, &answer);
    dynlink::SysFreeString(string);   // after a failed call as well
    return succeeded ? answer : 0;
}

int CS_GetMethod(int a, int b, int c)
{
    argument arguments[] = {by_value(a), by_value(b), by_value(c)};
    // The server's own return value is not fetched: 1 says only that the invocation succeeded.
    return outcome(call_server(kGetMethod, arguments, 3));
}

int CS_ValidateType(int a, int32_t *b, int32_t *c)
{
    // The second and third arguments are cells the server can fill, so they are passed by
    // reference.
    argument arguments[] = {by_value(a), by_reference(b), by_reference(c)};
    return outcome(call_server(kValidateType, arguments, 3));
}

int CS_ValidateTypeConversion(int a, int b, int32_t *c)
{
    argument arguments[] = {by_value(a), by_value(b), by_reference(c)};
    return outcome(call_server(kValidateTypeConversion, arguments, 3));
}

int CS_GetConstructors(int a, int b, int32_t *c)
{
    argument arguments[] = {by_value(a), by_value(b), by_reference(c)};
    return outcome(call_server(kGetConstructors, arguments, 3));
}

int CS_GetMember(int a, int b, int c, int32_t *d)
{
    // Four arguments are the most that call_server's list can hold; a longer call needs that array
    // enlarged first.
    argument arguments[] = {by_value(a), by_value(b), by_value(c), by_reference(d)};
    return outcome(call_server(kGetMember, arguments, 4));
}

int CS_GetStaticMember(int a, int b, int c, int32_t *d)
{
    argument arguments[] = {by_value(a), by_value(b), by_value(c), by_reference(d)};
    return outcome(call_server(kGetStaticMember, arguments, 4));
}

int CS_GetEnum(int a, int32_t *b, int32_t *c)
{
    argument arguments[] = {by_value(a), by_reference(b), by_reference(c)};
    return outcome(call_server(kGetEnum, arguments, 3));
}

}  // extern "C"
