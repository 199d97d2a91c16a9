// Sibrane: the goods card. Shows the goods' code and title; with moving allowed its buttons ask the
// opener for the previous or next goods (WM_USER with the request's MessageID and 4 or 5) and show what
// the opener wrote into RowGuid.
#include "outside/common/Guarded.h"

#include "platform/Modal.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmVar.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

using namespace zelm;

namespace {

class TForm_Goods : public QDialog {
public:
    TForm_Goods(db::Connection& c, WindowHandle opener, RecDll* PP) : query_(c), opener_(opener), PP_(PP) {
        setObjectName(QStringLiteral("TForm_Goods"));
        setWindowTitle(QStringLiteral("Товар"));
        auto* layout = new QFormLayout(this);
        code_ = new QLabel(this);
        code_->setObjectName(QStringLiteral("L_Code"));
        title_ = new QLabel(this);
        title_->setObjectName(QStringLiteral("L_Title"));
        layout->addRow(QStringLiteral("Код"), code_);
        layout->addRow(QStringLiteral("Наименование"), title_);
        for (auto [name, caption, action] : {std::tuple{"Btn_Prev", "<", 4}, {"Btn_Next", ">", 5}}) {
            auto* b = new QPushButton(QString::fromUtf8(caption), this);
            b->setObjectName(QString::fromLatin1(name));
            b->setVisible(PP->Mov && opener);
            connect(b, &QPushButton::clicked, this, [this, action] {
                sendNotice(opener_, PP_->MessageID, action);
                reread();
            });
            layout->addRow(b);
        }
        reread();
    }

private:
    void reread() {
        outside::guarded(this, [this] {
            query_.setSql(
                QStringLiteral("select Code::text, Title from dbo.Object where RowGuid = $1::uuid"));
            query_.setParams({outside::isGuid(PP_->RowGuid) ? PP_->RowGuid : Variant::null()});
            if (!query_.open())
                throw db::DbException(query_.lastError());
            code_->setText(query_.rowCount() ? query_.value(0).toString() : QString());
            title_->setText(query_.rowCount() ? query_.value(1).toString() : QString());
        });
    }
    db::Query query_;
    WindowHandle opener_;
    RecDll* PP_;
    QLabel *code_, *title_;
};

void showCard(db::Dataset* DS, WindowHandle Wnd, RecDll* PP) {
    if (!DS || !DS->connection() || !PP)
        return;
    TForm_Goods card(*DS->connection(), Wnd, PP);
    runModal(&card);
}

} // namespace

ZELM_EXPORT void CardGoods(db::Dataset* DS, WindowHandle Wnd, RecDll* PP, VarSrm*) {
    showCard(DS, Wnd, PP);
}

ZELM_EXPORT void Doc_Prg(db::Dataset* DS, WindowHandle Wnd, RecDll* PP, VarSrm*) {
    showCard(DS, Wnd, PP);
}
