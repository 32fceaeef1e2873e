/*
 * Declares a two-page dialog that creates its engine on the first setUpdateInfo and then follows
 * the download through the engine's two signals.
 */
#pragma once
// The updater's prompt: version and notes, ignore or upgrade, download progress, restart into the installer.
#include "zucontroller_global.h"

#include <QDialog>
#include <QVariantMap>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class UpdateMain;

class ZUCONTROLLER_EXPORT UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateDialog(QWidget *parent = nullptr);
    ~UpdateDialog() override;

    // Call before showing the dialog: without it the upgrade button does nothing and ignore merely
    // closes.
    void setUpdateInfo(const QVariantMap &info);
    // Null until the first setUpdateInfo. The dialog is its QObject parent and deletes it.
    UpdateMain *updateMain() const { return m_updateMain; }

private slots:
    void onDealPercent(qint64 cur, qint64 total);
    void onDownloadFinished(bool isSuccessed);
    void on_btnReboot_clicked();
    void on_btnIgnore_clicked();
    void on_btnUpdate_clicked();

private:
    // Takes untranslated source text, which must outlive the dialog.
    void showDownloadState(const char *source);
    void buildForm();

    QStackedWidget *m_stack = nullptr;
    QLabel *m_labelTip = nullptr;
    QLabel *m_labelVersions = nullptr;
    QTextEdit *m_textEdit = nullptr;
    QPushButton *m_btnIgnore = nullptr;
    QPushButton *m_btnUpdate = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_labelTip1 = nullptr;
    QLabel *m_labelPercent = nullptr;
    QPushButton *m_btnReboot = nullptr;
    UpdateMain *m_updateMain = nullptr;
    const char *m_downloadState = QT_TR_NOOP("下载完成，请重启"); // the source of the line under the bar
};
