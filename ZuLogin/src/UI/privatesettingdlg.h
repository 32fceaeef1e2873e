#pragma once
// The server settings dialog: deployment type, public platform or a private address, the SaaS address and
// the language. Confirming stores them in [system] of setting.ini, sets "zu-service" and switches the shown
// language at once; the rest of the program reads them at its next start. GUI thread only.
#include <QDialog>

class QButtonGroup;
namespace Ui {
class PrivateSettingDlg;
}

class PrivateSettingDlg : public QDialog
{
    Q_OBJECT
public:
    explicit PrivateSettingDlg(QWidget *parent = nullptr);
    ~PrivateSettingDlg() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void initConnect();
    void retranslate();
    void fitDeploymentButtons();
    void alignColumns();
    void loadSettings();
    void saveSettings();
    void onPlatformTypeReleased(int id);
    void onDeploymentTypeReleased(int id);

    QButtonGroup *m_typeGroup = nullptr;     // btnCloud 0, btnSaaS 1
    QButtonGroup *m_platformGroup = nullptr; // radioButtonPublic 0, radioButtonPrivate 1
    QButtonGroup *m_saasGroup = nullptr;
    Ui::PrivateSettingDlg *ui;
};
