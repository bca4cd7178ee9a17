// The WebBrowser control in the smallest OLE container it accepts: a client site that is also
// the in-place site and frame. No storage: the control is made with CoCreateInstance.
#include <windows.h>
// The headers below need the types of windows.h.
#include <exdisp.h>
#include <ole2.h>
#include <oleidl.h>

#include <string>

#include "common/win32/system_services.h"

namespace mt::win32 {

// One object serves as the client site, the in-place site and the frame. QueryInterface hands out
// each of its three bases, and AddRef/Release keep a single count for all of them. The count
// starts at 1 for the creator's reference, so the host is deleted only after the creator and the
// control have both released it.
class BrowserHost final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    // place_ is passed to DoVerb and is also returned as both position and clip by
    // GetWindowContext; nothing here changes it after construction.
    BrowserHost(HWND parent, const RECT& place) : parent_(parent), place_(place) {}

    // Returns false at the first failing step. object_ may then be set while web_ is not, and stop
    // copes with that mix, so create_browser follows a failed start with stop and then Release.
    bool start() {
        if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                    reinterpret_cast<void**>(&object_)))) {
            // CoCreateInstance does not promise what it leaves in the out pointer on failure;
            // clearing it keeps stop from calling Release on it.
            object_ = nullptr;
            return false;
        }
        // The site has to be set before DoVerb, because in-place activation asks the site for its
        // window and context.
        if (FAILED(object_->SetClientSite(static_cast<IOleClientSite*>(this)))) return false;
        // OLEIVERB_INPLACEACTIVATE makes the control create its window inside parent_ at place_.
        // While doing so it calls back GetWindow, CanInPlaceActivate and GetWindowContext.
        if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                                   static_cast<IOleClientSite*>(this), 0, parent_, &place_))) {
            return false;
        }
        // The automation interface supplies Navigate, Stop and put_Silent.
        if (FAILED(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&web_)))) {
            web_ = nullptr;
            return false;
        }
        // Script errors of a page would otherwise raise dialogs.
        web_->put_Silent(VARIANT_TRUE);
        return true;
    }

    // Converts from the ANSI code page to UTF-16 in two passes. The first pass counts characters
    // including the terminator, so "a.htm" gives 6; SysAllocStringLen(nullptr, 5) then reserves 5
    // characters plus its own terminator, and the second pass writes all 6. Does nothing if start
    // never reached IWebBrowser2 or the conversion fails.
    void navigate(const GbkText& address) {
        if (!web_) return;
        int wide = MultiByteToWideChar(CP_ACP, 0, address.c_str(), -1, nullptr, 0);
        if (wide <= 0) return;
        BSTR url = SysAllocStringLen(nullptr, wide - 1);
        if (!url) return;
        MultiByteToWideChar(CP_ACP, 0, address.c_str(), -1, url, wide);
        // One empty VARIANT serves for every optional argument: flags, target frame, post data and
        // headers.
        VARIANT none;
        VariantInit(&none);
        web_->Navigate(url, &none, &none, &none, &none);
        SysFreeString(url);
    }

    // Tears down in order. It stops navigation and drops the automation interface, then
    // deactivates in place so the control destroys its window. Finally it closes without saving
    // and clears the site so the control drops its references to this host. Each part is skipped
    // when its pointer is null, so stop can follow a partial start.
    void stop() {
        if (web_) {
            web_->Stop();
            web_->Release();
            web_ = nullptr;
        }
        if (object_) {
            IOleInPlaceObject* in_place = nullptr;
            if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject,
                                                  reinterpret_cast<void**>(&in_place)))) {
                in_place->InPlaceDeactivate();
                in_place->Release();
            }
            object_->Close(OLECLOSE_NOSAVE);
            object_->SetClientSite(nullptr);
            object_->Release();
            object_ = nullptr;
        }
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // Each interface pointer handed out is one of this object's own bases, cast so its vtable
        // matches the requested interface. IOleWindow comes from the site base and
        // IOleInPlaceUIWindow from the frame base.
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
            *out = static_cast<IOleClientSite*>(this);
        } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
            *out = static_cast<IOleInPlaceSite*>(this);
        } else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) ||
                   IsEqualIID(iid, IID_IOleInPlaceFrame)) {
            *out = static_cast<IOleInPlaceFrame*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // A successful QueryInterface returns a counted reference, as COM requires.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    // The destructor is private, so reaching zero here is the only path that frees the host.
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    // E_NOINTERFACE tells the control it is not embedded in a container document that holds other
    // objects.
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, shared by the site and the frame
    STDMETHODIMP GetWindow(HWND* window) override {
        // The site and the frame both report the parent, so every window request from the control
        // lands on it.
        if (!window) return E_POINTER;
        *window = parent_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // Gives the control this object as its frame, with a counted reference for the control to
    // release, and no separate document window. place_ serves as both position and clip, so the
    // control is drawn exactly at its rectangle.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                  LPRECT position, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO info) override {
        if (frame) {
            *frame = static_cast<IOleInPlaceFrame*>(this);
            AddRef();
        }
        if (document) *document = nullptr;
        if (position) *position = place_;
        if (clip) *clip = place_;
        if (info) {
            info->fMDIApp = FALSE;
            // The parent acts as the frame window, and there is no accelerator table, so the entry
            // count is zero.
            info->hwndFrame = parent_;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow, IOleInPlaceFrame
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the control the frame did not translate the keystroke.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    ~BrowserHost() = default;

    HWND parent_;
    RECT place_;
    // This is the creator's reference, dropped in create_browser on failure or in destroy_browser.
    ULONG references_ = 1;
    IOleObject* object_ = nullptr;
    IWebBrowser2* web_ = nullptr;
};

// Returns null whenever start fails. After stop and Release the creator's reference is gone, and
// the host is freed once the control has dropped whatever references it took.
BrowserHost* create_browser(HWND parent, const RECT& place) {
    auto* host = new BrowserHost(parent, place);
    if (!host->start()) {
        host->stop();
        host->Release();
        return nullptr;
    }
    return host;
}

void navigate(BrowserHost* browser, const GbkText& address) {
    // A null browser, as create_browser returns on failure, makes this a no-op.
    if (browser) browser->navigate(address);
}

// The control drops its references to the site on Close; the host then goes with the last one.
void destroy_browser(BrowserHost* browser) {
    if (!browser) return;
    // stop runs first so that the control drops its own references; the following Release drops
    // the creator's.
    browser->stop();
    browser->Release();
}

}  // namespace mt::win32
