#pragma once
// The change dialogs' text fields. ZuCourseLineEdit: a plain dark field. ZuCourseLineEditPassword: a
// password field whose eye icon at the right end flips between hidden and shown text. ZuCourseLEIcon: a
// field with an optional clickable icon at the right end. A press on the icon's rectangle counts as an
// icon press even while the icon is hidden; presses and moves are not handed to QLineEdit, so a click
// never places the cursor or starts a selection. The pointer is an arrow within 5 px of the icon's
// rectangle, an I-beam elsewhere. GUI thread; owned by the dialog that shows them.
#include <QLineEdit>

class QLabel;

class ZuCourseLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZuCourseLineEdit(QWidget *parent = nullptr); // "leTitle", 415 x 33
    ~ZuCourseLineEdit() override;
};

class ZuCourseLineEditPassword : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZuCourseLineEditPassword(QWidget *parent = nullptr);
    ~ZuCourseLineEditPassword() override;

    void setShowIcon(const QString &path);
    void setHideIcon(const QString &path);
    // Fixed size; places the icon at (width - 20, (height - 12) / 2) once the show icon is set.
    void setEditSize(int width, int height);
    void setIconVisible(bool visible);
    // Echo mode and icon image from the hidden flag.
    void updateIcon();

signals:
    void signalIconClicked(); // before the flip: a slot still sees the old echo mode
    void signalClicked(); // a press on the text, after the cursor moved to the end
    void signalFocusIn();
    void signalFocusOut();
    void signalTriggered(bool checked = false); // never emitted

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QLabel *m_icon = nullptr;
    QString m_showIconPath;
    QString m_hideIconPath;
    bool m_hidden = true;
};

class ZuCourseLEIcon : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZuCourseLEIcon(QWidget *parent = nullptr);
    ~ZuCourseLEIcon() override;

    // An empty path hides the icon, any other shows it.
    void setIcon(const QString &path);
    // Fixed size; places the icon at (width - 20, (height - 12) / 2) once a path is set.
    void setEditSize(int width, int height);

signals:
    void signalIconClicked();
    void signalClicked(); // the cursor stays where it was
    void signalTriggered(bool checked = false); // never emitted
    void signalKeyPress(QString str); // never emitted

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *m_icon = nullptr;
    QString m_iconPath;
};
