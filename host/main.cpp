// zelm: the host shell that runs the suite's form modules.
#include "HostSession.h"
#include "HostWindow.h"

#include "platform/Dialogs.h"

#include <QApplication>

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
    zelm::host::HostWindow window(&session.srm(), &session.dataset());
    window.showMaximized();
    return app.exec();
}
