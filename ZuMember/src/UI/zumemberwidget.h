#pragma once
// The member window: a frameless 908 x 540 panel over the room window listing the room's members, with
// their count, the teacher's mute-all button, the removal confirmation and the enter notices. Owns
// the member control and wires the row painter to it. GUI thread.

#include "sdkuser.h"

#include <QPointer>
#include <QWidget>

class EnterRoomNotify;
class MemberSortProxyModel;
class NcFramelessHelper;
class QLabel;
class QPushButton;
class ZuListView;
class ZuMemberControl;
class ZuMemberDelegate;

class ZuMemberWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuMemberWidget(QWidget *parent = nullptr);
    ~ZuMemberWidget() override;

    void setRole(int role);

    ZuMemberControl *control() const { return m_control; }
    MemberSortProxyModel *proxy() const { return m_proxy; }
    ZuListView *listView() const { return m_listView; }
    ZuMemberDelegate *delegate() const { return m_delegate; }
    EnterRoomNotify *notice() const;

signals:
    void handUser(bool hand);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class MuteAll { Unknown, Offered, Undo }; // the whole-room button: as built, "Mute", "Cancel Mute"
    void retranslate();
    void showMuteAll(MuteAll state);
    void buildLayout();
    void initConnect();
    void confirmRemoval(const Sdk::User &user);
    void showNotice(const QString &text);

    ZuMemberControl *m_control;
    MemberSortProxyModel *m_proxy;
    ZuListView *m_listView = nullptr;
    ZuMemberDelegate *m_delegate = nullptr;
    NcFramelessHelper *m_helper = nullptr;
    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelAuth = nullptr;
    QLabel *m_labelKick = nullptr;
    QPushButton *m_btnMuteAll = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPointer<EnterRoomNotify> m_notice; // a child of the room window, not of this one
    int m_count = -1; // members in the room, once told
    int m_role = -1; // until setRole
    MuteAll m_muteAll = MuteAll::Unknown;
};
