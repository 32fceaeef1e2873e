#pragma once
#include "zucloudbase_global.h"

#include <QString>
#include <QStringList>

// The file dialogs of the file page. The default opens QFileDialog; a test installs its own chooser
// so that no dialog blocks it. GUI thread. An empty answer means the user cancelled.
class ZUCLOUDBASE_EXPORT CCloudFileChooser
{
public:
    virtual ~CCloudFileChooser();

    virtual QString existingDirectory(const QString &title, const QString &startDir);
    virtual QStringList openFileNames(const QString &title, const QString &filter);

    // The chooser in use; never null. setInstance does not take ownership; null restores the default.
    static CCloudFileChooser *instance();
    static void setInstance(CCloudFileChooser *chooser);
};
