#include "U_Form_Prop.h"

#include "outside/common/Guarded.h"
#include "runtime/F_DataSetSql.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelm::item {

TForm_Prop::TForm_Prop() {
    setObjectName(QStringLiteral("TForm_Prop"));
    setWindowTitle(QStringLiteral("Свойства"));
    resize(600, 460);
}

bool TForm_Prop::prepare() {
    connection_ = outside::requireConnection(this);
    if (!connection_)
        return false;
    owner_ = PP->RowGuid;
    if (!outside::isGuid(owner_)) {
        showInfo(this, QStringLiteral("Не указан объект"));
        return false;
    }
    QString classId, code;
    bool found = false;
    db::Query q(*connection_);
    if (!outside::guarded(this, [&] {
            fds::execStatement(q,
                               QStringLiteral("select ClassID::text, Code::text, Title from dbo.Object "
                                              "where RowGuid = $1::uuid"),
                               {owner_});
            found = q.rowCount() > 0;
            if (found) {
                classId = q.value(0).toString();
                code = q.value(1).toString();
                storedTitle_ = q.value(2).toString();
            }
        }))
        return false;
    if (!found) {
        showInfo(this, QStringLiteral("Объект не найден"));
        return false;
    }
    const bool dictionary = classId.compare(QStringLiteral("CLASS"), Qt::CaseInsensitive) == 0;
    setWindowTitle((dictionary ? QStringLiteral("Свойства справочника: %1") : QStringLiteral("Свойства: %1"))
                       .arg(storedTitle_.isEmpty() ? code : storedTitle_));

    auto* layout = new QVBoxLayout(this);
    auto* header = new QFormLayout;
    C_Code = new QLineEdit(code, this);
    C_Code->setObjectName(QStringLiteral("C_Code"));
    C_Code->setReadOnly(true);
    C_Title = new QLineEdit(storedTitle_, this);
    C_Title->setObjectName(QStringLiteral("C_Title"));
    header->addRow(QStringLiteral("Код"), C_Code);
    header->addRow(QStringLiteral("Наименование"), C_Title);
    layout->addLayout(header);
    connect(C_Title, &QLineEdit::editingFinished, this, [this] { saveTitle(C_Title->text()); });

    panel_ = new TmAttrPanel(*connection_, owner_, classId, this);
    layout->addWidget(panel_);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("Btn_Close"));
    connect(close, &QPushButton::clicked, this, &TForm_Prop::closeForm);
    layout->addWidget(close, 0, Qt::AlignRight);
    return panel_->load();
}

bool TForm_Prop::saveTitle(const QString& title) {
    if (title == storedTitle_)
        return true;
    db::Query q(*connection_);
    const bool saved = outside::guarded(this, [&] {
        fds::execStatement(q,
                           QStringLiteral("update dbo.Object set Title = $2::text where RowGuid = $1::uuid"),
                           {owner_, title.isEmpty() ? Variant::null() : Variant(title)});
    });
    if (!saved) {
        C_Title->setText(storedTitle_);
        return false;
    }
    storedTitle_ = title;
    notifyOpener(CardAction::Saved);
    return true;
}

void TForm_Prop::closeEvent(QCloseEvent* event) {
    if (C_Title)
        saveTitle(C_Title->text());
    if (panel_)
        panel_->flush();
    TModuleForm::closeEvent(event);
}

} // namespace zelm::item
