#pragma once
// The hall contract. Hall plug-ins add their pages, navigation buttons and fixed-slot widgets to the hall
// window only through this singleton, and use its tooltip, shade, update mark and ask dialog. Operations
// that need the window do nothing (or return null, or -1) while it does not exist. GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <memory>

class QPushButton;
class QWidget;
class ZuHallMainControlPrivate;

// One navigation record: index 0..9 a navigation button (also its sort key and group id), 11 "btnCalendar",
// 12 "btnList", 13 "btnSetting", 14 a head-area widget; other indices do nothing.
struct PluginInfo
{
    int index = 0;
    QString text;
    QString normalIcon;
    QString hoverIcon;
    QString checkedIcon;
    QWidget *widget = nullptr;
};

class ZUUIFRAMEWORK_EXPORT ZuHallMainControl : public QObject
{
    Q_OBJECT
public:
    // Created on first call, which also installs the application style sheet.
    static ZuHallMainControl *getInstance();
    ~ZuHallMainControl() override;

    void initHall(); // builds the hidden window once
    void joinHall(int reason); // sorts the buttons and shows the window; -1, -2, -3 add a tip
    void quitHall(); // closes the window; the application goes on
    QWidget *hallMainWidget();
    QWidget *currentPage();
    void loadPluginWidget(QWidget *page);
    QPushButton *creatPluginBtn(const PluginInfo &info);
    void sortPluginBtn();
    void setHasUpdate(bool hasUpdate);
    void showHallShade(bool visible, const QString &colour);
    void showHallTooltip(const QString &text, QWidget *parent, bool topLevel, int ms);
    // 1 when the second button accepted, 0 for the first or the close button, -1 without a window.
    int showAskDlg(const QString &text, const QString &secondButtonText, const QString &subText,
        const QString &firstButtonText, const QSize &size, bool shade);
    // Needs no window. A margin above 0 pads a smaller code with white back to the full size.
    QImage makeQRcode(const QString &text, const int &margin, const QSize &size, const QColor &colour);

signals:
    void closeHall(); // declared for plug-ins; this library never emits it

private:
    ZuHallMainControl();
    std::unique_ptr<ZuHallMainControlPrivate> const d;
};
