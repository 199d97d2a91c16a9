#pragma once

// One call into another module: its library loaded by name from the program folder and a dataset on the
// caller's connection to hand on, both released on every exit path when the object goes.

#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QString>

class QWidget;

namespace zelm {

class ModuleCall {
public:
    // Loads the library; a failure is kept, not shown (some callers have another library to try).
    ModuleCall(db::Query& Q_Var, const QString& library);
    ModuleCall(const ModuleCall&) = delete;
    ModuleCall& operator=(const ModuleCall&) = delete;

    bool isLoaded() const { return module_.isLoaded(); }
    Module& module() { return module_; }

    // The export, or null (after telling the user in the information box what is missing).
    template <class Fn> Fn* require(const char* exportName, QWidget* messageParent = nullptr) {
        return reinterpret_cast<Fn*>(requireSymbol(exportName, messageParent));
    }

    // The dataset the callee shares the caller's connection through.
    db::Dataset* dataset() { return &dataset_; }

private:
    void* requireSymbol(const char* exportName, QWidget* messageParent);

    Module module_;
    db::Dataset dataset_;
};

} // namespace zelm
