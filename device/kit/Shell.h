// What every window needs from the main window: the selected slave, the device library,
// the UI description, the main window to be transient for, the clock, and the other
// windows that it may have to close.
#pragma once

#include "Clock.h"

#include <glibmm/refptr.h>

#include <cstdint>

namespace Gtk {
class Builder;
class Window;
} // namespace Gtk

class TamselKordaxLib;

// A window that opens and closes. The non-modal windows close as their close button does;
// the two value dialogs end as their Cancel button does.
class Dialog {
public:
    virtual ~Dialog() = default;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
};

enum class DialogId { Connect, Param, SdoList, SdoSet, Motion, Encoder, Encoder57 };

class Shell {
public:
    virtual ~Shell() = default;

    // Selection fields; only the connect dialog writes them.
    uint16_t SelAdapter = 0;
    uint32_t SelSlvNo = 0;
    uint32_t SelSlvProduct = 0;
    uint32_t SelSlvRevision = 0;
    uint32_t SlvResp = 0;

    // A slave at position 0 with a nonzero product code counts as selected.
    bool slaveSelected() const { return SelSlvNo != 0 || SelSlvProduct != 0; }

    virtual TamselKordaxLib& lib() = 0;
    virtual Glib::RefPtr<Gtk::Builder> ui() = 0;
    virtual Gtk::Window* mainDialog() = 0;
    virtual Clock& clock() = 0;
    virtual Dialog& dialog(DialogId id) = 0;
};
