/*
 * Shows three texts of one object, HEADER, COL_1 and COL_2, in editors that Rtf.dll creates over
 * panels of the card. makeEditors loads the module and creates the editors with a dataset they
 * share; freeEditors undoes this in the opposite order. In between, layoutEditors passes the
 * panels' rectangles to the module whenever a panel, splitter or window changes, as no Qt layout
 * places the editors. editorsOwner_ holds the id the editors were made for, so a reopened table
 * replaces them only when the row is another one.
 */
#include "U_Form_Appendix.h"

#include "controls/mBtn.h"
#include "controls/mLvl.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/TModuleForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace zelm::qiv {

namespace {

using RtfFormFn = QWidget*(QWidget* Parent, WindowHandle Owner, int X1, int Y1, int X2, int Y2,
                           Variant RowGuid, Variant FieldName, db::Dataset* DS, VarSrm* Srm);
using SetPosFn = int(WindowHandle Wnd, int X1, int Y1, int X2, int Y2);
using DelWFn = void(QObject* Obj);

// The order is shared with panels_ and editors_: index i ties field, panel and editor together.
// Index 0 is the header, the one text shown even when the columns are hidden.
const char* const fields[] = {"HEADER", "COL_1", "COL_2"};

CardOptions appendixOptions() {
    CardOptions o;
    o.appendOnNew = false;
    o.starKey = false;
    o.postOnEnter = false;
    o.postOnCodeExit = false;
    o.prevNextNeedParent = true;
    o.ctrlWMaximises = true;
    o.closeMode = CloseMode::Ask;
    return o;
}

// Calls back whenever a watched panel changes size or shows: its editor is placed over it again.
class PanelWatcher : public QObject {
public:
    PanelWatcher(QObject* owner, std::function<void()> changed)
        : QObject(owner), changed_(std::move(changed)) {}

protected:
    // The panel already has its new size when the resize event arrives. The event is passed on, so
    // the panel still handles it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            changed_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed_;
};

QWidget* panel(const char* name, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setMinimumSize(80, 60);
    return w;
}

} // namespace

TCardForm* newForm_Appendix() {
    return new TForm_Appendix;
}

TForm_Appendix::TForm_Appendix() : TCardForm(appendixOptions()) {
    setObjectName(QStringLiteral("TForm_Appendix"));
    resize(820, 620);
}

void TForm_Appendix::buildCard() {
    auto* tools = static_cast<QHBoxLayout*>(Panel_TOOL->layout());
    Ch_ShowCol = new TmLvl(Panel_TOOL);
    Ch_ShowCol->setObjectName(QStringLiteral("Ch_ShowCol"));
    Ch_ShowCol->setText(QStringLiteral("Все окна"));
    Ch_ShowCol->mVarName = QStringLiteral("SHOWCOL");
    Ch_ShowCol->DataSet = &Q_Var();
    Ch_ShowCol->bind(&Q_Object(), QStringLiteral("RowGuid"));
    Ch_ShowCol->setFocusPolicy(Qt::NoFocus);
    tools->insertWidget(tools->indexOf(Btn_ATT) + 1, Ch_ShowCol);
    connect(Ch_ShowCol, &QCheckBox::clicked, this, &TForm_Appendix::showColumns);
    C_Code->setAlignment(Qt::AlignCenter);

    QWidget* page = C_Code->parentWidget();
    auto* label = new QLabel(QStringLiteral("Текст"), page);
    bodyLayout()->addSpacing(4);
    bodyLayout()->addWidget(label);
    Splitter_Header = new QSplitter(Qt::Vertical, page);
    Splitter_Header->setObjectName(QStringLiteral("Splitter_Header"));
    Splitter_Header->setChildrenCollapsible(false);
    Panel_Header = panel("Panel_Header", Splitter_Header);
    Panel_Col = panel("Panel_Col", Splitter_Header);
    auto* colLayout = new QHBoxLayout(Panel_Col);
    colLayout->setContentsMargins(0, 0, 0, 0);
    Splitter_COL = new QSplitter(Qt::Horizontal, Panel_Col);
    Splitter_COL->setObjectName(QStringLiteral("Splitter_COL"));
    Splitter_COL->setChildrenCollapsible(false);
    // Created with the splitter as parent, the two panels become its panes by themselves, from
    // left to right in order of creation.
    Panel_Col_1 = panel("Panel_Col_1", Splitter_COL);
    Panel_Col_2 = panel("Panel_Col_2", Splitter_COL);
    colLayout->addWidget(Splitter_COL);
    Splitter_Header->addWidget(Panel_Header);
    Splitter_Header->addWidget(Panel_Col);
    bodyLayout()->addWidget(Splitter_Header, 1);
    // Must keep the order of fields, or a text would open over the wrong panel.
    panels_ = {Panel_Header, Panel_Col_1, Panel_Col_2};
    auto* watcher = new PanelWatcher(this, [this] { layoutEditors(); });
    for (QWidget* p : panels_)
        p->installEventFilter(watcher);
    connect(Splitter_COL, &QSplitter::splitterMoved, this, &TForm_Appendix::layoutEditors);
    connect(Splitter_Header, &QSplitter::splitterMoved, this, &TForm_Appendix::layoutEditors);
}

