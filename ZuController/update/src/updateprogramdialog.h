#pragma once
// The updater's main dialog: offer (size, notes, ignore or update), progress, install. It mirrors its own
// UpdateMain and does no network or file work itself.
#include "zucontroller_global.h"

#include <QDialog>
#include <QVariantMap>

#include <optional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class UpdateMain;

class ZUCONTROLLER_EXPORT UpdateProgramDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateProgramDialog(QWidget *parent = nullptr);
    ~UpdateProgramDialog() override;

    UpdateMain *updateMain() const;
    void setForceUpdate(bool force);
    void setUpdateInfo(const QVariantMap &info);

signals:
    void startUpdate();
    void startInstall();

private slots:
    void on_ignoreBtn_clicked();
    void on_acceptBtn_clicked();
    void on_closeButton_clicked();
    void on_installBtn_clicked();

public slots:
    void setDownloadPercent(qint64 bytesReceived, qint64 bytesTotal);
    void onDownloadFinished(bool finished);
    void onUpdateInfo(int totalSize, QString versioncontent);
    // Passes the network state to the update logic: a download under way resumes when it is back.
    void onNetworkChanged(bool connected);

private:
    void buildForm();

    QFrame *m_frame = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_appLabel = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QLabel *m_verDescLabel = nullptr;
    QTextEdit *m_textEdit = nullptr;
    QStackedWidget *m_stack = nullptr;
    QPushButton *m_ignoreBtn = nullptr;
    QPushButton *m_acceptBtn = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_updateLabel = nullptr;
    QLabel *m_valueLabel = nullptr;
    QPushButton *m_installBtn = nullptr;
    UpdateMain *m_updateMain = nullptr;
    bool m_hasInfo = false; // the offer's name and version replaced the program's name
    std::optional<QString> m_versionContent; // the description under the translated caption
};

// Progress bars hold 32-bit numbers: above that both numbers are scaled to thousandths of the total.
struct UpdateBarValues
{
    int maximum;
    int value;
};
ZUCONTROLLER_EXPORT UpdateBarValues updateBarValues(qint64 received, qint64 total);
