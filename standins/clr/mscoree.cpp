// A stand-in for the .NET runtime's mscoree.dll and the managed
// compiler-support server it makes: ClrCreateManagedInstance gives the
// server's object, whose IDispatch answers the nine methods by name. What
// each method answers is this stand-in's own (README.md), chosen so that a
// caller can tell its arguments arrived in order, by value or by reference.
#include <windows.h>
#include <oaidl.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Hands out a single static IDispatch object to a caller that asks for exactly this type name, and
// answers late-bound calls on it. GetIDsOfNames turns a method name into an id, and Invoke takes
// that id, checks the arguments against the method's row in the table and unpacks them into the
// caller's order. The answer is then computed from them and returned as a status, through the
// result VARIANT or through the caller's by-reference cells. Library names added along the way
// stay listed between calls.
constexpr wchar_t kServerType[] =
    L"BrennoxCompilerSupport.CompilerServer, krx95lib, Version=1.1.0.0, Culture=neutral, "
    L"PublicKeyToken=5f3c1a9e8b2d4c70";
constexpr HRESULT kTypeLoadFailed = static_cast<HRESULT>(0x80131522);
constexpr GUID kNullInterface = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr int kVersion = 110;

// How the stand-in misbehaves, from CLR_STANDIN: "refuse" (no object is
// made), "no_dispatch" (the object has no IDispatch).
bool standin_mode(const char *mode)
{
    // An unset variable matches no mode, so the object then behaves normally.
    const char *value = std::getenv("CLR_STANDIN");
    return value && std::strcmp(value, mode) == 0;
}

// These values are the dispatch ids, and id - 1 is the row in the methods table. Both must keep
// the same order, and the bound of 9 in GetIDsOfNames and Invoke must follow any addition.
enum method { kGetVersion = 1, kAddLibrary, kGetMethod, kValidateType, kValidateTypeConversion,
              kGetConstructors, kGetMember, kGetStaticMember, kGetEnum };

struct method_row {
    const wchar_t *name;
    const char *arguments;   // v by value, r by reference, s a string
};

const method_row methods[] = {
    {L"GetVersion", ""},           {L"AddLibrary", "s"},         {L"GetMethod", "vvv"},
    {L"ValidateType", "vrr"},      {L"ValidateTypeConversion", "vvr"}, {L"GetConstructors", "vvr"},
    {L"GetMember", "vvvr"},        {L"GetStaticMember", "vvvr"}, {L"GetEnum", "vrr"},
};

wchar_t libraries[16][64];
int library_count;

// Numbers start at 1, and a name already listed keeps its own: adding A, B, A gives 1, 2, 1. The
// comparison is case-sensitive. The result is -1 when a new name finds all 16 rows taken or has no
// room for its terminator.
int add_library(const wchar_t *name)
{
    for (int i = 0; i < library_count; ++i)
        if (std::wcscmp(libraries[i], name) == 0)
            return i + 1;
    if (library_count == 16 || std::wcslen(name) >= 64)
        return -1;
    std::wcscpy(libraries[library_count], name);
    return ++library_count;
}

