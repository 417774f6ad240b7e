/*
 * Answers accessibility calls about a window by wrapping the system's own object for its client
 * area and replacing a few of its answers. describeControl hangs a description on a control
 * through a window subclass; the subclass procedure makes the wrapper when the client area is
 * first asked for, and hands out references to it through answer. The system's object, held in
 * `standard`, doubles as the sign that the control is still there: once disconnect has emptied it,
 * calls that need the control fail instead of reaching it. Disconnecting must therefore come
 * before the description is freed, which the order of WM_DESTROY and WM_NCDESTROY provides.
 */
#include "ControlAccessible.h"

#include "Accessibility.h"
#include "Text.h"

#include <commctrl.h>

#include <string>
#include <utility>

namespace {

// The type is tested first, since lVal means something only for VT_I4. Any other child is a part
// of the control, and questions about it go to the system's object.
bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

} // namespace

ControlAccessible* ControlAccessible::create(HWND control, Kind kind,
                                             const std::wstring* description) {
    // An object exists only if this succeeded, and the result is kept for good, so the other
    // methods use accessibilityFunctions() without testing it for null.
    const AccessibilityFunctions* functions = accessibilityFunctions();
    if (!functions) {
        return nullptr;
    }
    Microsoft::WRL::ComPtr<IAccessible> standard;
    if (FAILED(functions->createStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                    &standard)) ||
        !standard) {
        return nullptr;
    }
    // The count starts at 1 and that reference is the caller's: take it with ComPtr::Attach, as
    // plain assignment would add a second one and the object would never be freed.
    return new ControlAccessible(control, kind, description, std::move(standard));
}

ControlAccessible::ControlAccessible(HWND control, Kind kind, const std::wstring* description,
                                     Microsoft::WRL::ComPtr<IAccessible> standard)
    : control(control), kind(kind), description(description), standard(std::move(standard)) {
    // `this->` is needed: the bare name is the parameter, already moved from and empty. A failed
    // As leaves its pointer empty, and that is how QueryInterface later knows not to offer the
    // interface.
    this->standard.As(&enumerator);
    this->standard.As(&services);
    this->standard.As(&identity);
}

LRESULT ControlAccessible::answer(WPARAM wParam) {
    if (!standard) {
        return 0;
    }
    // The value goes back unchanged as the result of WM_GETOBJECT, with wParam as that message
    // brought it. The cast chooses one of several COM bases, the same one QueryInterface gives
    // out.
    return accessibilityFunctions()->lresultFromObject(__uuidof(IAccessible), wParam,
                                                       static_cast<IAccessible*>(this));
}

void ControlAccessible::disconnect() {
    if (!standard) {
        return;
    }
    // Emptied before the outside references are cut, so a call arriving meanwhile already gets
    // RPC_E_DISCONNECTED. The caller must hold a reference of its own throughout, or the object
    // could be deleted in here. A second call does nothing.
    standard.Reset();
    enumerator.Reset();
    services.Reset();
    identity.Reset();
    // Screen readers' references go now, not whenever they let go.
    accessibilityFunctions()->coDisconnectObject(static_cast<IAccessible*>(this), 0);
}

HRESULT ControlAccessible::QueryInterface(REFIID iid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    // COM compares objects by their IUnknown pointer, so this must be the same one each time; the
    // class has five bases that each contain an IUnknown. The optional interfaces below are
    // offered only while the system's object supplies them.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible*>(this);
    } else if (iid == __uuidof(IOleWindow)) {
        *object = static_cast<IOleWindow*>(this);
    } else if (iid == __uuidof(IEnumVARIANT) && enumerator) {
        *object = static_cast<IEnumVARIANT*>(this);
    } else if (iid == __uuidof(IServiceProvider) && services) {
        *object = static_cast<IServiceProvider*>(this);
    } else if (iid == __uuidof(IAccIdentity) && identity) {
        *object = static_cast<IAccIdentity*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ControlAccessible::AddRef() { return ++references; }

ULONG ControlAccessible::Release() {
    // The count is copied out because the member is gone after `delete this`.
    const ULONG left = --references;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT ControlAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT ControlAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT ControlAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT ControlAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                  UINT*) {
    return E_NOTIMPL;
}

HRESULT ControlAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!standard) {
        return RPC_E_DISCONNECTED;
    }
    // Children and standard controls keep the system's name. Only a picture box itself is named
    // here, from its window text as it is at the time of the call.
    if (!isSelf(child) || kind != Kind::Picture) {
        return standard->get_accName(child, name);
    }
    if (!name) {
        return E_POINTER;
    }
    // The window text, as the form gives it: "Ребус N".
    *name = accessibilityFunctions()->sysAllocString(windowText(control).c_str());
    // The string belongs to the caller. An empty window text still gives an allocated string, so
    // null here means that memory ran out.
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT ControlAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!standard) {
        return RPC_E_DISCONNECTED;
    }
    // A standard control keeps its system role, so a button is still announced as a button; only
    // its description differs.
    if (!isSelf(child) || kind != Kind::Picture) {
        return standard->get_accRole(child, role);
    }
    if (!role) {
        return E_POINTER;
    }
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_GRAPHIC;
    return S_OK;
}

