#pragma once
// Lets the user move and resize frameless windows (global coordinates) and frameless child widgets
// (coordinates of the parent) with the mouse. The helper filters the mouse events of every attached widget
// and never consumes one. GUI thread only; the border width is shared by every helper of the process.
#include "zuuiframework_global.h"

#include <QCursor>
#include <QObject>
#include <memory>

class QWidget;
class NcFramelessHelperPrivate;

class ZUUIFRAMEWORK_EXPORT NcFramelessHelper : public QObject
{
    Q_OBJECT
public:
    explicit NcFramelessHelper(QObject *parent = nullptr);
    ~NcFramelessHelper() override; // detaches and restores every attached widget

    void activateOn(QWidget *w);
    void removeFrom(QWidget *w);

    void setWidgetMovable(bool movable);
    bool isWidgetMovable() const;
    void setWidgetResizable(bool resizable);
    bool isWidgetResizable() const;
    void useRubberBandOnMove(bool use);
    bool isUsingRubberBandOnMove() const;
    void useRubberBandOnResize(bool use);
    bool isUsingRubberBandOnResisze() const;

    void setBorderWidth(int width); // a negative width is ignored
    int borderWidth() const;
    void setDefaultCursor(const QCursor &cursor);
    void setIsGlobal(bool global);
    bool isGlobal() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<NcFramelessHelperPrivate> const d;
};
