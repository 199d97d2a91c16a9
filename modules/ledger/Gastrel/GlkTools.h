#pragma once

// Small pieces the ledger window's tabs share: tool panels, date and picker edits, the press on a load
// button's arrow, the host's busy notices.

#include "platform/Variant.h"
#include "platform/Window.h"
#include "runtime/ZelmVar.h"

#include <QDate>
#include <QString>
#include <functional>

class QLineEdit;
class QMouseEvent;
class QWidget;

namespace zelm {
class TmDateEdit;
class TmGrid;
} // namespace zelm

namespace zelm::gastrel {

// The section of the language table the window's texts are translated through.
const QString& glkSection();

Variant isoDate(const QDate& d);
QWidget* toolPanel(QWidget* parent, const char* name);
TmGrid* dataGrid(QWidget* parent, const char* name);
TmDateEdit* dateEdit(QWidget* parent, const char* name);
// An edit with a button at its right that runs pick; a double click empties it.
QLineEdit* pickerEdit(QWidget* parent, const char* name, std::function<void()> pick);
// A press on the right quarter of a load button (76 % of its width or more): its menu, not its load.
bool pressOnArrow(const QWidget* button, const QMouseEvent* event);

// Tells the host window that a load begins, and that it ended on every way out.
class HostBusy {
public:
    explicit HostBusy(const VarSrm* srm);
    ~HostBusy();
    HostBusy(const HostBusy&) = delete;
    HostBusy& operator=(const HostBusy&) = delete;

private:
    WindowHandle host_;
};

} // namespace zelm::gastrel
