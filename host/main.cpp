// zelm: the host shell that runs the suite's form modules.
#include "HostSession.h"
#include "HostWindow.h"

#include "platform/Dialogs.h"
#include "runtime/Language.h"
#include "runtime/MessageTexts.h"
#include "runtime/QtTexts.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zelm"));
    QApplication::setApplicationName(QStringLiteral("Zelm"));

    zelm::host::HostSession session;
    QString error;
    if (!session.start(zelm::host::HostSession::configuredConninfo(), &error)) {
        zelm::showError(nullptr, error);
        return 1;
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