void TForm_Appendix::cardShown() {
    shown_ = true;
    // Made while the panels may not have their final size; the calls below and the timer put the
    // editors in place.
    makeEditors();
    // The splitter's handle shows with the column panel.
    Panel_Col->setVisible(Ch_ShowCol->isChecked());
    halve();
    layoutEditors();
    // The window is laid out once it shows: the halves are taken again then.
    QTimer::singleShot(0, this, [this] {
        halve();
        layoutEditors();
    });
}

void TForm_Appendix::makeEditors() {
    // Noted before anything can fail: if the module does not load, reopening the same row does not
    // repeat the attempt and its message.
    editorsOwner_ = PP->RowGuid.isBlank() ? QString() : PP->RowGuid.toString();
    if (PP->RowGuid.isBlank())
        return;
    rtf_ = Module(QStringLiteral("Rtf.dll"));
    auto* make = rtf_.function<RtfFormFn>("RTFForm");
    if (!make) {
        showInfo(this, rtf_.errorText());
        rtf_.unload();
        return;
    }
    // All three editors work through this one dataset, so it has to outlive them; freeEditors
    // resets it only after DelW.
    rtfData_ = std::make_unique<db::Dataset>(cardConnection());
    for (size_t i = 0; i < editors_.size(); ++i) {
        const QRect r = panels_[i]->contentsRect();
        // QRect::right() is the last pixel inside, while the module is given the edge after it: a
        // panel 200 wide has left 0 and right 199, and 200 is passed.
        editors_[i] = make(panels_[i], handleOf(this), r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                           PP->RowGuid, Variant(QLatin1String(fields[i])), rtfData_.get(), Srm);
        // The module may return no editor for a field; that slot stays null and later loops pass
        // over it.
        if (editors_[i]) {
            editors_[i]->setObjectName(QStringLiteral("Rtf_") + QLatin1String(fields[i]));
            editors_[i]->show();
        }
    }
}

void TForm_Appendix::halve() {
    // The halves add up to the whole height: 401 gives 201 for the header and 200 for the columns.
    // A hidden column panel or a height of 0 leaves the sizes alone.
    const int h = Splitter_Header->height();
    if (Panel_Col->isVisible() && h > 0)
        Splitter_Header->setSizes({h - h / 2, h / 2});
    const int w = Splitter_COL->width();
    // Here the odd pixel goes to the second column: 401 gives 200 and 201.
    if (w > 0)
        Splitter_COL->setSizes({w / 2, w - w / 2});
}

void TForm_Appendix::layoutEditors() {
    // Also called while the window is first sized, before the editors exist.
    auto* setPos = rtf_.isLoaded() ? rtf_.function<SetPosFn>("SetPos") : nullptr;
    // Without a loaded module there is nothing to place, which is also the case after freeEditors.
    if (!setPos)
        return;
    for (size_t i = 0; i < editors_.size(); ++i) {
        QWidget* editor = editors_[i];
        // Column editors are left alone while their panel is hidden; showColumns places them once
        // it is visible again.
        if (!editor || (i > 0 && !Panel_Col->isVisible()))
            continue;
        const QRect r = panels_[i]->contentsRect();
        setPos(handleOf(editor), r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        sendNotice(editor, 0, panels_[i]->width());
    }
}

void TForm_Appendix::showColumns() {
    // Visibility comes first, because halve and layoutEditors both test it.
    Panel_Col->setVisible(Ch_ShowCol->isChecked());
    halve();
    layoutEditors();
}

void TForm_Appendix::resizeEvent(QResizeEvent* event) {
    TCardForm::resizeEvent(event);
    // A resize can arrive before buildCard has made the splitters.
    if (!Splitter_Header)
        return;
    // Splits evenly again, so a handle the user has dragged returns to the middle when the window
    // changes size.
    halve();
    layoutEditors();
}

bool TForm_Appendix::enterKey(QWidget* target) {
    // Enter in the code moves on to the title; for other widgets false is returned and nothing is
    // done here.
    if (target == C_Code) {
        C_Title->setFocus();
        return true;
    }
    return false;
}

void TForm_Appendix::afterTableopen() {
    // After previous or next the texts shown are those of the object the card now stands on.
    if (!shown_ || editorsOwner_ == PP->RowGuid.toString())
        return;
    // The old editors go first, while the module and dataset they use still exist. showColumns
    // comes last, as it places the new editors by the box's current state.
    freeEditors();
    makeEditors();
    showColumns();
}

void TForm_Appendix::cardClosing() {
    freeEditors();
}

// The order matters: DelW runs while the dataset is alive, because an editor may still store its
// text; then the dataset goes, and the module last, since DelW is its code. Without a loaded
// module the DelW step is skipped.
void TForm_Appendix::freeEditors() {
    // Each editor stores a text still unsaved as it goes.
    if (auto* delW = rtf_.isLoaded() ? rtf_.function<DelWFn>("DelW") : nullptr)
        for (QPointer<QWidget>& editor : editors_)
            if (editor)
                delW(editor);
    for (QPointer<QWidget>& editor : editors_)
        editor = nullptr;
    rtfData_.reset();
    rtf_.unload();
}

} // namespace zelm::qiv
