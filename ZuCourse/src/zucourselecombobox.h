#pragma once
// A course text field with a drop-down arrow that opens and closes a picker the dialog owns (start and
// end time). signalTriggered(open) tells the dialog to show or hide its picker; closeList is the dialog
// telling the field that the picker closed by itself. GUI thread.
#include "zucoursedatecheck.h"

#include <QLineEdit>

class QPushButton;

class ZuCourseLEComboBox : public QLineEdit
{
    Q_OBJECT
public:
    ZuCourseLEComboBox(QWidget *parent, int type);
    ~ZuCourseLEComboBox() override;

    void setEditSize(int width, int height);
    void setOpenIcon(const QString &path);
    void setCloseIcon(const QString &path);
    void updateArrow();
    // open = false and the closed image; emits nothing.
    void closeList();
    void setInputEnabled(bool enabled);
    void setDateCheck(bool on, const QString &format);

    bool isOpen() const { return m_open; }
    int type() const { return m_type; }
    QPushButton *arrow() const { return m_arrow; }

signals:
    void signalTriggered(bool checked = false);
    void signalClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void toggle();

    QPushButton *m_arrow;
    QString m_openImage;
    QString m_closedImage;
    int m_type;
    bool m_open = false;
    bool m_inputEnabled = true;
    ZuCourseDateCheck m_check;
};
