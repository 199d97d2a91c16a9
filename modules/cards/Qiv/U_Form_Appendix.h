#pragma once

// The card of an appendix: code and name, and three formatted texts edited in embedded rich-text
// editors of the outside module Rtf (which load and store them): the header on top and, while the
// object's SHOWCOL is set, two column texts side by side below it.

#include "TCardForm.h"

#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"

#include <QPointer>
#include <array>
#include <memory>

class QSplitter;

namespace zelm {
class TmLvl;
}

namespace zelm::qiv {

class TForm_Appendix : public TCardForm {
    Q_OBJECT
public:
    TForm_Appendix();

    // Places each shown editor over its panel and tells it the panel's width.
    void layoutEditors();
    // Ch_ShowCol's click: the column texts shown or hidden with it.
    void showColumns();

    TmLvl* Ch_ShowCol = nullptr;
    QWidget* Panel_Header = nullptr;
    QSplitter* Splitter_Header = nullptr;
    QWidget* Panel_Col = nullptr;
    QSplitter* Splitter_COL = nullptr;
    QWidget* Panel_Col_1 = nullptr;
    QWidget* Panel_Col_2 = nullptr;

protected:
    void buildCard() override;
    void cardShown() override;
    bool enterKey(QWidget* target) override;
    void afterTableopen() override;
    void cardClosing() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeEditors();
    void freeEditors();
    void halve();

    Module rtf_;
    std::unique_ptr<db::Dataset> rtfData_;
    std::array<QPointer<QWidget>, 3> editors_;
    std::array<QWidget*, 3> panels_{};
    QString editorsOwner_;
    bool shown_ = false;
};

} // namespace zelm::qiv
