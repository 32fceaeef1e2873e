#pragma once
// A course text field with an optional icon at each end (date field, search field). A press on the right
// icon's area reports signalIconClicked, a press elsewhere signalClicked; typing can be switched off and
// the text held to a date-time format. GUI thread.
#include "zucoursedatecheck.h"

#include <QLineEdit>

class QLabel;

class ZuCourseLEIcon : public QLineEdit
{
    Q_OBJECT
public:
    ZuCourseLEIcon(QWidget *parent, int type);
    ~ZuCourseLEIcon() override;

    // Fixed size; places the icons whose paths are set, so set the icons first.
    void setEditSize(int width, int height);
    void setLeftIcon(const QString &path);
    void setRightIcon(const QString &path);
    void updateIcons();
    void setLeftIconVisible(bool visible);
    void setRightIconVisible(bool visible);
    void setInputEnabled(bool enabled);
    void setDateCheck(bool on, const QString &format);

    int type() const { return m_type; }

signals:
    void signalClicked();
    void signalIconClicked();
    // Declared for the dialogs; never emitted.
    void signalTriggered(bool checked = false);
    void signalKeyPress(QString str);
    void signalKeyEnter();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_rightIcon;
    QLabel *m_leftIcon;
    QString m_rightIconPath;
    QString m_leftIconPath;
    int m_type;
    bool m_inputEnabled = true;
    ZuCourseDateCheck m_check;
};
