#pragma once
// One tile of the document tray: a tab with the document's file name written top to bottom. Only a
// teacher's tile is clickable; the manager connects clicked() to its raise. GUI thread only.

#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class DocumentMinItem : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentMinItem(QWidget *parent = nullptr);
    ~DocumentMinItem() override;

    void setWidget(QWidget *window) { m_widget = window; }
    QWidget *widget() const { return m_widget; }
    // The file name part of text without its last suffix, one character per line.
    void setFileName(const QString &text);
    QString label() const { return m_label; }
    void setRole(int role) { m_role = role; }
    int role() const { return m_role; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    void setAuthorize(bool authorized) { m_authorized = authorized; }
    bool isAuthorized() const { return m_authorized; }
    // Rebuilds the tab outline and the label's rectangle for the present height.
    void changePath();
    QPainterPath outline() const { return m_outline; }
    QRect textRect() const { return m_textRect; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_widget;
    QString m_label;
    bool m_selected = false;
    bool m_authorized = false;
    int m_role = 1;
    QPainterPath m_outline;
    QRect m_textRect { 0, 26, 40, 230 };
};
