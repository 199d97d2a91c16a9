#pragma once

// Pop-up frames: small windows a form shows under one of its buttons to host a page or a panel, which
// tell the form (notice 500 with the code it gave them) when they lose the focus, so that the form can
// close the page and hide the window.

#include "platform/Variant.h"
#include "platform/Window.h"

#include <QDialog>

namespace zelm {

// The frames' look: the client size given, the window colour, "Tahoma" of 12 pixels.
void FrameLook(QDialog* form, int width, int height);

class TFrm : public QDialog {
    Q_OBJECT
public:
    explicit TFrm(QWidget* owner = nullptr);

    // The owner form's window and the code it gave.
    WindowHandle ParentForm = 0;
    int MessageID = 0;

    // Tells the owner it lost the focus; a TBox only when it was given a code.
    virtual void FormDeactivate();

    // Top-left corner at the bottom-left corner of the button, then shown (not modal).
    void popUpUnder(QWidget* button);

protected:
    bool event(QEvent* event) override;
};

} // namespace zelm
