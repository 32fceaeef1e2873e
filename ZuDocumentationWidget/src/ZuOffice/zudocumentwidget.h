#pragma once
// The floating window of an office document in the room: the office service's preview page in a web
// view, the document's pen board over the current slide, a bottom bar with the file name, page buttons
// and three frame buttons, and a maximised state with five restore buttons.
//
// The page and the window talk through the "zu" object (ZuDocumentCallback) on the shared web bridge:
// the page reports eight values, the window calls the page's fixed functions with data arguments. The
// window turns reports into records for the room (sig_pptChangedRPC) and applies received records to
// its page. The view stays on the preview's origin and "zu" answers that origin only. GUI thread only.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include "zudocumentwindowbase.h"

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class ZuBroadBrushObject;
class ZuDocumentCallback;
class ZuWebBridge;

class ZuDocumentWidget : public ZuDocumentWindowBase
{
    Q_OBJECT
    Q_PROPERTY(int currentPage READ currentPage) // for hosts that see the window only as a QWidget
public:
    enum Kind { Presentation = 0, WordDocument = 1, Spreadsheet = 2, Pdf = 3 };
    // Intervals of the window's timers, in ms; tests shorten some.
    struct Timings
    {
        int buttonLock = 1000; // page buttons after a turn
        int follow = 500; // the pen board follows a received slide
        int maxEnable = 3000; // "maxBtn" after the load
        int mask = 2000; // a member's page mask after an authorization change
        int loadTimeout = 20000; // a page that never reports its load
    };
    // The page functions the window may call.
    static const QStringList &pageFunctions();
    static int kindOfFile(const QString &fileName, int current = Presentation);

    // profile: the browser profile of the program; nullptr uses the default profile.
    explicit ZuDocumentWidget(QWidget *parent = nullptr, QWebEngineProfile *profile = nullptr);
    ~ZuDocumentWidget() override;

    void setTimings(const Timings &timings) { m_timings = timings; }
    // Hosts besides "zu-domain"'s whose preview pages may be shown ([system] "resourceHosts").
    void setResourceHosts(const QStringList &hosts) { m_resourceHosts = hosts; }

    void setRole(int role);
    void setAuthorize(bool authorized);
    void setSize(const QSize &size);
    void setBottomWidgetHeight(int height);
    void setUuid(const QString &uuid);
    void setPoint(int x, int y) { m_placement.normalPos = QPoint(x, y); }
    // False (and sigLoadFailed) for an address off the service's and the resource hosts.
    bool loadDocument(const QString &url, const QString &fileName, const QString &extra);
    void setStylus(int stylus);

    void setWidgetStatus(bool max, bool fromHistory);
    void changedData(const QString &text);
    void jumpExcelPage(const QString &text);
    void closeCef();

    int bottomWidgetHeight() const override;
    void showScreen();

    // Read by tests and the manager.
    int kind() const { return m_kind; }
    bool isLoaded() const { return m_loaded; }
    int currentPage() const { return m_currentPage; }
    QSize slideSize() const { return m_slideSize; }
    ZuBroadBrushObject *penBoard() const { return m_penBoard; }
    QWebEngineView *view() const { return m_view; }
    ZuWebBridge *bridge() const { return m_bridge; }
    QLabel *fileNameLabel() const { return m_fileNameLabel; }
    QTimer *buttonLockTimer() const { return m_buttonLock; }
    void updateFileNameLabelSize();
    void on_closeBtn_clicked() override;
    void on_maxBtn_clicked() override;

signals:
    void sig_pptChangedRPC(int type, QString uuid, QString data, int zValue);
    void sig_hide();
    // sigLoadFailed: the page did not report its load in time, or its address was refused.

public slots:
    void on_preBtn_clicked();
    void on_nextBtn_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void initUI(QWebEngineProfile *profile);
    void initMaxLayout();
    void setMaxButtonsVisible(bool visible);
    void placeMaxButtons();
    void restoreFromMax();
    void applyScale(int width, int height, int pWidth) override;
    void layoutBoard(int callKind);
    QRect fittedSlide() const;
    void callPage(const QString &function, const QVariantList &arguments = {});
    void send(int recordKind, const QString &text);
    void onReport(const QStringList &values);
    void onLoaded();
    void onLoadTimeout();
    void followSlide();
    void excelZoom();
    void zoomSheetOnce(int sheet);
    void setMask(bool authorized);
    void jumpNext();
    void jumpPrevious();
    void lockPageButtons();
    QRect previewRect() const;
    QJsonObject sizeObject() const;

    // form
    QWidget *m_contentWidget = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QLabel *m_fileNameLabel = nullptr;
    QPushButton *m_preBtn = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QPushButton *m_minBtn = nullptr;
    QPushButton *m_maxBtn = nullptr;
    QPushButton *m_maxPreBtn = nullptr;
    QPushButton *m_maxNextBtn = nullptr;
    QPushButton *m_maxCloseBtn = nullptr;
    QPushButton *m_maxMinBtn = nullptr;
    QPushButton *m_maxNormalBtn = nullptr;

    QWebEngineView *m_view = nullptr;
    QPointer<QWebEnginePage> m_page; // the preview page; gone once closeCef ran
    QString m_previewOrigin;
    ZuDocumentCallback *m_callback = nullptr;
    ZuWebBridge *m_bridge = nullptr;
    Timings m_timings;
    QStringList m_resourceHosts;

    int m_kind = Presentation;
    QString m_extra;
    bool m_pressInPreview = false;
    bool m_savedDragging = false;
    QSize m_contentSize { 832, 468 };
    QSize m_previewSizeAtPress;
    bool m_loaded = false;
    bool m_closeRequested = false;
    int m_stylus = 0;
    QTimer *m_maskTimer = nullptr;
    bool m_maxEnableStarted = false;
    QTimer *m_loadTimer = nullptr;
    QTimer *m_buttonLock = nullptr;

    // page protocol
    int m_currentPage = 0;
    QSize m_slideSize { -1, -1 };
    QString m_lastMap;
    QList<int> m_zoomedSheets;
    QString m_pendingRecord;
    QString m_pendingSheetRecord;
    QString m_pendingScrollRecord;
    int m_followTarget = 0;
    QTimer *m_followTimer = nullptr;
};
