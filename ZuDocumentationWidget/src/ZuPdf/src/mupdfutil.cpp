/*
 * Wraps MuPDF for rendering document pages to pictures and saving them as PNG. Document owns one
 * context and one opened file, and its methods catch MuPDF's errors at their own boundary: fail
 * records the message, then drops both, so later calls return early on the null pointers.
 * renderPage is the usual path: pageBounds gives the page size, cappedScale limits the scale, and
 * renderImage draws. savePage then writes the picture, borrowing the same context while it lives.
 */
#include "mupdfutil.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <string>

namespace MuPdfUtil {

Document::Document()
{
    // The library's own version string: MuPDF refuses a context asked for with any other.
    m_ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!m_ctx) {
        qDebug() << QStringLiteral("%1. cannot create mupdf m_ctx").arg(QStringLiteral("Document"));
        m_error = QStringLiteral("cannot create mupdf m_ctx");
        return;
    }
    fz_try(m_ctx) { fz_register_document_handlers(m_ctx); }
    fz_catch(m_ctx) { fail("context"); }
}

Document::~Document()
{
    if (!m_ctx)
        return;
    // The document goes first, because dropping it needs the context. A null m_doc, when nothing
    // was opened, is accepted.
    fz_drop_document(m_ctx, m_doc);
    fz_drop_context(m_ctx);
}

// Called from the fz_catch blocks, also of const methods, which is why the members it resets are
// mutable. The message belongs to the context, so it is copied into m_error before the context is
// dropped. Clearing m_pageCount keeps a cached count from outliving the document.
void Document::fail(const char *operation) const
{
    m_error = QString::fromUtf8(fz_caught_message(m_ctx));
    qDebug() << QStringLiteral("%2. Error : %1").arg(m_error, QString::fromLatin1(operation));
    fz_drop_document(m_ctx, m_doc);
    m_doc = nullptr;
    fz_drop_context(m_ctx);
    m_ctx = nullptr;
    m_pageCount = -1;
}

bool Document::open(const QString &path)
{
    // One object opens one file: a second call returns false and leaves the open document as it
    // is.
    if (!m_ctx || m_doc)
        return false;
    const std::string file = path.toStdString();
    bool locked = false;
    fz_var(locked);
    fz_try(m_ctx)
    {
        m_doc = fz_open_document(m_ctx, file.c_str());
        locked = fz_needs_password(m_ctx, m_doc);
    }
    fz_catch(m_ctx)
    {
        fail("open");
        return false;
    }
    if (locked) {
        // Without the password only garbage or blank pages could come out.
        m_error = QStringLiteral("document needs a password");
        qDebug() << QStringLiteral("%2. Error : %1").arg(m_error, QStringLiteral("open"));
        fz_drop_document(m_ctx, m_doc);
        m_doc = nullptr;
        fz_drop_context(m_ctx);
        m_ctx = nullptr;
        return false;
    }
    return true;
}

int Document::pageCount() const
{
    // A cached count is returned at once. Without a context or document this returns the -1 that
    // m_pageCount starts with and fail restores.
    if (m_pageCount >= 0 || !m_ctx || !m_doc)
        return m_pageCount;
    int n = -1;
    fz_var(n);
    fz_try(m_ctx) { n = fz_count_pages(m_ctx, m_doc); }
    fz_catch(m_ctx)
    {
        fail("pageCount");
        return -1;
    }
    m_pageCount = n;
    return n;
}

fz_pixmap *Document::loadPixmap(int page, fz_matrix ctm) const
{
    if (!m_ctx || !m_doc)
        return nullptr;
    fz_pixmap *pixmap = nullptr;
    fz_var(pixmap);
    fz_try(m_ctx) { pixmap = fz_new_pixmap_from_page_number(m_ctx, m_doc, page, ctm, fz_device_rgb(m_ctx), 0); }
    fz_catch(m_ctx)
    {
        fail("loadPixmap");
        return nullptr;
    }
    return pixmap;
}

fz_rect Document::pageBounds(int page) const
{
    if (!m_ctx || !m_doc)
        return fz_empty_rect;
    fz_rect bounds = fz_empty_rect;
    fz_page *loaded = nullptr;
    // MuPDF reports errors by longjmp, after which a local changed inside fz_try may hold a stale
    // value. fz_var prevents that, so the cleanup below sees the page that was really loaded.
    fz_var(loaded);
    fz_try(m_ctx)
    {
        loaded = fz_load_page(m_ctx, m_doc, page);
        bounds = fz_bound_page(m_ctx, loaded);
    }
    // Runs on success and on error, and before fz_catch: the page is released while the context
    // still exists, since fail drops it.
    fz_always(m_ctx) { fz_drop_page(m_ctx, loaded); }
    fz_catch(m_ctx)
    {
        fail("loadPixmap"); // bounding is the first step of loading the page
        return fz_empty_rect;
    }
    return bounds;
}

