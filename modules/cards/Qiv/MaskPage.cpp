/*
 * Hosts a page made by an outside library inside a card's panel and keeps it fitted there. make()
 * clears the previous page, loads the library, hands the page a dataset and hangs a watcher on the
 * panel, which calls fit() as the panel resizes or shows. The page, its dataset and the library
 * are used together, so free() handles all three.
 */
#include "MaskPage.h"

#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/F_DataSetOpeners.h"

#include <QEvent>
#include <QWidget>

namespace zelm::qiv {

namespace {

// Keeps the page over its panel whenever the panel changes size; goes with the page.
class PanelWatcher : public QObject {
public:
    PanelWatcher(QWidget* panel, QWidget* page, MaskPage* owner) : QObject(page), owner_(owner) {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            owner_->fit();
        return QObject::eventFilter(watched, event);
    }

private:
    MaskPage* owner_;
};

using P_PellacorFn = QWidget*(QWidget* Parent, WindowHandle Owner, Variant MaskName, Variant ClassID,
                              Variant OwnerID, db::Dataset* DS, VarSrm* Srm);
using SetPosFn = int(WindowHandle Wnd, int X1, int Y1, int X2, int Y2);
} // namespace

MaskPage::~MaskPage() {
    free();
}

void MaskPage::make(QWidget* panel, QWidget* card, const QString& mask, const QString& memberClass,
                    const Variant& owner, db::Connection* connection, VarSrm* Srm) {
    free();
    panel_ = panel;
    library_ = Module(QStringLiteral("Pellacor.dll"));
    auto* make = library_.function<P_PellacorFn>("P_Pellacor");
    if (!make) {
        showInfo(card, library_.errorText());
        library_.unload();
        return;
    }
    dataset_ = std::make_unique<db::Dataset>(connection);
    page_ = make(panel, handleOf(card), Variant(mask), Variant(memberClass), owner, dataset_.get(), Srm);
    if (!page_) {
        library_.unload();
        return;
    }
    page_->show();
    // The watcher is a child of the page, so it is destroyed with it, and Qt then drops the filter
    // from the panel.
    new PanelWatcher(panel, page_, this);
    fit();
}

void MaskPage::fit() {
    if (!page_ || !panel_)
        return;
    const QRect r = panel_->contentsRect();
    // QRect::right() and bottom() are the last pixel inside, hence the +1: a panel 300 wide from 0
    // passes 300, not 299.
    if (auto* setPos = library_.function<SetPosFn>("SetPos"))
        setPos(handleOf(page_), r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    sendNotice(page_.data(), 0, panel_->width());
}

void MaskPage::free() {
    // The page holds a raw pointer to the dataset, so the dataset is reset only after the page is
    // released.
    FreeModuleForm(page_, library_);
    page_ = nullptr;
    dataset_.reset();
}

} // namespace zelm::qiv
