// The interactive update entry points: the gateway query with the progress dialog, and the stored state
// offered in the prompt dialog.
#include "zumaincontroller.h"
#include "zumaincontroller_p.h"

#include "coption.h"
#include "updatedialog.h"
#include "updatemain.h"
#include "updateprogramdialog.h"

#include <QDebug>
#include <QFileInfo>

void ZuMainControllerPrivate::placePendingUpdater()
{
    // A pending update program sits in a folder the user can write: it is neither moved into the program
    // folder nor run elevated from there.
    const QString pending = UpdateMain::defaultUpdateFolder() + QStringLiteral("/update");
    if (QFileInfo::exists(pending))
        qWarning() << "pending update program left where it is:" << pending;
}

void ZuMainController::updateProgram()
{
    Q_D(ZuMainController);
    ZuMainControllerPrivate::placePendingUpdater();
    if (!d->updateDialog)
        d->updateDialog = new UpdateProgramDialog;
    UpdateProgramDialog *dialog = d->updateDialog;
    UpdateMain *engine = dialog->updateMain();
    qDebug() << "staet ===" << engine->getUpdateInfo().value(QStringLiteral("state")).toInt();
    connect(engine, &UpdateMain::updateInfo, dialog, [this, dialog, engine](int, const QString &) {
        Q_D(ZuMainController);
        const QVariantMap info = engine->getUpdateInfo();
        const int state = info.value(QStringLiteral("state")).toInt();
        if (state == 1 || state == 2) {
            emit sigNeedUpgrade(true);
            dialog->setForceUpdate(false);
            dialog->setUpdateInfo(info);
            dialog->exec();
        } else {
            emit sigNeedUpgrade(false);
        }
        dialog->deleteLater();
        if (d->updateDialog == dialog)
            d->updateDialog = nullptr;
    });
    engine->checkNewUpdate(d->major, d->minor, d->patch, d->appId);
}

bool ZuMainController::checkUpdate1(bool placeUpdater)
{
    Q_D(ZuMainController);
    if (placeUpdater)
        ZuMainControllerPrivate::placePendingUpdater();
    if (!d->updateDialog)
        d->updateDialog = new UpdateProgramDialog;
    UpdateProgramDialog *dialog = d->updateDialog;
    UpdateMain *engine = dialog->updateMain();
    // One handler, or a second call would run the dialog twice for one answer.
    disconnect(d->forcedCheck);
    d->forcedCheck = connect(
        engine, &UpdateMain::updateInfo, dialog,
        [dialog, engine](int, const QString &) {
            const QVariantMap info = engine->getUpdateInfo();
            if (info.value(QStringLiteral("state")).toInt() != 2)
                return;
            dialog->setForceUpdate(true);
            dialog->setUpdateInfo(info);
            dialog->exec();
        },
        Qt::QueuedConnection);
    engine->checkNewUpdate(d->major, d->minor, d->patch, d->appId);
    return false;
}

bool ZuMainController::checkUpdate(bool readyOnly)
{
    if (readyOnly)
        ZuMainControllerPrivate::placePendingUpdater();
    static UpdateMain *engine = new UpdateMain(nullptr); // one for the process
    engine->initSettings(getLocalDataPath()); // the user's state file: the program folder is only read
    if (engine->readUpdateState() && (readyOnly ? engine->hasReadyUpdate() : engine->isForceUpdate())) {
        UpdateDialog dialog;
        dialog.setUpdateInfo(engine->getUpdateInfo());
        if (dialog.exec() == QDialog::Accepted)
            return true;
    }
    engine->checkNewUpdate(QStringLiteral("17"), 1, QString(), QString());
    return false;
}
