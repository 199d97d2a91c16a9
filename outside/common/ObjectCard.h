#pragma once

// The plain card of the stand-ins for an object of the dictionary: its code and title, and, when the
// opener lets it move, buttons that ask the opener for the previous or next object (WM_USER with the
// request's MessageID and 4 or 5) and show what the opener wrote into RowGuid.

#include "outside/common/Guarded.h"
#include "platform/Modal.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ZelmVar.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace zelm::outside {

class ObjectCard : public QDialog {
public:
    ObjectCard(db::Connection& c, WindowHandle opener, RecDll* PP, const QString& name,
               const QString& caption)
        : query_(c), opener_(opener), PP_(PP) {
        setObjectName(name);
        setWindowTitle(caption);
        auto* layout = new QFormLayout(this);
        code_ = new QLabel(this);
        code_->setObjectName(QStringLiteral("L_Code"));
        title_ = new QLabel(this);
        title_->setObjectName(QStringLiteral("L_Title"));
        layout->addRow(QStringLiteral("Код"), code_);
        layout->addRow(QStringLiteral("Наименование"), title_);
        for (auto [button, text, action] : {std::tuple{"Btn_Prev", "<", 4}, {"Btn_Next", ">", 5}}) {
            auto* b = new QPushButton(QString::fromUtf8(text), this);
            b->setObjectName(QString::fromLatin1(button));
            b->setVisible(PP->Mov && opener);
            connect(b, &QPushButton::clicked, this, [this, action] {
                sendNotice(opener_, PP_->MessageID, action);
                reread();
            });
            layout->addRow(b);
        }
        setMinimumWidth(320);
        reread();
    }

private:
    void reread() {
        guarded(this, [this] {
            query_.setSql(
                QStringLiteral("select Code::text, Title from dbo.Object where RowGuid = $1::uuid"));
            query_.setParams({isGuid(PP_->RowGuid) ? PP_->RowGuid : Variant::null()});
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

// Shows the card modally on the call's connection.
inline void showObjectCard(db::Dataset* DS, WindowHandle Wnd, RecDll* PP, const QString& name,
                           const QString& caption) {
    if (!DS || !DS->connection() || !PP)
        return;
    ObjectCard card(*DS->connection(), Wnd, PP, name, caption);
    runModal(&card);
}

} // namespace zelm::outside