HRESULT ControlAccessible::get_accParent(IDispatch** parent) {
    // From here on forward calls the same method on the system's object, or returns
    // RPC_E_DISCONNECTED once that is gone.
    return forward(&IAccessible::get_accParent, parent);
}
HRESULT ControlAccessible::get_accChildCount(LONG* count) {
    return forward(&IAccessible::get_accChildCount, count);
}
HRESULT ControlAccessible::get_accChild(VARIANT child, IDispatch** object) {
    return forward(&IAccessible::get_accChild, child, object);
}
HRESULT ControlAccessible::get_accValue(VARIANT child, BSTR* value) {
    return forward(&IAccessible::get_accValue, child, value);
}
HRESULT ControlAccessible::get_accDescription(VARIANT child, BSTR* text) {
    if (!standard) {
        return RPC_E_DISCONNECTED;
    }
    // An empty description falls back to the system's answer instead of hiding it behind an empty
    // string.
    if (!isSelf(child) || !description || description->empty()) {
        return standard->get_accDescription(child, text);
    }
    if (!text) {
        return E_POINTER;
    }
    *text = accessibilityFunctions()->sysAllocString(description->c_str());
    return *text ? S_OK : E_OUTOFMEMORY;
}
HRESULT ControlAccessible::get_accState(VARIANT child, VARIANT* state) {
    return forward(&IAccessible::get_accState, child, state);
}
HRESULT ControlAccessible::get_accHelp(VARIANT child, BSTR* help) {
    return forward(&IAccessible::get_accHelp, child, help);
}
HRESULT ControlAccessible::get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) {
    return forward(&IAccessible::get_accHelpTopic, helpFile, child, topic);
}
HRESULT ControlAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return forward(&IAccessible::get_accKeyboardShortcut, child, shortcut);
}
HRESULT ControlAccessible::get_accFocus(VARIANT* child) {
    return forward(&IAccessible::get_accFocus, child);
}
HRESULT ControlAccessible::get_accSelection(VARIANT* children) {
    return forward(&IAccessible::get_accSelection, children);
}
HRESULT ControlAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    return forward(&IAccessible::get_accDefaultAction, child, action);
}
HRESULT ControlAccessible::accSelect(LONG flags, VARIANT child) {
    return forward(&IAccessible::accSelect, flags, child);
}
HRESULT ControlAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                       VARIANT child) {
    return forward(&IAccessible::accLocation, left, top, width, height, child);
}
HRESULT ControlAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    return forward(&IAccessible::accNavigate, direction, start, end);
}
HRESULT ControlAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
    return forward(&IAccessible::accHitTest, x, y, child);
}
HRESULT ControlAccessible::accDoDefaultAction(VARIANT child) {
    return forward(&IAccessible::accDoDefaultAction, child);
}
HRESULT ControlAccessible::put_accName(VARIANT child, BSTR name) {
    return forward(&IAccessible::put_accName, child, name);
}
HRESULT ControlAccessible::put_accValue(VARIANT child, BSTR value) {
    return forward(&IAccessible::put_accValue, child, value);
}

HRESULT ControlAccessible::GetWindow(HWND* window) {
    if (!window) {
        return E_POINTER;
    }
    // Answered from the stored handle, not by the system's object, so the check for a disconnected
    // control has to be made here.
    if (!standard) {
        *window = nullptr;
        return RPC_E_DISCONNECTED;
    }
    *window = control;
    return S_OK;
}

