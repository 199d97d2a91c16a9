#pragma once

// Texts the shared controls show of themselves, in Russian as written: they go through the application's
// translators, so the interface language's dictionary gives them in Turkmen.

#include <QCoreApplication>
#include <QString>

namespace zelm {

inline QString ControlText(const char* russian) {
    return QCoreApplication::translate("zelm::controls", russian);
}

} // namespace zelm
