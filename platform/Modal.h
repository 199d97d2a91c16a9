#pragma once

#include "Export.h"

#include <functional>

class QWidget;

namespace zelm {

// Shows a form application-modal and returns when it is closed (or destroyed), with the result the
// form set through setModalResult (0 when none). Every modal form of the suite is shown through here.
ZELM_PLATFORM_EXPORT int runModal(QWidget* form);
ZELM_PLATFORM_EXPORT void setModalResult(QWidget* form, int result);
ZELM_PLATFORM_EXPORT int modalResult(const QWidget* form);

// Tests act on modal forms through a hook called with the form once it is shown; the hook is expected
// to close it. The previous hook comes back when the guard goes.
using ModalHook = std::function<void(QWidget* form)>;
class ZELM_PLATFORM_EXPORT ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook);
    ~ScopedModalHook();
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;

private:
    ModalHook previous_;
};

} // namespace zelm
