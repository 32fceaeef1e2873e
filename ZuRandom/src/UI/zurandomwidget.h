#pragma once
// The random pick window. The teacher's window offers the pick: "Start" draws the chosen student at
// once and rolls through the candidates every 100 ms, "Stop" shows the choice and records it (2007),
// "Up" asks for the chosen student on the stage. A student's window, without buttons, rolls while the
// teacher's pick runs and stops on the announced student. GUI thread.

#include "sdkuser.h"

#include <QList>
#include <QWidget>

class NcFramelessHelper;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

class ZuRandomWidget : public QWidget
{
    Q_OBJECT
public:
    enum State { Ready = 0, Rolling = 1, Picked = 2 };
    static constexpr int kRollMs = 100;
    static constexpr int kRandomFrom = 10; // from this many candidates on every step is a random draw

    explicit ZuRandomWidget(QWidget *parent = nullptr);
    ~ZuRandomWidget() override;

    void setUserList(const QList<Sdk::User> &users);
    void startRoll(const QList<Sdk::User> &users, const Sdk::User &chosen);
    void stopRoll();

    int state() const { return m_state; }
    Sdk::User chosenUser() const { return m_chosen; }
    static QString headImagePath(const Sdk::User &user);
    // The roll position every window shares in the process.
    static int rollingPosition();

signals:
    void randomStart(const QString &id);
    void randomStop(const QString &id);
    void randomClose();
    void userStage(const QString &id);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void rollStep();
    void onControlClicked();

private:
    void buildForm();
    void showUser(const Sdk::User &user);
    void updateControlText();

    int m_state = Ready;
    QList<Sdk::User> m_users;
    Sdk::User m_chosen;
    QTimer *m_timer;
    NcFramelessHelper *m_frameless;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_pageStart = nullptr;
    QLabel *m_labelPixmap = nullptr;
    QLabel *m_labelName = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnControl = nullptr;
};

// The notice the chosen student sees: a picture with "您被选中了~", fading in and closing itself.
class AwardItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 1000;
    static constexpr int kCloseMs = 2000;

    explicit AwardItem(QWidget *parent = nullptr);
    ~AwardItem() override;
    void showAward(const QString &imagePath);

private:
    QLabel *m_labelPixmap;
};
