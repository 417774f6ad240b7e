#pragma once

#include <windows.h>

#include <oleacc.h>
#include <servprov.h>
#include <wrl/client.h>

#include <string>

// The headers name IAccIdentity's IID but give the interface no __uuidof.
__CRT_UUID_DECL(IAccIdentity, 0x7852b78d, 0x1cfd, 0x41c1, 0xa6, 0x15, 0x9c, 0x0c, 0x85, 0x96, 0x0b,
                0x5f)

// What a screen reader learns of a control whose system object says too little: the object the
// system makes for any window's client area, with a description of the control's own (for a
// picture box, the picture in words; for a button, what it does). A picture box is also a
// picture (a graphic) named by its window text, "Ребус N". Everything else (place, state,
// parent, focus, navigation) is the system's own answer. The object offers every other interface
// the system's object offers too, answered by the system's: the children's enumeration
// (IEnumVARIANT), its services (IServiceProvider) and its identity (IAccIdentity), by which UI
// Automation's proxies recognise a standard control and read an edit field as one.
//
// The control makes one on the first WM_GETOBJECT that asks for its client area, so a program
// that no screen reader looks at never loads the accessibility libraries. When the control goes,
// it disconnects the object: a screen reader still holding it then gets an error from every call
// instead of reaching a window that is no more.
class ControlAccessible final : public IAccessible,
                                public IOleWindow,
                                public IEnumVARIANT,
                                public IServiceProvider,
                                public IAccIdentity {
public:
    enum class Kind { Picture, Standard };
    // The object for `control`, with one reference for the caller; nullptr when the system's
    // accessibility libraries cannot be had. The description is read at every call, so the
    // control may change it.
    static ControlAccessible* create(HWND control, Kind kind, const std::wstring* description);
    // The answer to WM_GETOBJECT: a reference to the object for the screen reader that asked.
    LRESULT answer(WPARAM wParam);
    // The control is being destroyed: drop the system's object and every reference held from
    // outside the program.
    void disconnect();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch: screen readers call IAccessible directly; there is no type information.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

    // IAccessible: the description is the control's own, and a picture's name and role; the
    // rest is the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

    // IOleWindow: which window this is, for WindowFromAccessibleObject.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override;

    // IEnumVARIANT, IServiceProvider and IAccIdentity: the system's object's, where it has them.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override;
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE GetIdentityString(DWORD child, BYTE** identity,
                                                DWORD* length) override;

private:
    ControlAccessible(HWND control, Kind kind, const std::wstring* description,
                      Microsoft::WRL::ComPtr<IAccessible> standard);
    ~ControlAccessible() = default;
    // The system's answer, while the control is there.
    template <class Method, class... Arguments>
    HRESULT forward(Method method, Arguments... arguments) const {
        return standard ? (standard.Get()->*method)(arguments...) : RPC_E_DISCONNECTED;
    }
    // The same for another interface of the system's object, which it may lack.
    template <class Interface, class Method, class... Arguments>
    HRESULT forwardTo(const Microsoft::WRL::ComPtr<Interface>& to, Method method,
                      Arguments... arguments) const {
        if (!standard) {
            return RPC_E_DISCONNECTED;
        }
        return to ? (to.Get()->*method)(arguments...) : E_NOINTERFACE;
    }

    ULONG references = 1;
    HWND control;
    Kind kind;
    // Owned by the control, which outlives every call (it disconnects the object when it goes).
    const std::wstring* description;
    // The system's object for the control's client area; empty once disconnected.
    Microsoft::WRL::ComPtr<IAccessible> standard;
    // Its other interfaces, empty where it has none (and once disconnected).
    Microsoft::WRL::ComPtr<IEnumVARIANT> enumerator;
    Microsoft::WRL::ComPtr<IServiceProvider> services;
    Microsoft::WRL::ComPtr<IAccIdentity> identity;
};

// Gives a standard control (a button, the answer field) a description for screen readers, or a
// new one: its WM_GETOBJECT is answered with a ControlAccessible over the system's object. The
// description lives as long as the control. A screen reader is told when the description of a
// visible control changes (EVENT_OBJECT_DESCRIPTIONCHANGE): it reads it again only then.
void describeControl(HWND control, std::wstring description);