class server final : public IDispatch {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (id == kIUnknown || (id == kIDispatch && !standin_mode("no_dispatch"))) {
            *object = static_cast<IDispatch *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }   // one static object
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        if (id != kNullInterface)
            return DISP_E_UNKNOWNINTERFACE;
        // An unknown name does not end the loop: the other names still get their ids.
        HRESULT status = S_OK;
        for (UINT n = 0; n < count; ++n) {
            ids[n] = DISPID_UNKNOWN;
            for (int m = 0; m < 9; ++m)
                if (_wcsicmp(names[n], methods[m].name) == 0)
                    ids[n] = m + 1;
            if (ids[n] == DISPID_UNKNOWN)
                status = DISP_E_UNKNOWNNAME;
        }
        return status;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID interface_id, LCID, WORD flags, DISPPARAMS *parameters,
                                     VARIANT *result, EXCEPINFO *, UINT *) override
    {
        if (id < 1 || id > 9)
            return DISP_E_MEMBERNOTFOUND;
        // The flags must be DISPATCH_METHOD alone; combined with DISPATCH_PROPERTYGET the call is
        // refused.
        if (interface_id != kNullInterface || flags != DISPATCH_METHOD)
            return E_INVALIDARG;
        const char *kinds = methods[id - 1].arguments;
        const UINT count = static_cast<UINT>(std::strlen(kinds));
        if (parameters->cNamedArgs != 0 || parameters->cArgs != count)
            return DISP_E_BADPARAMCOUNT;
        // Argument k of the caller is the k-th from the end of the list.
        LONG value[4] = {};
        // Four entries fit the longest signature, vvvr. Unfilled ones stay zero, so answer can
        // read value[0] to value[2] for every method.
        LONG *cell[4] = {};
        const wchar_t *text = nullptr;
        for (UINT k = 0; k < count; ++k) {
            // With three arguments, k = 0 reads rgvarg[2].
            const VARIANT &v = parameters->rgvarg[count - 1 - k];
            // The variant type must match exactly; nothing is coerced, so a VT_I2 is a mismatch.
            VARTYPE wanted = kinds[k] == 'v' ? VT_I4 : kinds[k] == 'r' ? (VT_I4 | VT_BYREF) : VT_BSTR;
            if (v.vt != wanted)
                return DISP_E_TYPEMISMATCH;
            if (kinds[k] == 'v')
                value[k] = v.lVal;
            else if (kinds[k] == 'r')
                cell[k] = v.plVal;
            else
                text = v.bstrVal;
        }
        return answer(static_cast<method>(id), value, cell, text, result);
    }

private:
    static HRESULT answer(method m, const LONG *value, LONG *const *cell, const wchar_t *text, VARIANT *result)
    {
        // Indexed by argument position, not by kind: for vrr, b and c are 0 and the cells are 1
        // and 2.
        const LONG a = value[0], b = value[1], c = value[2];
        switch (m) {
        case kGetVersion:
            return give(result, kVersion);
        case kAddLibrary: {
            int number = text && *text ? add_library(text) : -1;
            return number < 0 ? DISP_E_EXCEPTION : give(result, number);
        }
        case kGetMethod:
            return a < b && b < c ? S_OK : DISP_E_EXCEPTION;
        default:
            break;
        }
        // Refused before any cell is written.
        if (a < 0)
            return DISP_E_EXCEPTION;
        switch (m) {
        case kValidateType:
            *cell[1] = a + 1;
            *cell[2] = a + 2;
            break;
        // For a = 3 and b = 7 this gives 307, and GetConstructors gives -307; swapped arguments
        // would show as 703.
        case kValidateTypeConversion:
            *cell[2] = 100 * a + b;
            break;
        case kGetConstructors:
            *cell[2] = -(100 * a + b);
            break;
        // Arguments 1, 2, 3 give 10203; the static variant differs only in sign.
        case kGetMember:
            *cell[3] = 10000 * a + 100 * b + c;
            break;
        case kGetStaticMember:
            *cell[3] = -(10000 * a + 100 * b + c);
            break;
        case kGetEnum:
            *cell[1] = 2 * a;
            *cell[2] = 3 * a;
            break;
        default:
            break;
        }
        return S_OK;
    }

    static HRESULT give(VARIANT *result, LONG value)
    {
        // A caller may pass no result; the call still succeeds.
        if (result) {
            result->vt = VT_I4;
            result->lVal = value;
        }
        return S_OK;
    }

    // Starts at 1, so balanced AddRef and Release calls never bring it to zero.
    ULONG references_ = 1;
};

server the_server;

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI ClrCreateManagedInstance(LPCWSTR type, REFIID id, void **object)
{
    *object = nullptr;
    if (standin_mode("refuse") || std::wcscmp(type, kServerType) != 0)
        return kTypeLoadFailed;
    return the_server.QueryInterface(id, object);
}
