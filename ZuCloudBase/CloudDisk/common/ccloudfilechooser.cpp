/*
 * Sends folder and file prompts through one replaceable object, whose built-in form opens Qt's
 * modal dialogs.
 */
#include "ccloudfilechooser.h"

#include <QFileDialog>

namespace {
CCloudFileChooser *g_chooser = nullptr;
}

CCloudFileChooser::~CCloudFileChooser() = default;

QString CCloudFileChooser::existingDirectory(const QString &title, const QString &startDir)
{
    return QFileDialog::getExistingDirectory(nullptr, title, startDir, QFileDialog::ShowDirsOnly);
}

QStringList CCloudFileChooser::openFileNames(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileNames(nullptr, title, QString(), filter);
}

CCloudFileChooser *CCloudFileChooser::instance()
{
    static CCloudFileChooser fallback;
    return g_chooser ? g_chooser : &fallback;
}

// Only the raw pointer is kept, so an installed chooser must be replaced or cleared before it is
// destroyed.
void CCloudFileChooser::setInstance(CCloudFileChooser *chooser) { g_chooser = chooser; }
