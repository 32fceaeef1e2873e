#pragma once
// The name change dialog: one field filled with the platform's name (11 characters at most), cleaned
// of quotes while the user types, sent as it stands. Each click on Complete sends a request; the first
// answer to arrive is reported with signalModNameSuccess, later ones are ignored. The dialog never
// closes itself: its opener accepts it after a success and rejects it on signalClose. GUI thread.
#include <QDialog>
#include <QJsonObject>
#include <QMetaObject>

class QPushButton;
class ZuBorderShadow;
class ZuCourseLEIcon;

class ZuModifiedName : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 11;

    explicit ZuModifiedName(QWidget *parent = nullptr);
    ~ZuModifiedName() override;

    // Puts the platform's name into the field, whatever the answer's status.
    void getAccountByUserId();

signals:
    void signalModNameSuccess(bool status, QString msg, QString name);
    void signalClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initUI();
    void initConnect();
    void submit();

    ZuBorderShadow *m_shadow = nullptr;
    QPushButton *m_pbClose = nullptr;
    QWidget *m_widgetContainer = nullptr;
    QPushButton *m_pbSubmit = nullptr;
    ZuCourseLEIcon *m_leSearch = nullptr;
    // Our own waits on the session's broadcast answers, at most one each.
    QMetaObject::Connection m_accountAnswer;
    QMetaObject::Connection m_modAnswer;
};
