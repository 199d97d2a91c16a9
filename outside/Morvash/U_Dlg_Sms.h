#pragma once

// The SMS dialog: the phones it was given and the text the user types. There is no gateway: the text is
// kept for each phone in the outbox table, and the user is told that nothing was sent.

#include "runtime/TModuleForm.h"

#include <QStringList>

class QPlainTextEdit;

namespace zelm::morvash {

// The phones of a list separated by carriage returns or line feeds, trimmed, without empty ones.
QStringList splitPhones(const QString& list);

class TDlg_Sms : public TModuleForm {
    Q_OBJECT
public:
    explicit TDlg_Sms(const QStringList& phones);

    bool prepare() override;
    // Keeps the text for every phone in one transaction; the number kept, 0 after a message when none was.
    int keep(const QString& text);

    QPlainTextEdit* M_Text = nullptr;

private:
    QStringList phones_;
};

} // namespace zelm::morvash