HRESULT ControlAccessible::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT ControlAccessible::Next(ULONG count, VARIANT* items, ULONG* fetched) {
    // Next, Skip and Reset move the one enumerator taken in the constructor, so everyone holding
    // this object shares its position.
    return forwardTo(enumerator, &IEnumVARIANT::Next, count, items, fetched);
}
HRESULT ControlAccessible::Skip(ULONG count) {
    return forwardTo(enumerator, &IEnumVARIANT::Skip, count);
}
// This rewinds the enumeration; it is unrelated to ComPtr::Reset, which disconnect uses to let go
// of the pointers.
HRESULT ControlAccessible::Reset() { return forwardTo(enumerator, &IEnumVARIANT::Reset); }
HRESULT ControlAccessible::Clone(IEnumVARIANT** copy) {
    return forwardTo(enumerator, &IEnumVARIANT::Clone, copy);
}

HRESULT ControlAccessible::QueryService(REFGUID service, REFIID iid, void** object) {
    if (!standard) {
        return RPC_E_DISCONNECTED;
    }
    // Asked for the control's object itself, as some clients ask a service for: this one, so
    // that the description is not lost on the way.
    if (service == __uuidof(IAccessible) && iid == __uuidof(IAccessible)) {
        // Goes through QueryInterface so that the caller gets a reference of its own.
        return QueryInterface(iid, object);
    }
    // (QueryService is overloaded: called, not forwarded as a member pointer.)
    return services ? services->QueryService(service, iid, object) : E_NOINTERFACE;
}

HRESULT ControlAccessible::GetIdentityString(DWORD child, BYTE** text, DWORD* length) {
    return forwardTo(identity, &IAccIdentity::GetIdentityString, child, text, length);
}

namespace {

// A standard control's description, and the object that tells it, made on the first request.
struct Described {
    // The accessible object keeps a pointer to this string, so the struct must stay at one
    // address, and the text is replaced in place.
    std::wstring description;
    Microsoft::WRL::ComPtr<ControlAccessible> accessible;
};

// The procedure and this number together identify the subclass, so setting, finding and removing
// it must use the same pair.
constexpr UINT_PTR describedSubclassId = 0x4b41; // any number of this program's own

LRESULT CALLBACK describedProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    auto* described = reinterpret_cast<Described*>(data);
    switch (message) {
    case WM_GETOBJECT:
        // Only the client area: the system answers for the rest. The object's number comes in
        // the low 32 bits.
        if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT) {
            if (!described->accessible) {
                // Attach takes over the reference create returns. If create fails the pointer
                // stays empty, the system answers this request, and the next one tries again.
                described->accessible.Attach(ControlAccessible::create(
                    control, ControlAccessible::Kind::Standard, &described->description));
            }
            if (described->accessible) {
                return described->accessible->answer(wParam);
            }
        }
        break;
    case WM_DESTROY:
        // No screen reader reaches the control from now on.
        if (described->accessible) {
            // Once disconnected, the object no longer reads the description, even if someone still
            // holds it. That is what allows the struct to be deleted at WM_NCDESTROY.
            described->accessible->disconnect();
            described->accessible.Reset();
        }
        break;
    case WM_NCDESTROY:
        // The subclass goes first, so no later message arrives with a pointer to the freed struct.
        // The message is passed on from here because `described` must not be touched again.
        RemoveWindowSubclass(control, describedProc, describedSubclassId);
        delete described;
        return DefSubclassProc(control, message, wParam, lParam);
    default:
        break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

} // namespace

void describeControl(HWND control, std::wstring description) {
    DWORD_PTR data = 0;
    // Stays empty for a control described for the first time. Going from "A" to "B" on a visible
    // control raises the event below; "A" to "A", or a first description that is empty, does not.
    std::wstring before;
    if (GetWindowSubclass(control, describedProc, describedSubclassId, &data)) {
        std::wstring& held = reinterpret_cast<Described*>(data)->description;
        // Writes into the existing string, so an accessible object already handed out tells the
        // new text at its next call.
        before = std::exchange(held, std::move(description));
    } else {
        auto* described = new Described{std::move(description), nullptr};
        // Until this succeeds nothing else owns the struct; afterwards describedProc deletes it
        // with the window. On failure the control simply keeps the system's answers.
        if (!SetWindowSubclass(control, describedProc, describedSubclassId,
                               reinterpret_cast<DWORD_PTR>(described))) {
            delete described;
            return;
        }
        data = reinterpret_cast<DWORD_PTR>(described);
    }
    // A control no one can see yet is read afresh when it shows.
    if (reinterpret_cast<Described*>(data)->description != before && IsWindowVisible(control)) {
        // Names the client area itself, the same object describedProc answers for, so a screen
        // reader following the event reaches the new text.
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    }
}
