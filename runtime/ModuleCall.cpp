/*
 * Takes only the connection from the query, and turns a failed export lookup into the loader's
 * error text and a null.
 */
#include "ModuleCall.h"

#include "platform/Dialogs.h"

namespace zelm {

ModuleCall::ModuleCall(db::Query& Q_Var, const QString& library)
    : module_(library), dataset_(&Q_Var.connection()) {}

void* ModuleCall::requireSymbol(const char* exportName, QWidget* messageParent) {
    void* address = module_.symbol(exportName);
    if (!address)
        showInfo(messageParent, module_.errorText());
    return address;
}

} // namespace zelm
