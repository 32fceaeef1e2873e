// The render side of the PDF window: batches of 30 pages on a thread the window owns, and the slots on
// the GUI thread that take their results in page order.
#include "mupdfutil.h"
#include "zupdflistitemdelegate.h"
#include "zupdflistmodel.h"
#include "zupdflistview.h"
#include "zupdfreader.h"

#include <zubroadbrushobject.h>
#include <zugraphicsview.h>

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

constexpr int kBatchPages = 30;
constexpr float kRenderScale = 2.0f; // MuPDF's 72 dpi becomes 144
constexpr int kFirstBatchDelayMs = 500;
constexpr int kNextBatchDelayMs = 200;

} // namespace

void ZuPdfReader::renderFirstBatch(RenderJob job) { renderGuarded(job, true); }

void ZuPdfReader::renderNextBatch(RenderJob job) { renderGuarded(job, false); }

// An exception out of a thread's body ends the program: whatever the batch could not allocate ends the
// document's load instead.
void ZuPdfReader::renderGuarded(const RenderJob &job, bool first)
{
    try {
        renderBatch(job, first);
    } catch (const std::exception &e) {
        qWarning() << "pdf rendering stopped:" << e.what() << job.pdfPath;
        QMetaObject::invokeMethod(job.window, "loadFailed", Qt::QueuedConnection);
    }
}

// Runs on the batch thread. Every result goes to the window queued, so the window sees them in page order
// and threadFinished last.
void ZuPdfReader::renderBatch(const RenderJob &job, bool first)
{
    ZuPdfReader *window = job.window;
    MuPdfUtil::Document doc;
    const int n = doc.open(job.pdfPath) ? doc.pageCount() : -1;
    if (n <= 0) {
        if (n == 0)
            qDebug() << "pdf has no pages" << job.pdfPath;
        QMetaObject::invokeMethod(window, "loadFailed", Qt::QueuedConnection);
        return;
    }
    const int end = std::min(n, job.start + kBatchPages);
    bool sizeSent = !first;
    for (int i = first ? 0 : job.start; i < end; ++i) {
        if (window->m_stop.load())
            return;
        QImage picture;
        if (!(job.fault == PageFault::Render && job.faultPage == i))
            picture = MuPdfUtil::renderPage(doc, i, kRenderScale);
        if (!sizeSent && picture.isNull() && !doc.isUsable()) {
            // Not one page came out and the context is gone: the document cannot be shown.
            QMetaObject::invokeMethod(window, "loadFailed", Qt::QueuedConnection);
            return;
        }
        if (!sizeSent && !picture.isNull()) {
            QMetaObject::invokeMethod(
                window, "changeViewSize", Qt::QueuedConnection, Q_ARG(int, n), Q_ARG(QSize, picture.size()));
            sizeSent = true;
        }
        const QString path = job.imageFolder + QLatin1Char('/') + QString::number(i + 1) + QStringLiteral(".png");
        if (picture.isNull())
            qDebug() << "pdf page not rendered" << i + 1;
        else if (job.fault == PageFault::Save && job.faultPage == i)
            qDebug() << "pdf page not written" << path;
        else
            MuPdfUtil::savePage(doc, picture, path);
        // A page that failed keeps its place in the list, painted empty: later pages stay under their strokes.
        QMetaObject::invokeMethod(window, "addPage", Qt::QueuedConnection, Q_ARG(QString, path));
        if (!doc.isUsable())
            break; // MuPDF dropped the context: the next batch starts after this page with a new one
    }
    if (!sizeSent) {
        QMetaObject::invokeMethod(window, "loadFailed", Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(window, "threadFinished", Qt::QueuedConnection);
}

void ZuPdfReader::startBatch(bool first)
{
    if (m_stop.load() || m_failed)
        return;
    if (m_imageFolder.isEmpty() || m_pdfPath.isEmpty()) {
        qWarning() << "pdf not rendered: no picture folder or file" << m_uuidText << m_pdfPath;
        loadFailed();
        return;
    }
    joinBatch();
    RenderJob job { m_pdfPath, m_imageFolder, m_pagesAdded, this, m_faultPage, m_fault };
    m_rendering = true;
    m_batchStarts.append(first ? 0 : job.start);
    m_batch = std::thread(first ? &ZuPdfReader::renderFirstBatch : &ZuPdfReader::renderNextBatch, job);
}

void ZuPdfReader::joinBatch()
{
    if (m_batch.joinable())
        m_batch.join();
}

void ZuPdfReader::scheduleFirstBatch()
{
    qDebug() << "pdf ===" << m_pdfPath << m_name;
    QTimer::singleShot(kFirstBatchDelayMs, this, [this] { startBatch(true); });
}

void ZuPdfReader::changeViewSize(int pageCount, QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    QSize r = m_listView->size();
    if (m_rescalePending)
        r = m_placement.normalSize;
    m_pageCount = pageCount;
    m_delegate->setPageSize(size);
    m_delegate->setItemWidth(r.width());
    const int pageHeight = int(size.height() * (double(r.width()) / size.width()));
    qDebug() << "changeViewSize" << m_keptScrollWaiting << r.width() << pageHeight << size;

    m_penBoard->setContentWidgetSize(QSize(r.width(), pageHeight));
    m_penBoard->setViewVertical(pageCount * pageHeight);
    m_penBoard->setViewMove(0, 0, r.width(), r.height());
    m_penBoard->setScenePos(int(m_penBoard->view()->sceneRect().top()), false);
    if (!m_fromHistory)
        m_penBoard->setScenePos(int(m_penBoard->view()->sceneRect().top()), false);
    m_penBoard->setPageHeight(pageHeight);

    m_contentSize = QSize(r.width(), pageCount * pageHeight);
    m_calculationDone = true;
    emit sigPdfCalcuFinished();
    if (m_rescalePending && m_calculationDone) {
        qDebug() << "changeViewSize rescale" << m_listView->width();
        rescaleToList();
        m_calculationDone = false;
        m_rescalePending = false;
    }
}

void ZuPdfReader::addPage(QString path)
{
    ++m_pagesAdded;
    if (m_model) {
        if (m_stop.load())
            return;
        m_model->appendPage(path);
    }
    // Before the first picture's size arrives the count is unknown (a failed first page).
    if (m_pageCount <= 0 || m_pagesAdded < m_pageCount)
        return;
    loadFinished();
}

void ZuPdfReader::loadFinished()
{
    if (m_loaded)
        return;
    qDebug() << "pdf load Finished=========";
    m_loaded = true;
    emit sigLoadfinished();
    if (m_keptScrollWaiting)
        m_penBoard->setScenePosBySnapshot(m_keptScroll.value(QStringLiteral("vWidth")).toInt(),
            m_keptScroll.value(QStringLiteral("pos")).toInt(), m_listView->width());
}

void ZuPdfReader::threadFinished()
{
    joinBatch();
    m_rendering = false;
    if (m_stop.load() || m_pagesAdded >= m_pageCount)
        return;
    QTimer::singleShot(kNextBatchDelayMs, this, [this] { startBatch(false); });
}

void ZuPdfReader::loadFailed()
{
    joinBatch();
    m_rendering = false;
    if (m_failed)
        return;
    m_failed = true;
    qWarning() << "pdf cannot be shown" << m_pdfPath;
    emit sigLoadFailed();
}
