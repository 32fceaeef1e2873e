/*
 * Copies a rectangle of the X root window into a caller's BGRA buffer and paints the pointer on
 * top, by two routes that share one connection wrapper. The first attaches a shared memory segment
 * on both sides, so the server writes the pixels into memory that grabFrame then reads; the second
 * receives the pixels inside each reply. Both need their set-up call to succeed before a grab, and
 * both finish with drawPointer, which fetches the current cursor and has drawCursorImage clip and
 * blend it. A non-zero segment id marks the shared route as ready.
 */
#include "duplicationmanager.h"

#include <QDebug>
#include <QList>

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

ScreenGrabber::~ScreenGrabber() = default;

namespace {

// xcb hands out replies allocated with malloc, so they must go back through free, not delete; a
// null reply is allowed and tested by the callers.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *raw) { return Reply<T>(raw, &std::free); }

// A connection of the capture thread's own (xcb connections are not shared with Qt's GUI thread).
struct XConnection
{
    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;
    bool hasXFixes = false;

    bool open()
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        // xcb_connect returns an object even when it fails, and that object still has to be
        // disconnected, which close() does.
        if (xcb_connection_has_error(connection)) {
            close();
            return false;
        }
        // The display string also names a default screen; the iterator can only step forward, so
        // that screen is reached by counting.
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        screen = it.data;
        // XFixes answers nothing before its version is asked.
        auto version = reply(xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        hasXFixes = version && version->major_version >= 1;
        return screen != nullptr;
    }

    void close()
    {
        if (connection)
            xcb_disconnect(connection);
        connection = nullptr;
        screen = nullptr;
    }

    // 32 bits per pixel at the root's depth: the only layout copied as BGRA.
    bool rootIs32Bit() const
    {
        // The first pixmap format with the root's depth decides. Depth 24 stored in 32 bits
        // passes; a depth 16 root does not, because the copies assume 4 bytes per pixel.
        const xcb_setup_t *setup = xcb_get_setup(connection);
        for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
            if (f.data->depth == screen->root_depth)
                return f.data->bits_per_pixel == 32 && (screen->root_depth == 24 || screen->root_depth == 32);
        }
        return false;
    }

    void drawPointer(uchar *image, const QRect &area)
    {
        if (!hasXFixes)
            return;
        auto cursor = reply(xcb_xfixes_get_cursor_image_reply(
            connection, xcb_xfixes_get_cursor_image(connection), nullptr));
        if (!cursor || cursor->width == 0 || cursor->height == 0)
            return;
        // The cursor's x and y give the hot spot on the root window. With the pointer at (2000,
        // 100), hot spot (4, 4) and an area starting at (1920, 0), the image's corner lands at
        // (76, 96).
        drawCursorImage(image, area.width(), area.height(), xcb_xfixes_get_cursor_image_cursor_image(cursor.get()),
            cursor->width, cursor->height, cursor->x - cursor->xhot - area.x(), cursor->y - cursor->yhot - area.y());
    }
};

// The rectangle of the active output at index, in the order RandR lists outputs; the whole root
// window for index 0 when RandR lists none.
bool outputRectangle(xcb_connection_t *c, xcb_screen_t *screen, int index, QRect *rect)
{
    QList<QRect> outputs;
    auto resources = reply(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr));
    if (resources) {
        const xcb_randr_output_t *ids = xcb_randr_get_screen_resources_current_outputs(resources.get());
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
            auto output = reply(xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, ids[i], resources->config_timestamp), nullptr));
            // Outputs that are unplugged or drive no CRTC are skipped before counting, so index 0
            // is the first active output even when an unused connector is listed ahead of it.
            if (!output || output->crtc == XCB_NONE || output->connection != XCB_RANDR_CONNECTION_CONNECTED)
                continue;
            auto crtc = reply(xcb_randr_get_crtc_info_reply(
                c, xcb_randr_get_crtc_info(c, output->crtc, resources->config_timestamp), nullptr));
            if (crtc && crtc->width > 0 && crtc->height > 0)
                outputs.append(QRect(crtc->x, crtc->y, crtc->width, crtc->height));
        }
    }
    if (outputs.isEmpty())
        outputs.append(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    // An index past the active outputs is refused instead of falling back to another screen;
    // initDuplication reports it as an expected error.
    if (index < 0 || index >= outputs.size())
        return false;
    // An output partly off the root window is cut to it: the server refuses copies outside.
    *rect = outputs.at(index).intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    return !rect->isEmpty();
}

} // namespace

