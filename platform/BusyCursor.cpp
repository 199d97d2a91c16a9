/*
 * Each guard pushes a wait cursor onto Qt's override stack and pops it when destroyed, so guards
 * nest.
 */
#include "BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zelm {

BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace zelm
