// zelm: the host shell that runs the suite's form modules.
#include "HostSession.h"
#include "HostWindow.h"

#include "platform/Dialogs.h"
#include "runtime/Language.h"
#include "runtime/MessageTexts.h"
#include "runtime/QtTexts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zelm"));
    QApplication::setApplicationName(QStringLiteral("Zelm"));

    using zelm::host::HostSession;
    HostSession session;
    QString error;
    const QByteArray conninfo = HostSession::configuredConninfo();
    QByteArray info = conninfo;
    // A login whose password is in no ~/.pgpass is asked for it; a wrong one is told and asked again.
    for (int attempt = 0; !session.start(info, &error); ++attempt) {
        if (attempt == 3 || session.connection().isOpen() ||
            (attempt == 0 && !HostSession::needsPassword(conninfo))) {
            zelm::showError(nullptr, error);
            return 1;
        }
        if (attempt > 0)
            zelm::showError(nullptr, error);
        bool ok = false;
        const QString password =
            QInputDialog::getText(nullptr, QStringLiteral("Подключение к базе данных"),
                                  QStringLiteral("Пароль:"), QLineEdit::Password, {}, &ok);
        if (!ok)
            return 1;
        info = HostSession::withPassword(conninfo, password);
    }
    // Qt's own texts, and the month and day names of its calendars, in the user's language.
    const QString lang = session.srm().Lang.toString();
    QLocale::setDefault(zelm::IsTurkmen(lang) ? QLocale(QLocale::Turkmen, QLocale::Turkmenistan)
                                              : QLocale(QLocale::Russian, QLocale::Russia));
    const zelm::QtTexts qtTexts(lang, &session.connection());
    zelm::MessageTexts messages(session.connection(), lang);
    zelm::host::HostWindow window(&session.srm(), &session.dataset());
    window.showMaximized();
    return app.exec();
}
