#pragma once
// The frame the PDF and office windows share: the form's frame with its bottom bar, the frameless helper
// and shadow, the drag inside the parent, the pen board's pen settings, the position and size records
// received from the room, the z order, the maximised flag and the frame's signals. Each window fills its
// own form and document view. GUI thread only.

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include "zudocumentframe.h"

class NcFramelessHelper;
class QHBoxLayout;
class QMouseEvent;
class QPushButton;
class QVBoxLayout;
class ZuBroadBrushObject;

class ZuDocumentWindowBase : public QWidget
{
    Q_OBJECT
public:
    ~ZuDocumentWindowBase() override;

    void setZValue(int z) { m_zValue = z; }
    // Kept for the pen board the window makes or fills later, and handed to the present one.
    void setEraseWidth(int width);
    void setPenColor(const QColor &color);
    void setPenWidth(int width);
    void setHightColor(const QColor &color);
    void setHightWidth(int width);

    // A record received from the room: scaled to this content area, applied unless maximised.
    void setPosition(int x, int y, int pWidth, int pHeight);
    void setScaleInfo(int width, int height, int pWidth, int pHeight, bool keep);

    QString uuid() const;
    int zValue() const { return m_zValue; }
    bool isMax() const { return m_isMax; }
    virtual int bottomWidgetHeight() const = 0;

public slots:
    // The frame's buttons, found by name. Minimise: hidden and clickedMin, for an authorised member only.
    // A window overrides close and maximise outside its own slots, so that each is connected once.
    void on_minBtn_clicked();
    virtual void on_closeBtn_clicked() = 0;
    virtual void on_maxBtn_clicked() = 0;

signals:
    void clickedMin();
    void sigMax();
    void sigNormal();
    void sigClose();
    void clicked();
    void sig_widgetMove(QJsonObject data);
    void sig_scaleWidget(QJsonObject data);
    void sigLoadfinished();
    void sig_snapshotLoadFinished();
    // The document could not be shown; sent once.
    void sigLoadFailed();

protected:
    // who: the window's name in log lines ("pdf window", "office window").
    ZuDocumentWindowBase(QWidget *parent, const char *who);

    // The object names of the frame's parts, as each window's form has them.
    struct FrameNames
    {
        const char *windowLayout;
        const char *back;
        const char *backLayout;
        const char *content;
        const char *contentLayout; // nullptr: unnamed
    };
    // The form's frame: m_windowLayout (margin kNormalMargin) round the white back widget, which holds the
    // document's content widget above m_bottomWidget ("bottomwidget", 45 px high). Returns the content
    // widget's layout, for the document view, and fills *bar with the bottom bar's row.
    QVBoxLayout *buildFrame(const FrameNames &names, QHBoxLayout **bar);

    // The frameless helper (resizable; movable as given) and the drop shadow round the window.
    void attachFrame(bool movable);
    // Moves and sizes that the pen board receives for its window are applied to this window.
    void followBoardFrame();

    // Ignores a press or release of a user who may not touch the window; true when it did.
    bool ignoredUnauthorized(QMouseEvent *event);
    // A drag (pressed on the window) keeps it inside its parent; refused for a window the user may not move.
    void mouseMoveEvent(QMouseEvent *event) override;
    virtual bool mayDrag() const { return m_authorized; }

    // Resizes the window to a received document view size, below its minimum size too.
    virtual void applyScale(int width, int height, int pWidth);
    // The maximised state's close, minimise and restore buttons at the bottom right, y from the top.
    void placeCornerButtons(QPushButton *close, QPushButton *minimise, QPushButton *restore, int y);

    static constexpr int kNormalMargin = 5;

    QVBoxLayout *m_windowLayout = nullptr;
    QWidget *m_bottomWidget = nullptr;
    ZuBroadBrushObject *m_penBoard = nullptr;
    NcFramelessHelper *m_frameless = nullptr;
    ZuDocumentFrame::Placement m_placement;
    bool m_isMax = false;
    int m_zValue = 0;
    int m_role = -1;
    bool m_authorized = false;
    bool m_pressed = false;
    bool m_moved = false; // since the press
    QColor m_penColor { 255, 255, 255, 255 };
    QColor m_hightColor { 255, 255, 255, 255 };
    int m_penWidth = 2;
    int m_hightWidth = 2;
    int m_eraseWidth = 2;

private:
    const char *m_who;
};
