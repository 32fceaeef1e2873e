#pragma once
// The floating window of a PDF document in the room: its pages as a list of pictures rendered by MuPDF
// in background batches of 30, the document's pen board over them, a bottom bar with the file name and
// three buttons, and a maximised state with three restore buttons. It reports what the local user does
// to it through signals and applies what others did through the set... operations.
//
// GUI thread only, except the render batches: each runs on a thread the window owns, reads only the
// atomic stop flag and hands every result over as a queued call. The window joins its batch before it
// goes, and only then removes its picture folder.

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include "zudocumentwindowbase.h"

#include <atomic>
#include <thread>

class QLabel;
class QPushButton;
class QVBoxLayout;
class ZuBroadBrushObject;
class ZuPdfListItemDelegate;
class ZuPdfListModel;
class ZuPdfListView;

class ZuPdfReader : public ZuDocumentWindowBase
{
    Q_OBJECT
public:
    // Test seam: makes one page fail at render or at save, as MuPDF or a full disk would.
    enum class PageFault { None, Render, Save };

    explicit ZuPdfReader(QWidget *parent = nullptr);
    ~ZuPdfReader() override;

    void setIsSnapshotWidget(bool fromHistory);
    void setRole(int role);
    void setAuthorize(bool authorized);
    void setSize(const QSize &size);
    void setPoint(const QPoint &point);
    void setBottomWidgetHeight(int height);
    // Only a uuid that QUuid reads back as its own braceless text names a picture folder; any other
    // value is refused with a log line, nothing is removed and nothing is rendered.
    void setUuid(const QString &uuid);
    void setFileInfo(const QString &path, const QString &name, const QString &changedUrl);
    void setStylus(int stylus);

    void setWidgetStatus(bool max, bool fromHistory);
    void setScenePosChangedInfo(const QJsonObject &object);
    void stop();

    int bottomWidgetHeight() const override;
    void showScreen();
    void startSnapshot();
    void focusPenMouseRelease();

    // Read by tests and the manager.
    QString imageFolder() const { return m_imageFolder; }
    bool isLoaded() const { return m_loaded; }
    int pageCount() const { return m_pageCount; }
    int pagesAdded() const { return m_pagesAdded; }
    QSize normalSize() const { return m_placement.normalSize; }
    QPoint normalPosition() const { return m_placement.normalPos; }
    ZuPdfListView *listView() const { return m_listView; }
    ZuPdfListModel *listModel() const { return m_model; }
    ZuPdfListItemDelegate *itemDelegate() const { return m_delegate; }
    ZuBroadBrushObject *penBoard() const { return m_penBoard; }
    void setPageFaultForTest(int pageIndex, PageFault fault);
    // The first page index of every batch started so far.
    QList<int> batchStarts() const { return m_batchStarts; }
    // Blocks until the running batch (if any) has ended; its queued results still wait for the event loop.
    void waitForBatch() { joinBatch(); }
    void on_closeBtn_clicked() override;
    void on_maxBtn_clicked() override;

signals:
    void sigPdfCalcuFinished();
    void sig_boardScenePosChanged(QJsonObject data);
    // sigLoadFailed: the document has no pages, or MuPDF cannot open or render it; no batch follows.

public slots:
    void changeViewSize(int pageCount, QSize size);
    void addPage(QString path);
    void threadFinished();
    void loadFinished();
    void loadFailed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool mayDrag() const override { return m_authorized || m_role == 1; }
    void resizeEvent(QResizeEvent *event) override;

private:
    struct RenderJob
    {
        QString pdfPath;
        QString imageFolder;
        int start = 0;
        ZuPdfReader *window = nullptr;
        int faultPage = -1;
        PageFault fault = PageFault::None;
    };
    static void renderFirstBatch(RenderJob job);
    static void renderNextBatch(RenderJob job);
    static void renderGuarded(const RenderJob &job, bool first);
    static void renderBatch(const RenderJob &job, bool first);

    void buildForm();
    void initUI();
    void initMaxLayout();
    void startBatch(bool first);
    void scheduleFirstBatch();
    void joinBatch();
    void setMaxButtonsVisible(bool visible);
    void placeMaxButtons();
    void restoreFromMax();
    void enterMaxLayout();
    void leaveMaxLayout();
    void updateDragging();
    QJsonObject positionObject() const;
    QJsonObject sizeObject() const;
    void rescaleToList();

    // form
    QWidget *m_backWidget = nullptr;
    QWidget *m_widgetContent = nullptr;
    QVBoxLayout *m_layoutView = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QPushButton *m_minBtn = nullptr;
    QPushButton *m_maxBtn = nullptr;
    QPushButton *m_maxCloseBtn = nullptr;
    QPushButton *m_maxMinBtn = nullptr;
    QPushButton *m_maxNormalBtn = nullptr;

    ZuPdfListView *m_listView = nullptr;
    ZuPdfListModel *m_model = nullptr;
    ZuPdfListItemDelegate *m_delegate = nullptr;

    QString m_name;
    QString m_pdfPath;
    QString m_imageFolder;
    QString m_uuidText;
    QString m_changedUrl;
    QSize m_contentSize;
    QSize m_viewSizeAtPress;
    int m_scrollPosAtPress = 0;
    QJsonObject m_keptScroll;
    bool m_keptScrollWaiting = false;
    bool m_fromHistory = false;

    // rendering
    int m_pageCount = 0;
    int m_pagesAdded = 0;
    std::atomic<bool> m_stop { false };
    bool m_rendering = false;
    bool m_firstResizeSeen = false;
    bool m_calculationDone = false;
    bool m_rescalePending = false;
    bool m_loaded = false;
    bool m_failed = false;
    std::thread m_batch;
    QList<int> m_batchStarts;
    int m_faultPage = -1;
    PageFault m_fault = PageFault::None;
};
