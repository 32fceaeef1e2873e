#pragma once
// The device tool bar's pop-up of remote classrooms: one radio entry per classroom the device can show
// (its "vth" "list"), the device's selection mirrored, a press reported as sigUserCheck (id, about to
// be checked). GUI thread; created once by the tool bar.
#include "sdkuser.h"
#include "zupopupwidget.h"

#include <QVariantList>

class QButtonGroup;
class QScrollArea;
class QVBoxLayout;
class ZuRadioButton;

class ZuClassroomListPopWidget : public ZuPopupWidget
{
    Q_OBJECT
public:
    explicit ZuClassroomListPopWidget(QWidget *parent = nullptr);
    ~ZuClassroomListPopWidget() override;

    void setVthList(const QVariantList &list);
    void setUserList(const QList<Sdk::User> &users);
    void setUserCheck(const QString &userId, bool checked);

signals:
    void sigUserCheck(const QString &strUuid, bool bCheck);

public slots:
    void onButtonToggled(int id, bool checked);

private:
    void clearEntries();
    void addEntry(const QString &name, const QString &userId, int id, bool pressable);
    void onEntryPressed(ZuRadioButton *entry);

    QWidget *m_content = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QButtonGroup *m_group = nullptr;
    QVBoxLayout *m_entries = nullptr;
};
