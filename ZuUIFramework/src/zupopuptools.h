#pragma once
// Floating panel above the main tool bar with the tools of ids 101..199, opened by the bar's "Tool"
// button. Its content is built once per room window (loadPopupToolButton). Drops are refused.
#include "zupopupwidget.h"

#include <QMap>
#include <QVariantList>

class QVBoxLayout;
class ZuFlowLayout;
class ZuPopupTools;

class ZuPopupToolsPrivate : public QObject
{
    Q_OBJECT
public:
    explicit ZuPopupToolsPrivate(ZuPopupTools *owner);
    ~ZuPopupToolsPrivate() override;

    ZuPopupTools *owner;
    bool canDrag = false; // handed to every tool; nothing sets it
    QVariantList commonIds;
    QVariantList subjectIds;
    QVariantList resourceIds;
    QMap<int, QWidget *> tools;
    QVBoxLayout *column = nullptr;
    QList<int> keepOpenIds;
    QList<ZuFlowLayout *> flows;
};

class ZuPopupTools : public ZuPopupWidget
{
    Q_OBJECT
public:
    explicit ZuPopupTools(QWidget *parent = nullptr);
    ~ZuPopupTools() override;

    // Registers the widget under the id; null is ignored, an earlier widget under the id is replaced.
    void addButton(int id, QWidget *widget);
    // Unknown ids do nothing.
    void setButtonVisible(int id, bool visible);
    void loadPopupToolButton();
    // Widens a tool whose name is wider than its button even at the smallest step of its font, so no name
    // is cut in any language; run before the panel is shown and after a change of language.
    void fitToolNames();
    QWidget *tool(int id) const;

signals:
    void popupHide();
    void sortListChanged();
    void startDragS();
    void showPopup();

public slots:
    void onEndDrag(int kind, QObject *target);
    void onStartDrag();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ZuFlowLayout *addFlow();
    void addTool(ZuFlowLayout *flow, int id, bool closesPanel);

    std::unique_ptr<ZuPopupToolsPrivate> const d;
};
