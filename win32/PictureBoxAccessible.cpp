/*
 * Answers screen readers for one window: a few answers are made here, the others come from the
 * system's standard accessible object, which is created with this one and kept beside it. A
 * request enters through answer, which hands out a reference; the calls that follow either use the
 * window handle or go through forward to the standard object. That pointer doubles as the
 * connection flag: disconnect empties it, and IAccessible calls then return RPC_E_DISCONNECTED.
 * The object counts its own references and deletes itself at zero, so it must live on the heap.
 */
#include "PictureBoxAccessible.h"

#include "Accessibility.h"
#include "Text.h"

#include <string>
#include <utility>

namespace {

// The type is checked first because lVal means something only for VT_I4; a VT_EMPTY child does not
// count as the box and goes on to the system's object.
bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

} // namespace

PictureBoxAccessible* PictureBoxAccessible::create(HWND box) {
    // Later methods use accessibilityFunctions() without a null check; they may, because no object
    // exists unless this call succeeded.
    const AccessibilityFunctions* functions = accessibilityFunctions();
    if (!functions) {
        return nullptr;
    }
    Microsoft::WRL::ComPtr<IAccessible> standard;
    if (FAILED(functions->createStdAccessibleObject(box, OBJID_CLIENT, __uuidof(IAccessible),
                                                    &standard)) ||
        !standard) {
        return nullptr;
    }
    // The count starts at 1, which is the caller's reference, so the caller adopts the pointer
    // without another AddRef and owes one Release.
    return new PictureBoxAccessible(box, std::move(standard));
}

PictureBoxAccessible::PictureBoxAccessible(HWND box, Microsoft::WRL::ComPtr<IAccessible> standard)
    : box(box), standard(std::move(standard)) {}

LRESULT PictureBoxAccessible::answer(WPARAM wParam) {
    // After disconnect the answer is 0, so no new reference is handed out for a window that is
    // going.
    if (!standard) {
        return 0;
    }
    return accessibilityFunctions()->lresultFromObject(__uuidof(IAccessible), wParam,
                                                       static_cast<IAccessible*>(this));
}

void PictureBoxAccessible::disconnect() {
    if (!standard) {
        return;
    }
    // Emptied before the outside references are cut, so a call arriving meanwhile already gets the
    // error, and a second disconnect returns early. The caller must keep its own reference
    // throughout, as the cut may release the others.
    standard.Reset();
    // Screen readers' references go now, not whenever they let go.
    accessibilityFunctions()->coDisconnectObject(static_cast<IAccessible*>(this), 0);
}

HRESULT PictureBoxAccessible::QueryInterface(REFIID iid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    // IUnknown has to go through one fixed base: both bases derive from it, and COM compares
    // IUnknown pointers to tell whether two interfaces belong to one object.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible*>(this);
    } else if (iid == __uuidof(IOleWindow)) {
        *object = static_cast<IOleWindow*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG PictureBoxAccessible::AddRef() { return ++references; }

ULONG PictureBoxAccessible::Release() {
    // The count is copied because the member is gone after delete; going from 1 to 0 deletes the
    // object and still returns 0.
    const ULONG left = --references;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT PictureBoxAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT PictureBoxAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT PictureBoxAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT PictureBoxAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) {
    return E_NOTIMPL;
}

HRESULT PictureBoxAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!standard) {
        return RPC_E_DISCONNECTED;
    }
    if (!isSelf(child)) {
        return standard->get_accName(child, name);
    }
    if (!name) {
        return E_POINTER;
    }
    // The window text, as the form gives it: "Ребус N".
    *name = accessibilityFunctions()->sysAllocString(windowText(box).c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT PictureBoxAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!standard) {
        return RPC_E_DISCONNECTED;
    }
    if (!isSelf(child)) {
        return standard->get_accRole(child, role);
    }
    if (!role) {
        return E_POINTER;
    }
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_GRAPHIC;
    return S_OK;
}

// From here on, forward calls the method on the system's object, not on this one, so there is no
// recursion. Once disconnected, it leaves the output arguments untouched.
HRESULT PictureBoxAccessible::get_accParent(IDispatch** parent) {
    return forward(&IAccessible::get_accParent, parent);
}
HRESULT PictureBoxAccessible::get_accChildCount(LONG* count) {
    return forward(&IAccessible::get_accChildCount, count);
}
HRESULT PictureBoxAccessible::get_accChild(VARIANT child, IDispatch** object) {
    return forward(&IAccessible::get_accChild, child, object);
}
HRESULT PictureBoxAccessible::get_accValue(VARIANT child, BSTR* value) {
    return forward(&IAccessible::get_accValue, child, value);
}
HRESULT PictureBoxAccessible::get_accDescription(VARIANT child, BSTR* description) {
    return forward(&IAccessible::get_accDescription, child, description);
}
HRESULT PictureBoxAccessible::get_accState(VARIANT child, VARIANT* state) {
    return forward(&IAccessible::get_accState, child, state);
}
HRESULT PictureBoxAccessible::get_accHelp(VARIANT child, BSTR* help) {
    return forward(&IAccessible::get_accHelp, child, help);
}
HRESULT PictureBoxAccessible::get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) {
    return forward(&IAccessible::get_accHelpTopic, helpFile, child, topic);
}
HRESULT PictureBoxAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return forward(&IAccessible::get_accKeyboardShortcut, child, shortcut);
}
HRESULT PictureBoxAccessible::get_accFocus(VARIANT* child) {
    return forward(&IAccessible::get_accFocus, child);
}
HRESULT PictureBoxAccessible::get_accSelection(VARIANT* children) {
    return forward(&IAccessible::get_accSelection, children);
}
HRESULT PictureBoxAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    return forward(&IAccessible::get_accDefaultAction, child, action);
}
HRESULT PictureBoxAccessible::accSelect(LONG flags, VARIANT child) {
    return forward(&IAccessible::accSelect, flags, child);
}
HRESULT PictureBoxAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) {
    return forward(&IAccessible::accLocation, left, top, width, height, child);
}
HRESULT PictureBoxAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    return forward(&IAccessible::accNavigate, direction, start, end);
}
HRESULT PictureBoxAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
    return forward(&IAccessible::accHitTest, x, y, child);
}
HRESULT PictureBoxAccessible::accDoDefaultAction(VARIANT child) {
    return forward(&IAccessible::accDoDefaultAction, child);
}
HRESULT PictureBoxAccessible::put_accName(VARIANT child, BSTR name) {
    return forward(&IAccessible::put_accName, child, name);
}
HRESULT PictureBoxAccessible::put_accValue(VARIANT child, BSTR value) {
    return forward(&IAccessible::put_accValue, child, value);
}

HRESULT PictureBoxAccessible::GetWindow(HWND* window) {
    if (!window) {
        return E_POINTER;
    }
    // The handle is withheld after disconnect, since Windows may reuse the value for another
    // window.
    if (!standard) {
        *window = nullptr;
        return RPC_E_DISCONNECTED;
    }
    *window = box;
    return S_OK;
}

HRESULT PictureBoxAccessible::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
