#pragma once
// A MuPDF document with a context of its own. One per render batch: made, used and destroyed on the
// batch's thread, never shared. After any MuPDF error the document and the context are dropped and every
// later call answers "nothing" without touching MuPDF again.

#include <QImage>
#include <QString>

#include <mupdf/fitz.h>

namespace MuPdfUtil {

class Document
{
public:
    Document();
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // False when the file cannot be opened, or is encrypted (no password is ever supplied).
    bool open(const QString &path);
    // MuPDF's count, asked once; -1 after an error.
    int pageCount() const;
    // The 0-based page in device RGB without alpha; null on failure. The caller drops it through context().
    fz_pixmap *loadPixmap(int page, fz_matrix ctm) const;
    // The 0-based page rendered with ctm straight into an RGB888 picture (white where the page draws
    // nothing); null on failure or for a page beyond kMaxPageSide (+ 1 for rounding) a side.
    QImage renderImage(int page, fz_matrix ctm) const;
    // The 0-based page's bounds in points; empty on failure.
    fz_rect pageBounds(int page) const;
    fz_context *context() const { return m_ctx; }
    // False once the context is gone (never made, or dropped after an error).
    bool isUsable() const { return m_ctx != nullptr; }
    QString errorString() const { return m_error; }

private:
    void fail(const char *operation) const;

    mutable fz_context *m_ctx = nullptr;
    mutable fz_document *m_doc = nullptr;
    mutable int m_pageCount = -1;
    mutable QString m_error;
};

// A page picture stays within kMaxPageSide pixels a side and kMaxPagePixels in all, whatever size the
// document gives its page (a PDF page may be 14400 points a side).
constexpr int kMaxPageSide = 4096;
constexpr qint64 kMaxPagePixels = 16 * 1024 * 1024;

// The scale at which a page of width x height points stays within both caps: scale itself when it
// does, less when not; 0 for a page without area.
float cappedScale(float width, float height, float scale);

// The page as an RGB888 picture at scale × 72 dpi, scaled down to the caps above, rendered once into the
// picture's own rows. Null when MuPDF fails, the page has no area or memory runs out.
QImage renderPage(const Document &doc, int page, float scale);

// Writes the page picture as PNG, through the document's MuPDF context while it is usable (Qt's writer
// otherwise). False (and no file left behind) when it cannot be written.
bool savePage(const Document &doc, const QImage &image, const QString &path);

} // namespace MuPdfUtil
