#include "U_Form_Att.h"

#include "outside/common/FormCalls.h"
#include "outside/common/Guarded.h"
#include "runtime/F_DataSetSql.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelm::item {

TForm_Att::TForm_Att(Request request, QWidget* parent) : TModuleForm(parent), request_(std::move(request)) {
    setObjectName(QStringLiteral("TForm_Att"));
    setWindowTitle(QStringLiteral("Атрибуты"));
    resize(560, 420);
}

bool TForm_Att::prepare() {
    db::Connection* connection = outside::requireConnection(this);
    if (!connection)
        return false;
    if (!outside::isGuid(request_.owner)) {
        showInfo(this, QStringLiteral("Не указан объект, атрибуты которого нужно показать"));
        return false;
    }
    QString key = request_.key.value_or(QString());
    QString caption = request_.caption;
    if (!request_.key) {
        // The object's own class names its registered attributes.
        db::Query q(*connection);
        bool found = false;
        if (!outside::guarded(this, [&] {
                fds::execStatement(q,
                                   QStringLiteral("select ClassID::text, coalesce(Title, Code::text) from "
                                                  "dbo.Object where RowGuid = $1::uuid"),
                                   {request_.owner});
                found = q.rowCount() > 0;
                if (found) {
                    key = q.value(0).toString();
                    caption = QStringLiteral("Атрибуты: %1").arg(q.value(1).toString());
                }
            }))
            return false;
        if (!found) {
            showInfo(this, QStringLiteral("Объект не найден"));
            return false;
        }
    }
    if (!caption.isEmpty())
        setWindowTitle(caption);

    auto* layout = new QVBoxLayout(this);
    panel_ = new TmAttrPanel(*connection, request_.owner, key, this);
    layout->addWidget(panel_);
    if (!request_.embedded) {
        auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
        close->setObjectName(QStringLiteral("Btn_Close"));
        connect(close, &QPushButton::clicked, this, &TForm_Att::closeForm);
        layout->addWidget(close, 0, Qt::AlignRight);
    } else {
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return panel_->load();
}

qint64 TForm_Att::onNotice(int wParam, qint64 lParam) {
    if (request_.embedded && outside::takeWidthNotice(this, wParam, lParam))
        return 0;
    return TModuleForm::onNotice(wParam, lParam);
}

void TForm_Att::closeEvent(QCloseEvent* event) {
    if (panel_)
        panel_->flush();
    TModuleForm::closeEvent(event);
}

} // namespace zelm::item
