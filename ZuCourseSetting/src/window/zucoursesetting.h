#pragma once
// The hall's settings window: a menu of five pages (terminal, video, audio, about, recording), the
// update mark on "About", the terminal page's pairing signals relayed, and the restart when the platform
// reports the account signed in elsewhere. Each opening builds a new window; it stores nothing itself.
// GUI thread only.
#include <QButtonGroup>
#include <QDialog>

class NcFramelessHelper;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class ZuBorderShadow;
class ZuWidgetAbout;
class ZuWidgetAudio;
class ZuWidgetRecord;
class ZuWidgetTerminal;
class ZuWidgetVideo;

class Q_DECL_EXPORT ZuCourseSetting : public QDialog
{
    Q_OBJECT
public:
    explicit ZuCourseSetting(QWidget *parent = nullptr);
    ~ZuCourseSetting() override;

    void showVideoFirst();
    void checkUpdate();

signals:
    void signalFindSuccess();
    void signalOpenDivice(bool status);

protected:
    void changeEvent(QEvent *event) override;

private:
    void initConnect();
    void retranslate();
    void onMenuClicked(QAbstractButton *button);
    void onUpdateAnswer(bool status, const QString &msg, bool hasUpdate);
    void onDeviceLogout();
    void select(QPushButton *entry);

    QWidget *widgetTopBar = nullptr;
    QPushButton *pbClose = nullptr;
    QWidget *widgetContainer = nullptr;
    QString styleNormal;
    QString styleSelected;
    QButtonGroup menuGroup;
    QPushButton *pbTerminal = nullptr;
    QPushButton *pbVideo = nullptr;
    QPushButton *pbAudio = nullptr;
    QPushButton *pbAbout = nullptr;
    QPushButton *pbRecording = nullptr;
    QStackedWidget *stack = nullptr;
    ZuWidgetAbout *pageAbout = nullptr;
    ZuWidgetAudio *pageAudio = nullptr;
    ZuWidgetTerminal *pageTerminal = nullptr;
    ZuWidgetVideo *pageVideo = nullptr;
    ZuWidgetRecord *pageRecord = nullptr;
    QLabel *labRedRircle = nullptr;
    NcFramelessHelper *frameless = nullptr;
    QHBoxLayout *mainLayout = nullptr;
    ZuBorderShadow *shadow = nullptr;
    bool hasUpdate = false;
    bool loggingOut = false;
};