void drawCursorImage(uchar *image, int w, int h, const quint32 *cursor, int cw, int ch, int x, int y)
{
    if (!image || !cursor || w <= 0 || h <= 0)
        return;
    // Limits are in cursor coordinates. On a 1920 wide image, a 24 wide cursor at x = 1910 keeps
    // columns 0 to 9, and at x = -5 it starts at column 5. A cursor wholly outside gives empty
    // ranges, so nothing is drawn.
    const int firstRow = std::max(0, -y), lastRow = std::min(ch, h - y);
    const int firstColumn = std::max(0, -x), lastColumn = std::min(cw, w - x);
    for (int r = firstRow; r < lastRow; ++r) {
        quint32 *row = reinterpret_cast<quint32 *>(image) + size_t(y + r) * size_t(w) + x;
        const quint32 *source = cursor + size_t(r) * size_t(cw);
        for (int c = firstColumn; c < lastColumn; ++c) {
            const quint32 s = source[c];
            const quint32 alpha = s >> 24;
            if (alpha == 0)
                continue;
            // Premultiplied: result = source + destination x (1 - alpha), per channel.
            const quint32 p = row[c];
            quint32 out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                // Adding 127 rounds the division to the nearest value: source 64 with alpha 128
                // over 200 gives 64 + 100 = 164. The cap at 255 keeps a too bright channel from
                // spilling into its neighbour.
                const quint32 channel = ((s >> shift) & 0xFF) + (((p >> shift) & 0xFF) * (255 - alpha) + 127) / 255;
                out |= std::min<quint32>(channel, 255) << shift;
            }
            row[c] = out;
        }
    }
}

struct DuplicationState
{
    XConnection x;
    QRect rect;
    int shmId = -1;
    uchar *shared = nullptr;
    // Zero means not attached, and grabFrame then refuses to work.
    xcb_shm_seg_t segment = 0;
};

DUPLICATIONMANAGER::DUPLICATIONMANAGER()
    : d(std::make_unique<DuplicationState>())
{
}

// The mapping and the connection are raw handles that the state's own destructor would not give
// back.
DUPLICATIONMANAGER::~DUPLICATIONMANAGER() { releaseResources(); }

// Opens the connection, finds the output and sets up the shared segment, in that order, since each
// step needs the one before. Calling it again first drops the earlier set-up.
int DUPLICATIONMANAGER::initDuplication(int outputIndex)
{
    releaseResources();
    if (!d->x.open()) {
        qWarning() << "no X display for the desktop capture";
        return GrabUnexpectedError;
    }
    xcb_connection_t *c = d->x.connection;
    if (!d->x.rootIs32Bit()) {
        qWarning() << "the root window is not 32 bits per pixel";
        return GrabUnexpectedError;
    }
    if (!outputRectangle(c, d->x.screen, outputIndex, &d->rect))
        return GrabExpectedError;
    qWarning("rect:%d, %d, %d, %d", d->rect.left(), d->rect.right() + 1, d->rect.top(), d->rect.bottom() + 1);
    auto version = reply(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!version)
        return GrabExpectedError; // no MIT-SHM: a remote display
    // Widened before multiplying so that the product is not computed in int; a 1920 x 1080 output
    // needs 8294400 bytes.
    const size_t bytes = size_t(d->rect.width()) * size_t(d->rect.height()) * 4;
    d->shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (d->shmId < 0)
        return GrabExpectedError;
    void *address = shmat(d->shmId, nullptr, 0);
    // shmat reports failure as -1, not null; turning it into null lets the later checks and
    // releaseResources use a plain pointer test.
    d->shared = address == reinterpret_cast<void *>(-1) ? nullptr : static_cast<uchar *>(address);
    d->segment = xcb_generate_id(c);
    // The checked request waits for the server's answer, so the server has attached or refused
    // before the segment is marked for removal below. The last argument, 0, asks for write access,
    // which the server needs to store pixels.
    xcb_generic_error_t *error = d->shared ? xcb_request_check(c, xcb_shm_attach_checked(c, d->segment, d->shmId, 0))
                                           : nullptr;
    // Marked for removal at once: the segment goes when both sides detach, even after a crash.
    shmctl(d->shmId, IPC_RMID, nullptr);
    if (!d->shared || error) {
        std::free(error);
        d->segment = 0;
        return GrabExpectedError; // the server cannot reach our memory
    }
    return GrabSuccess;
}

