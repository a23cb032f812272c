#pragma once

// Component object model of the program: interfaces identified by GUIDs, reference counting,
// class factories, late-bound dispatch and automation strings. A component library is a shared
// library that exports the four entry points declared at the end of this file; the main program
// creates its objects by class id through the registry (see runtime.h) and never links it.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace com {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);

constexpr bool succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool failed(HRESULT hr) { return hr < 0; }

// A failure of the system (a full disk, a folder that takes no new file) carried by its error number
// (errno), so that a component library's entry point can tell its caller why the registry was not
// written.
inline constexpr std::uint32_t kFacilitySystemError = 0x81FF0000u;
constexpr HRESULT hresultFromErrno(int error)
{
    return static_cast<HRESULT>(kFacilitySystemError | (static_cast<std::uint32_t>(error) & 0xFFFFu));
}
// The error number that hr carries; 0 when it carries none.
constexpr int errnoOf(HRESULT hr)
{
    const auto bits = static_cast<std::uint32_t>(hr);
    return (bits & 0xFFFF0000u) == kFacilitySystemError ? static_cast<int>(bits & 0xFFFFu) : 0;
}

struct GUID
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 && std::memcmp(a.data4, b.data4, 8) == 0;
    }
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string guidToString(const GUID& guid);
// Accepts the form above with or without braces, any case; nullopt for anything else.
std::optional<GUID> guidFromString(std::string_view text);

// The fixed identifiers of the base interfaces.
inline constexpr GUID IID_IUnknown { 0x00000000, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
inline constexpr GUID IID_IClassFactory { 0x00000001, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
inline constexpr GUID IID_IDispatch { 0x00020400, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
inline constexpr GUID IID_ISupportErrorInfo { 0xDF0B3D60, 0x548F, 0x101B,
    { 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19 } };

// Automation string: UTF-16, length-prefixed, allocated by SysAllocString and freed by its
// receiver with SysFreeString. Inline so that every module of the process uses the same heap.
using BSTR = char16_t*;

inline BSTR SysAllocStringLen(const char16_t* text, std::uint32_t length)
{
    auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + (length + 1) * sizeof(char16_t)));
    if (!block)
        return nullptr;
    const std::uint32_t bytes = length * sizeof(char16_t);
    std::memcpy(block, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<char16_t*>(block + sizeof(std::uint32_t));
    if (text && length)
        std::memcpy(chars, text, bytes);
    chars[length] = u'\0';
    return chars;
}

inline BSTR SysAllocString(std::u16string_view text)
{
    return SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

inline std::uint32_t SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof(std::uint32_t), sizeof bytes);
    return bytes / sizeof(char16_t);
}

inline void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

class IUnknown
{
public:
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown
{
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

class ISupportErrorInfo : public IUnknown
{
public:
    virtual HRESULT InterfaceSupportsErrorInfo(const GUID& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// A late-bound value. Empty stands for a missing optional argument.
class Variant
{
public:
    using Value = std::variant<std::monostate, bool, std::int16_t, std::int32_t, double, std::u16string>;

    Variant() = default;
    Variant(bool v)
        : m_value(v)
    {
    }
    Variant(std::int16_t v)
        : m_value(v)
    {
    }
    Variant(std::int32_t v)
        : m_value(v)
    {
    }
    Variant(double v)
        : m_value(v)
    {
    }
    Variant(std::u16string v)
        : m_value(std::move(v))
    {
    }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    const Value& value() const { return m_value; }

    // Numeric coercion as automation does it: numbers convert (doubles round half to even),
    // booleans are -1/0, texts and empty values fail.
    std::optional<std::int32_t> toInt32() const;
    std::optional<double> toDouble() const;
    std::optional<std::u16string> toString() const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    Value m_value;
};

inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;

using DISPID = std::int32_t;

class IDispatch : public IUnknown
{
public:
    // The dispatch id of a member name (case-insensitive).
    virtual HRESULT GetIDsOfNames(std::u16string_view name, DISPID* dispId) = 0;
    // Calls a member late-bound. Arguments come in their declared order; an empty Variant or a
    // shorter list leaves optional arguments at their defaults. A property put takes its value
    // as the last argument. The member's result (or out value) is written to result.
    virtual HRESULT Invoke(DISPID dispId, std::uint16_t flags, const std::vector<Variant>& args, Variant* result) = 0;

protected:
    ~IDispatch() = default;
};

// Owning interface pointer: releases on destruction, adds a reference on copy.
template <class T> class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) { }
    ComPtr(const ComPtr& other)
        : m_ptr(other.m_ptr)
    {
        if (m_ptr)
            m_ptr->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept
        : m_ptr(other.m_ptr)
    {
        other.m_ptr = nullptr;
    }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Takes over a reference the caller already owns.
    static ComPtr attach(T* ptr)
    {
        ComPtr p;
        p.m_ptr = ptr;
        return p;
    }

    void reset()
    {
        if (m_ptr) {
            T* p = m_ptr;
            m_ptr = nullptr;
            p->Release();
        }
    }
    // Address for an out parameter; releases what was held.
    void** put()
    {
        reset();
        return reinterpret_cast<void**>(&m_ptr);
    }

    template <class U> HRESULT queryInterface(const GUID& iid, ComPtr<U>& out) const
    {
        if (!m_ptr)
            return E_POINTER;
        return m_ptr->QueryInterface(iid, out.put());
    }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    T* m_ptr = nullptr;
};

} // namespace com

// Entry points every component library exports with C linkage.
extern "C" {
using DllGetClassObjectFn = com::HRESULT (*)(const com::GUID* clsid, const com::GUID* iid, void** object);
using DllCanUnloadNowFn = com::HRESULT (*)();
using DllRegisterServerFn = com::HRESULT (*)();
using DllUnregisterServerFn = com::HRESULT (*)();
}
