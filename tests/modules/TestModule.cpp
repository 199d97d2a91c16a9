// A small module library the loader and protocol tests call exactly as the host calls real modules.
#include "runtime/FormModule.h"
#include "runtime/ModuleExport.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zelm;

namespace {

// Each child carries an object name, so a caller can reach it with findChild without knowing this
// class. Notices pile up in the label received_, where their order and number can be read
// afterwards.
class TForm_Test : public TModuleForm {
public:
    TForm_Test() {
        setObjectName(QStringLiteral("TForm_Test"));
        setWindowTitle(QStringLiteral("Проверка"));
        LangSection = QStringLiteral("Проверка");
        setHelpKeyword(this, QStringLiteral("7"));
        auto* layout = new QVBoxLayout(this);
        auto* work = new QPushButton(QStringLiteral("Работа"), this);
        work->setObjectName(QStringLiteral("Btn_Work"));
        // The button has a help keyword of its own, 42, beside the form's 7; Btn_Plain below is
        // left without one.
        setHelpKeyword(work, QStringLiteral("42"));
        // The named local keeps the LongWork object alive until the lambda returns, so it spans
        // just this one click.
        connect(work, &QPushButton::clicked, this, [this] { LongWork busy(this); });
        auto* plain = new QPushButton(QStringLiteral("Без справки"), this);
        plain->setObjectName(QStringLiteral("Btn_Plain"));
        received_ = new QLabel(this);
        received_->setObjectName(QStringLiteral("L_Received"));
        layout->addWidget(work);
        layout->addWidget(plain);
        layout->addWidget(received_);
    }

    qint64 onNotice(int wParam, qint64 lParam) override {
        // Appending instead of replacing keeps the whole sequence: notices (1, 5) and (2, 7) leave
        // "1/5;2/7;".
        received_->setText(received_->text() + QStringLiteral("%1/%2;").arg(wParam).arg(lParam));
        return TModuleForm::onNotice(wParam, lParam);
    }

private:
    QLabel* received_;
};

// A card: its buttons ask the opening list to move and then show what the record names.
class TForm_Card : public TModuleForm {
public:
    TForm_Card() {
        setObjectName(QStringLiteral("TForm_Card"));
        auto* layout = new QVBoxLayout(this);
        current_ = new QLabel(this);
        current_->setObjectName(QStringLiteral("L_Current"));
        layout->addWidget(current_);
        for (auto [name, action] :
             {std::pair{"Btn_Prev", CardAction::Previous}, {"Btn_Next", CardAction::Next}}) {
            auto* b = new QPushButton(QString::fromLatin1(name), this);
            b->setObjectName(QString::fromLatin1(name));
            // Both buttons stay disabled until prepare() has looked at the record's Mov flag.
            b->setEnabled(false);
            connect(b, &QPushButton::clicked, this, [this, action] {
                // The opener is asked first, so reread() shows the RowGuid the record holds after
                // that call; the other way round the label would lag one step behind.
                notifyOpener(action);
                reread();
            });
            layout->addWidget(b);
        }
    }

    // The record is read here and not in the constructor, which touches no PP. The names must stay
    // the same as those set there, since findChild's result is used unchecked.
    bool prepare() override {
        // Previous and next are offered only when the record allows moving.
        for (const char* name : {"Btn_Prev", "Btn_Next"})
            findChild<QPushButton*>(QString::fromLatin1(name))->setEnabled(PP->Mov);
        reread();
        return true;
    }

private:
    void reread() { current_->setText(PP->RowGuid.toString()); }
    QLabel* current_;
};

} // namespace

ZELM_EXPORT QWidget* Doc_Prg(QWidget* App, int TypeInterFace, int RoleID, QWidget* Parent, int X1, int Y1,
                             int X2, int Y2, db::Dataset* DS, VarSrm* Srm) {
    return openFormModule({App, TypeInterFace, RoleID, Parent, X1, Y1, X2, Y2, DS, Srm},
                          [] { return new TForm_Test; });
}

ZELM_EXPORT int SetPos(WindowHandle Wnd, int X1, int Y1, int X2, int Y2) {
    return formSetPos(Wnd, X1, Y1, X2, Y2);
}
ZELM_EXPORT void DelW(QObject* Obj) {
    formDelW(Obj);
}
ZELM_EXPORT void SetApp() {
    formSetApp();
}
ZELM_EXPORT WindowHandle mSetParent(WindowHandle Wnd, WindowHandle NewParent) {
    return formSetParent(Wnd, NewParent);
}

// The factory lambda leaves the creation of the card to openRecordForm, which gets the caller's
// record pointer itself, not a copy.
ZELM_EXPORT void Doc_Card(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    openRecordForm(DS, ParentWnd, PP, Srm, [] { return new TForm_Card; });
}

// A family-D shape: the text result comes back in the caller's buffer.
ZELM_EXPORT void Echo(TextBuffer* Result, Variant Text) {
    writeText(Result, Text.toString());
}
