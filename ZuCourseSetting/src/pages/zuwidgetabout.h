#pragma once
// The about page of the hall's settings window: the client's version with its executable's build time,
// the update button (up-to-date pop-up or the interactive updater's dialog, by the window's update
// answer) and a feedback form that is built hidden. GUI thread only.
#include <QButtonGroup>
#include <QMetaObject>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class UpdateProgramDialog;
class ZuTextButton;

class ZuWidgetAbout : public QWidget
{
    Q_OBJECT
public:
    explicit ZuWidgetAbout(QWidget *parent = nullptr);
    ~ZuWidgetAbout() override;

    void setHasUpdate(bool hasUpdate);
    void updateProgram();

    // The update dialog kept after an answer without a newer version (null otherwise).
    UpdateProgramDialog *keptUpdateDialog() const { return updateDialog; }

signals:
    void vsersionLatest();

private:
    void initUI();
    void initConnect();
    void onUpdateClicked();
    void onUpdateInfo(int totalSize, const QString &content);
    void onMessageChanged();
    void onSubmit();
    void onFeedbackAnswer(bool status, const QString &msg, const QJsonObject &data);
    void onFeedbackNetworkError();
    void dropFeedbackAnswer();

    QButtonGroup feedbackTypeGroup;
    QRadioButton *cbType1 = nullptr;
    QRadioButton *cbType2 = nullptr;
    QPlainTextEdit *pteMessage = nullptr;
    QLineEdit *leContact = nullptr;
    bool canSubmit = false;
    ZuTextButton *pbSubmit = nullptr;
    ZuTextButton *pbUpdate = nullptr;
    QLabel *labVersionTitle = nullptr;
    QLabel *labVersionText = nullptr;
    UpdateProgramDialog *updateDialog = nullptr;
    QString versionMajor;
    QString versionMinor;
    QString versionPatch;
    QString appId;
    bool hasUpdate = false;
    QLabel *labWordTotal = nullptr;
    QList<QWidget *> feedbackRows;
    // The page's own connections to the shared session's feedback answers, and to the updater's answer.
    QMetaObject::Connection m_feedbackAnswer;
    QMetaObject::Connection m_feedbackError;
    QMetaObject::Connection m_updateAnswer;
};