int DUPLICATIONMANAGER::outputWidth() const { return d->rect.width(); }

int DUPLICATIONMANAGER::outputHeight() const { return d->rect.height(); }

QRect DUPLICATIONMANAGER::outputRect() const { return d->rect; }

// Sizes are reported before the buffer is looked at, so a call with a null buffer is a cheap size
// query without a grab. Otherwise buffer must hold width x height x 4 bytes.
int DUPLICATIONMANAGER::grabFrame(uchar *buffer, int *width, int *height)
{
    if (!d->segment)
        return GrabUnexpectedError;
    if (width)
        *width = d->rect.width();
    if (height)
        *height = d->rect.height();
    if (!buffer)
        return GrabSuccess;
    xcb_connection_t *c = d->x.connection;
    xcb_generic_error_t *error = nullptr;
    // The reply carries no pixels: its arrival means the server has finished writing them to the
    // shared segment, so the memory may be read only after it.
    auto image = reply(xcb_shm_get_image_reply(c,
        xcb_shm_get_image(c, d->x.screen->root, d->rect.x(), d->rect.y(), d->rect.width(), d->rect.height(), ~0u,
            XCB_IMAGE_FORMAT_Z_PIXMAP, d->segment, 0),
        &error));
    if (!image || error) {
        const bool lost = xcb_connection_has_error(c);
        std::free(error);
        return lost ? GrabUnexpectedError : GrabExpectedError; // a mode change cuts the output: retried
    }
    std::memcpy(buffer, d->shared, size_t(d->rect.width()) * size_t(d->rect.height()) * 4);
    // Drawn into the caller's copy, using a cursor fetched after the pixels were taken.
    d->x.drawPointer(buffer, d->rect);
    return GrabSuccess;
}

// Each handle is reset once released, so repeated calls do no harm. The detach request must
// precede close(), which ends the connection it is sent on.
void DUPLICATIONMANAGER::releaseResources()
{
    if (d->segment && d->x.connection)
        xcb_shm_detach(d->x.connection, d->segment);
    d->segment = 0;
    if (d->shared)
        shmdt(d->shared);
    d->shared = nullptr;
    d->shmId = -1;
    d->x.close();
}

struct PlainCopyState
{
    XConnection x;
    QRect rect;
};

PlainScreenCopy::PlainScreenCopy()
    : d(std::make_unique<PlainCopyState>())
{
}

PlainScreenCopy::~PlainScreenCopy() { d->x.close(); }

// Besides a missing display, a root that is not 32 bits per pixel or an empty rectangle also gives
// false.
bool PlainScreenCopy::open(const QRect &rect)
{
    d->x.close();
    d->rect = rect;
    return d->x.open() && d->x.rootIs32Bit() && !rect.isEmpty();
}

bool PlainScreenCopy::grab(uchar *buffer)
{
    xcb_connection_t *c = d->x.connection;
    if (!c)
        return false;
    auto image = reply(xcb_get_image_reply(c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d->x.screen->root, d->rect.x(), d->rect.y(), d->rect.width(),
            d->rect.height(), ~0u),
        nullptr));
    const size_t bytes = size_t(d->rect.width()) * size_t(d->rect.height()) * 4;
    // The reply's length is checked before the copy, so a shorter answer counts as a failed grab
    // and memcpy does not read past its end.
    if (!image || size_t(xcb_get_image_data_length(image.get())) < bytes)
        return false;
    std::memcpy(buffer, xcb_get_image_data(image.get()), bytes);
    d->x.drawPointer(buffer, d->rect);
    return true;
}
