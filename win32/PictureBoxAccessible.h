#pragma once

#include <windows.h>

#include <oleacc.h>
#include <wrl/client.h>

// What a screen reader learns of a picture box: the object the system makes for any window's
// client area, except that the box is a picture (a graphic) named by its window text, "Ребус N".
// Everything else (place, state, parent, focus, navigation) is the system's own answer.
//
// The box makes one on the first WM_GETOBJECT that asks for its client area, so a program that
// no screen reader looks at never loads the accessibility libraries. When the box goes, it
// disconnects the object: a screen reader still holding it then gets an error from every call
// instead of reaching a window that is no more.
class PictureBoxAccessible final : public IAccessible, public IOleWindow {
public:
    // The object for `box`, with one reference for the caller; nullptr when the system's
    // accessibility libraries cannot be had.
    static PictureBoxAccessible* create(HWND box);
    // The answer to WM_GETOBJECT: a reference to the object for the screen reader that asked.
    LRESULT answer(WPARAM wParam);
    // The box is being destroyed: drop the system's object and every reference held from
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

    // IAccessible: the name and the role are the box's own; the rest is the system's.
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

private:
    PictureBoxAccessible(HWND box, Microsoft::WRL::ComPtr<IAccessible> standard);
    ~PictureBoxAccessible() = default;
    // The system's answer, while the box is there.
    template <class Method, class... Arguments>
    HRESULT forward(Method method, Arguments... arguments) const {
        return standard ? (standard.Get()->*method)(arguments...) : RPC_E_DISCONNECTED;
    }

    ULONG references = 1;
    HWND box;
    // The system's object for the box's client area; empty once disconnected.
    Microsoft::WRL::ComPtr<IAccessible> standard;
};
