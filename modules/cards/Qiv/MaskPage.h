#pragma once

// The list page of a mask that a card hosts in one of its panels: made by the outside module Pellacor
// for a mask, member class and owner, placed over the panel, told the panel's width, and freed with its
// library before the next page or when the card closes.

#include "platform/ModuleLoader.h"
#include "platform/Variant.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"

#include <QPointer>
#include <QString>
#include <memory>

namespace zelm::qiv {

class MaskPage {
public:
    MaskPage() = default;
    ~MaskPage();
    MaskPage(const MaskPage&) = delete;
    MaskPage& operator=(const MaskPage&) = delete;

    // Frees a page still there, then makes the page of the mask for the owner in the panel. A library or
    // export that is missing is told to the user and leaves the panel empty.
    void make(QWidget* panel, QWidget* card, const QString& mask, const QString& memberClass,
              const Variant& owner, db::Connection* connection, VarSrm* Srm);
    // Places the page over the panel again and tells it the panel's width.
    void fit();
    void free();
    QWidget* page() const { return page_; }

private:
    Module library_;
    std::unique_ptr<db::Dataset> dataset_;
    QPointer<QWidget> page_;
    QPointer<QWidget> panel_;
};

} // namespace zelm::qiv