QImage Document::renderImage(int page, fz_matrix ctm) const
{
    if (!m_ctx || !m_doc)
        return QImage();
    QImage image;
    fz_page *loaded = nullptr;
    fz_pixmap *pixmap = nullptr;
    fz_device *device = nullptr;
    fz_var(loaded);
    fz_var(pixmap);
    fz_var(device);
    fz_try(m_ctx)
    {
        // The page's box as MuPDF's own page render rounds it.
        loaded = fz_load_page(m_ctx, m_doc, page);
        // Rounds outwards to whole pixels: a page of 595.3 x 841.9 points at scale 2 is 1190.6 x
        // 1683.8, so the box becomes 1191 x 1684.
        const fz_irect box = fz_round_rect(fz_transform_rect(fz_bound_page(m_ctx, loaded), ctm));
        const int width = box.x1 - box.x0;
        const int height = box.y1 - box.y0;
        // Rounding may add a pixel a side; anything more is not what was asked for.
        if (width > 0 && height > 0 && width <= kMaxPageSide + 1 && height <= kMaxPageSide + 1)
            image = QImage(width, height, QImage::Format_RGB888);
        // Reached for an empty or too large box and when Qt cannot allocate the picture. None of
        // these is a MuPDF error, so the document stays usable for other pages.
        if (image.isNull()) {
            qWarning() << "pdf page" << page + 1 << "not rendered: no picture of" << width << "x" << height;
        } else {
            // MuPDF draws straight into the picture's rows, padding and all.
            pixmap = fz_new_pixmap_with_data(
                m_ctx, fz_device_rgb(m_ctx), width, height, nullptr, 0, image.bytesPerLine(), image.bits());
            // The page is drawn in the coordinates of the transformed box. Without this origin, a
            // box starting at (10, 20) would come out shifted by that much.
            pixmap->x = box.x0;
            pixmap->y = box.y0;
            // A new QImage holds uninitialised memory, and the page paints only its own marks.
            fz_clear_pixmap_with_value(m_ctx, pixmap, 0xFF);
            device = fz_new_draw_device(m_ctx, ctm, pixmap);
            // The device already applies ctm, so the page runs with the identity; passing ctm here
            // too would scale twice.
            fz_run_page(m_ctx, loaded, device, fz_identity, nullptr);
            fz_close_device(m_ctx, device);
        }
    }
    fz_always(m_ctx)
    {
        fz_drop_device(m_ctx, device);
        fz_drop_pixmap(m_ctx, pixmap); // the samples are the picture's: not freed here
        fz_drop_page(m_ctx, loaded);
    }
    fz_catch(m_ctx)
    {
        fail("loadPixmap");
        return QImage();
    }
    return image;
}

// Scales down by the long side first, then by area. For 14400 x 7200 points at scale 1 the long
// side gives 4096 / 14400, about 0.284, and a picture of 4096 x 2048.
float cappedScale(float width, float height, float scale)
{
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return 0;
    const double longSide = std::max(width, height) * double(scale);
    const double pixels = double(width) * height * scale * scale;
    double factor = 1.0;
    if (longSide > kMaxPageSide)
        factor = kMaxPageSide / longSide;
    // pixels is the count at the full scale, so this factor replaces the earlier one instead of
    // multiplying it. The square root is there because area grows with the square of the scale.
    if (pixels * factor * factor > double(kMaxPagePixels))
        factor = std::sqrt(double(kMaxPagePixels) / pixels);
    return float(scale * factor);
}

QImage renderPage(const Document &doc, int page, float scale)
{
    const fz_rect bounds = doc.pageBounds(page);
    const float capped = cappedScale(bounds.x1 - bounds.x0, bounds.y1 - bounds.y0, scale);
    // Bounds are also empty after a MuPDF error, which fail has already logged; isUsable tells
    // that case from a page without area.
    if (capped <= 0) {
        if (doc.isUsable())
            qDebug() << "pdf page has no area" << page + 1;
        return QImage();
    }
    if (capped < scale)
        qDebug() << "pdf page" << page + 1 << "rendered at" << capped << "instead of" << scale << "to stay within"
                 << kMaxPageSide << "pixels a side";
    return doc.renderImage(page, fz_scale(capped, capped));
}

bool savePage(const Document &doc, const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    bool written = false;
    if (doc.isUsable() && image.format() == QImage::Format_RGB888) {
        // MuPDF's own writer, over the picture's rows: no copy, and a mostly white page deflates to a few
        // dozen kilobytes where an uncompressed file would take megabytes to write and read back.
        fz_context *ctx = doc.context();
        const std::string file = QFile::encodeName(path).toStdString();
        fz_pixmap *pixmap = nullptr;
        fz_var(pixmap);
        fz_var(written);
        fz_try(ctx)
        {
            // constBits avoids the deep copy that bits could make of a shared picture. The cast
            // only satisfies the signature, as the PNG writer just reads the samples.
            pixmap = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), image.width(), image.height(), nullptr, 0,
                image.bytesPerLine(), const_cast<uchar *>(image.constBits()));
            fz_save_pixmap_as_png(ctx, pixmap, file.c_str());
            written = true;
        }
        fz_always(ctx) { fz_drop_pixmap(ctx, pixmap); }
        fz_catch(ctx) { written = false; } // a write error, not the document's: the context stays
    } else {
        written = image.save(path, "png", 100);
    }
    if (written)
        return true;
    qDebug() << "pdf page not written" << path;
    QFile::remove(path);
    return false;
}

} // namespace MuPdfUtil
