// The office window: frame, preview view and pen board (this file's first half), and the page protocol
// of reports, records and page calls (second half).
#include "zudocumentwidget.h"

#include "zudocumentcallback.h"
#include "zudocumentframe.h"
#include "zuhttplimit.h"

#include <ncframelesshelper.h>
#include <zuappproperties.h>
#include <zubroadbrushobject.h>
#include <zugraphicsview.h>
#include <zuoriginlockedpage.h>
#include <zuwebbridge.h>

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

constexpr int kMaxButtonSide = 50;
// Slide numbers come from the page and from other members: the pen board never grows past this.
constexpr int kMaxSlides = 10000;
const char kMaxButtonNormalStyle[] = "#maxBtn{image: url(:/image/max_btn_2.svg);border:0px;padding:4px;}"
                                     "#maxBtn:pressed{image: url(:/image/max_btn_press_2.svg);padding:4px;}";

// The object name is also the selector in the style sheet. For the bar's buttons it further
// decides which on_..._clicked slot connectSlotsByName connects, so renaming a button cuts both
// ties.
QPushButton *imageButton(QWidget *parent, const char *name, const QString &normal, const QString &pressed, int side)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(side, side);
    button->setStyleSheet(QStringLiteral("#%1{image: url(:/image/%2);border:0px;outline:none;background:transparent;}"
                                         "#%1:pressed{image: url(:/image/%3);}")
                              .arg(QLatin1String(name), normal, pressed));
    return button;
}

QSpacerItem *fixedSpacer(int width) { return new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum); }

// Fields 1 to 7 of a record as numbers (field 8, the map, stays text); false when one is not a number.
bool numericFields(const QStringList &fields, QList<int> *numbers)
{
    // "1,3,2,x,0,0,0,m" stops at field 4 and leaves three numbers in the list, so callers must not
    // use it after false. A record with fewer than seven fields is accepted, which means the
    // caller has to check the size before indexing.
    numbers->clear();
    for (int i = 0; i < fields.size() && i < 7; ++i) {
        bool ok = false;
        numbers->append(fields.at(i).toInt(&ok));
        if (!ok) {
            qWarning() << "office record refused: field" << i + 1 << "is not a number";
            return false;
        }
    }
    return true;
}

} // namespace

// Handed to the bridge in initUI as the functions it may deliver. The names passed to callPage are
// all listed here; a new one has to be added too.
const QStringList &ZuDocumentWidget::pageFunctions()
{
    static const QStringList functions { QStringLiteral("zuLastclick"), QStringLiteral("zuNextclick"),
        QStringLiteral("zuJump"), QStringLiteral("zuRoll"), QStringLiteral("zuExcelJump"),
        QStringLiteral("zuExcelZoom"), QStringLiteral("zuMaskIt"), QStringLiteral("zuUnMaskIt"),
        QStringLiteral("zuMouseUp") };
    return functions;
}

// Only the part after the last dot counts, and it is searched rather than compared: "plan.docx" is
// a word document and "plan.doc.pdf" a PDF. A name with an unknown suffix or none keeps the
// current kind.
int ZuDocumentWidget::kindOfFile(const QString &fileName, int current)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.contains(QLatin1String("doc")))
        return WordDocument;
    if (suffix.contains(QLatin1String("ppt")))
        return Presentation;
    if (suffix.contains(QLatin1String("pdf")))
        return Pdf;
    if (suffix.contains(QLatin1String("xls")))
        return Spreadsheet;
    return current;
}

ZuDocumentWidget::ZuDocumentWidget(QWidget *parent, QWebEngineProfile *profile)
    : ZuDocumentWindowBase(parent, "office window")
{
    // The form comes first because initUI puts the preview view into the content widget and layout
    // made there.
    buildForm();
    initUI(profile);
}

ZuDocumentWidget::~ZuDocumentWidget()
{
    qDebug() << "ZuDocumentWidget  xigou==============";
    m_frameless->removeFrom(this);
    if (m_maskTimer)
        m_maskTimer->stop();
}

void ZuDocumentWidget::buildForm()
{
    setObjectName(QStringLiteral("ZuDocumentWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(842, 523);
    setMinimumSize(544, 359);

    QHBoxLayout *bar = nullptr;
    // bar is null until this call fills it in, and the content layout returned is where initUI
    // later adds the view.
    m_contentLayout = buildFrame({ "verticalLayout", "bakwidget", "verticalLayout_2", "contentwgt", nullptr }, &bar);
    m_contentWidget = m_contentLayout->parentWidget();
    m_bottomWidget->setAttribute(Qt::WA_StyledBackground);
    // Scoped to the bar: unscoped, its border and corners would also fall on the label and buttons.
    m_bottomWidget->setStyleSheet(QStringLiteral("#bottomwidget{\nborder-bottom-left-radius: 6px;\n"
                                                 "border-bottom-right-radius: 6px;\nborder-top:1px  solid #CCCCCC;\n"
                                                 "background: #23273B;}"));
    m_fileNameLabel = new QLabel(QStringLiteral("TextLabel"), m_bottomWidget);
    m_fileNameLabel->setTextFormat(Qt::PlainText); // a shared file's name
    m_fileNameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    m_fileNameLabel->setStyleSheet(
        QStringLiteral("font-size: 16px;\nfont-weight: 400;\ncolor: #FFFFFF;\nbackground: transparent;"));
    m_preBtn = imageButton(
        m_bottomWidget, "preBtn", QStringLiteral("ppt_pre_2.svg"), QStringLiteral("ppt_pre_press_2.svg"), 26);
    m_nextBtn = imageButton(
        m_bottomWidget, "nextBtn", QStringLiteral("ppt_next_2.svg"), QStringLiteral("ppt_next_press_2.svg"), 26);
    m_closeBtn = imageButton(
        m_bottomWidget, "closeBtn", QStringLiteral("close_btn_2.svg"), QStringLiteral("close_btn_press_2.svg"), 25);
    m_minBtn = imageButton(
        m_bottomWidget, "minBtn", QStringLiteral("min_btn_2.svg"), QStringLiteral("min_btn_press_2.svg"), 25);
    m_maxBtn = imageButton(
        m_bottomWidget, "maxBtn", QStringLiteral("max_btn_2.svg"), QStringLiteral("max_btn_press_2.svg"), 25);
    bar->addItem(fixedSpacer(31));
    bar->addWidget(m_fileNameLabel);
    bar->addItem(fixedSpacer(10));
    bar->addWidget(m_preBtn);
    bar->addItem(fixedSpacer(30));
    bar->addWidget(m_nextBtn);
    // The one expanding spacer takes up the spare width and so keeps the window buttons at the
    // right end.
    bar->addItem(new QSpacerItem(279, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bar->addWidget(m_closeBtn);
    bar->addItem(fixedSpacer(5));
    bar->addWidget(m_minBtn);
    bar->addItem(fixedSpacer(5));
    bar->addWidget(m_maxBtn);
    bar->addItem(fixedSpacer(16));
}

void ZuDocumentWidget::initUI(QWebEngineProfile *profile)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setAttribute(Qt::WA_TranslucentBackground);
    // ZuDocumentWindow::office looks for exactly this text; with another value the window manager
    // would not recognise the window as a document.
    setProperty("type", QStringLiteral("pptWidget"));

    attachFrame(false);

    ZuWebEngine::prepare();
    m_view = new QWebEngineView(m_contentWidget);
    m_view->setObjectName(QStringLiteral("previewView"));
    // The page stays on the preview's origin: any other navigation is refused.
    auto *page = new ZuOriginLockedPage(
        profile ? profile : QWebEngineProfile::defaultProfile(), QStringLiteral("office preview:"), m_view);
    m_view->setPage(page);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_view->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_view->setAttribute(Qt::WA_AcceptTouchEvents, false);
    m_contentLayout->addWidget(m_view);

    m_callback = new ZuDocumentCallback(this);
    m_callback->setObjectName(QStringLiteral("zu"));
    m_bridge = new ZuWebBridge(page, QStringLiteral("zu"), m_callback, this);
    m_bridge->setDeliveryFunctions(pageFunctions());
    m_page = page;
    // Reports pass only while the page exists, loadDocument has set an origin, and the bridge
    // accepts the current page. Before the first loadDocument the origin is empty, so nothing gets
    // through.
    m_callback->setGate([this] { return m_page && !m_previewOrigin.isEmpty() && m_bridge->currentPageAllowed(); });

    // The pen board goes before its view among the window's children, so it is deleted first.
    m_penBoard = new ZuBroadBrushObject(this);
    m_penBoard->setPen(QColor(255, 255, 255, 255), 2);
    m_penBoard->view()->setViewFlags(2);
    m_penBoard->view()->setParent(this);
    m_penBoard->showScreen();
    updateFileNameLabelSize();
    m_preBtn->hide();
    m_nextBtn->hide();

    followBoardFrame();
    connect(m_penBoard, &ZuBroadBrushObject::snapshotLoadFinished, this, [this] {
        if (!m_pendingRecord.isEmpty()) {
            // The copy is needed: changedData takes its text by reference and either clears
            // m_pendingRecord or, before the load, stores the text there again.
            const QString record = m_pendingRecord;
            m_pendingRecord.clear();
            changedData(record);
        }
        emit sig_snapshotLoadFinished();
        qDebug() << "snapshotLoadFinished=============";
        setAuthorize(m_authorized);
    });
    connect(m_callback, &ZuDocumentCallback::sigZuCounts, this,
        [this](const QString &a, const QString &b, const QString &c, const QString &d, const QString &e,
            const QString &f, const QString &g, const QString &h) {
            onReport({ a, b, c, d, e, f, g, h });
        });
    // Sender and receiver are the same object, so onLoaded runs inside the emit in onReport,
    // before the rest of the load report is handled.
    connect(this, &ZuDocumentWidget::sigLoadfinished, this, &ZuDocumentWidget::onLoaded);

    m_loadTimer = new QTimer(this);
    m_loadTimer->setSingleShot(true);
    connect(m_loadTimer, &QTimer::timeout, this, &ZuDocumentWidget::onLoadTimeout);
    m_buttonLock = new QTimer(this);
    m_buttonLock->setSingleShot(true);
    connect(m_buttonLock, &QTimer::timeout, this, [this] {
        for (QPushButton *button : { m_nextBtn, m_maxNextBtn, m_preBtn, m_maxPreBtn })
            button->setEnabled(true);
    });

    // Stays disabled until a delay after the load has passed; onLoaded starts that delay.
    m_maxBtn->setEnabled(false);
    initMaxLayout();
    // Connects the bar's buttons to the on_..._clicked slots by object name, so the buttons must
    // exist by now. Connecting them by hand as well would run each slot twice per click. The
    // buttons of the maximized window have no such slots and are connected in initMaxLayout.
    QMetaObject::connectSlotsByName(this);
}

void ZuDocumentWidget::initMaxLayout()
{
    m_maxPreBtn = imageButton(this, "m_maxPreBtn", QStringLiteral("max_pre_btn_2.svg"),
        QStringLiteral("max_pre_press_btn_2.svg"), kMaxButtonSide);
    m_maxNextBtn = imageButton(this, "m_maxNextBtn", QStringLiteral("max_next_btn_2.svg"),
        QStringLiteral("max_next_press_btn_2.svg"), kMaxButtonSide);
    m_maxCloseBtn = imageButton(this, "m_maxCloseBtn", QStringLiteral("max_close_btn.svg"),
        QStringLiteral("max_close_press_btn_2.svg"), kMaxButtonSide);
    m_maxMinBtn = imageButton(this, "m_maxMinBtn", QStringLiteral("max_min_btn.svg"),
        QStringLiteral("max_min_press_btn_2.svg"), kMaxButtonSide);
    m_maxNormalBtn = imageButton(this, "m_maxNormalBtn", QStringLiteral("max_normal_btn.svg"),
        QStringLiteral("max_normal_press_btn_2.svg"), kMaxButtonSide);
    connect(m_maxPreBtn, &QPushButton::clicked, this, &ZuDocumentWidget::on_preBtn_clicked);
    connect(m_maxNextBtn, &QPushButton::clicked, this, &ZuDocumentWidget::on_nextBtn_clicked);
    connect(m_maxCloseBtn, &QPushButton::clicked, this, [this] {
        if (!m_authorized)
            return;
        // Unlike the bar's close button, this one does not wait for a running load: the window is
        // closed and the page deleted at once.
        emit sigClose();
        close();
        closeCef();
    });
    connect(m_maxMinBtn, &QPushButton::clicked, this, &ZuDocumentWidget::on_minBtn_clicked);
    connect(m_maxNormalBtn, &QPushButton::clicked, this, [this] {
        // Role 1 can leave the maximized state even without the operating right, whereas closing
        // above requires it.
        if (m_authorized || m_role == 1)
            restoreFromMax();
    });
    for (QPushButton *button : { m_maxPreBtn, m_maxNextBtn, m_maxCloseBtn, m_maxMinBtn, m_maxNormalBtn })
        button->hide();
}

// Paging buttons appear only for a presentation. Role 1 gets all the others as well; any other
// role gets just the paging buttons, and only while authorized. For role 1 the right is not tested
// here but in the click handlers.
void ZuDocumentWidget::setMaxButtonsVisible(bool visible)
{
    const bool presentation = m_kind == Presentation && visible;
    if (m_role == 1) {
        m_maxPreBtn->setVisible(presentation);
        m_maxNextBtn->setVisible(presentation);
        m_maxCloseBtn->setVisible(visible);
        m_maxMinBtn->setVisible(visible);
        m_maxNormalBtn->setVisible(visible);
        return;
    }
    for (QPushButton *button : { m_maxCloseBtn, m_maxMinBtn, m_maxNormalBtn })
        button->hide();
    m_maxPreBtn->setVisible(presentation && m_authorized);
    m_maxNextBtn->setVisible(presentation && m_authorized);
}

void ZuDocumentWidget::placeMaxButtons()
{
    if (!m_isMax)
        return;
    // Paging buttons sit either side of the middle with a gap of 28. In a window of 1000 by 600, y
    // is 600 - 50 - 19 = 531, the left button starts at 500 - 50 - 14 = 436 and the right one at
    // 514.
    const int w = width();
    const int y = height() - kMaxButtonSide - 19;
    m_maxPreBtn->move(w / 2 - kMaxButtonSide - 14, y);
    m_maxNextBtn->move(w / 2 + 14, y);
    placeCornerButtons(m_maxCloseBtn, m_maxMinBtn, m_maxNormalBtn, y);
}

// Roles other than 1 lose resizing by the frame. Setting role 1 leaves the frame's resize setting
// as it is.
void ZuDocumentWidget::setRole(int role)
{
    m_role = role;
    m_penBoard->setRole(role);
    if (role != 1)
        m_frameless->setWidgetResizable(false);
}

// Records the normal size and makes it the minimum, which also enlarges a window that is smaller.
// The content width is kept as the width less 10, so 544 gives 534; the file name label and the
// sheet zoom are computed from it.
void ZuDocumentWidget::setSize(const QSize &size)
{
    m_placement.normalSize = size;
    m_contentSize.setWidth(size.width() - 10);
    setMinimumSize(size);
    qDebug() << "setSize ==================>" << m_placement.normalSize << m_view->width();
    if (minimumWidth() >= m_view->width())
        updateFileNameLabelSize();
}

void ZuDocumentWidget::setBottomWidgetHeight(int height)
{
    qDebug() << "setBottomWidgetHeight=========" << height;
    m_bottomWidget->setFixedHeight(height);
}

int ZuDocumentWidget::bottomWidgetHeight() const { return m_bottomWidget->height(); }

void ZuDocumentWidget::setUuid(const QString &uuid)
{
    m_penBoard->setUuid(uuid);
    qDebug() << "setUuid ===========" << uuid;
}

void ZuDocumentWidget::showScreen()
{
    if (m_kind != Spreadsheet)
        m_penBoard->showScreen();
}

// Returns false and emits sigLoadFailed when the address is refused or the page is already gone.
// The title, kind and paging buttons have been changed by then. True means only that loading has
// started: the outcome follows as sigLoadfinished, or as sigLoadFailed on a timeout.
bool ZuDocumentWidget::loadDocument(const QString &url, const QString &fileName, const QString &extra)
{
    m_preBtn->hide();
    m_nextBtn->hide();
    m_fileNameLabel->setText(QFileInfo(fileName).fileName());
    m_kind = kindOfFile(fileName, m_kind);
    if (m_kind == Presentation) {
        m_preBtn->show();
        m_nextBtn->show();
    }
    m_penBoard->setRemote(m_kind != Spreadsheet);
    m_extra = extra;
    if (m_kind == Spreadsheet)
        m_penBoard->hideScreen();

    const QUrl address(url);
    const QString domain = qApp->property(ZuAppProperty::kZuDomain).toString();
    // The same rule as for downloads, here with the host taken from the application's property.
    if (!ZuHttpLimit::isAllowedHost(address, domain, m_resourceHosts)) {
        qWarning() << "office preview refused: not an address of the service or a resource host";
        emit sigLoadFailed();
        return false;
    }
    if (!m_page) {
        qWarning() << "office preview: the view was closed";
        emit sigLoadFailed();
        return false;
    }
    // Origin, page lock and bridge must all be set before load(): the page refuses navigation off
    // its locked origin, and the gate drops reports while no origin is known, including the one
    // that announces the load.
    m_previewOrigin = ZuWebBridge::originOf(address);
    static_cast<ZuOriginLockedPage *>(m_page.data())->lockTo(address);
    m_bridge->setAllowedOrigins({ address });
    // Stopped by the page's report of type 0; if none comes, onLoadTimeout gives the window up.
    m_loadTimer->start(m_timings.loadTimeout);
    m_page->load(address);
    return true;
}

void ZuDocumentWidget::updateFileNameLabelSize()
{
    // Until the layout has given the view its width, the view can be narrower than the window's
    // minimum allows; the content width recorded by setSize then stands in.
    int w = m_view->width();
    if (w < minimumWidth() - 10)
        w = m_contentSize.width();
    // A view 800 wide gives the label 800 / 2 - 71 = 329, leaving the rest to the paging and
    // window buttons.
    m_fileNameLabel->setFixedWidth(w / 2 - 71);
    qDebug() << "updateFileName ==============" << w << m_fileNameLabel->width();
}

void ZuDocumentWidget::resizeEvent(QResizeEvent *event)
{
    // The maximized window's buttons are in no layout, so they have to be moved by hand at each
    // resize.
    placeMaxButtons();
    QWidget::resizeEvent(event);
    if (m_view->width() + 10 >= minimumWidth())
        updateFileNameLabelSize();
}

QRect ZuDocumentWidget::previewRect() const { return QRect(m_view->mapTo(this, QPoint(0, 0)), m_view->size()); }

// Finds the largest rectangle with the slide's proportions that fits the preview, in window
// coordinates. For a slide of 1000 by 500 the ratio is 2: a preview of 900 by 400 has width to
// spare and gives 800 by 400, while one of 600 by 400 is too narrow and gives 600 by 300. Until a
// slide size is known the result is an empty rectangle, which callers must test for.
QRect ZuDocumentWidget::fittedSlide() const
{
    const QRect preview = previewRect();
    if (m_slideSize.width() <= 0 || m_slideSize.height() <= 0)
        return QRect();
    const double r = double(m_slideSize.width()) / m_slideSize.height();
    QSize fit;
    if (preview.width() >= preview.height() * r)
        fit = QSize(int(preview.height() * r), preview.height());
    else
        fit = QSize(preview.width(), int(preview.width() / r));
    const int x = (width() - fit.width()) / 2 + preview.x();
    const int y = (preview.height() - fit.height()) / 2 + preview.y() + (m_isMax ? 0 : 5);
    return QRect(QPoint(x, y), fit);
}

// The pen board covers the slide, centred in the preview; call kind 3 also rescales its scene.
void ZuDocumentWidget::layoutBoard(int callKind)
{
    const QRect fit = fittedSlide();
    if (fit.isEmpty())
        return; // no slide size yet
    m_penBoard->showScreen();
    if (callKind == 3)
        m_penBoard->scaleView(fit.width(), fit.height(), false);
    m_penBoard->setViewMove(fit.x(), fit.y(), fit.width(), fit.height());
}

void ZuDocumentWidget::on_maxBtn_clicked()
{
    if (!m_authorized)
        return;
    // The board is hidden while the geometry changes. layoutBoard shows it again once the slide
    // size is known; without one it stays hidden.
    m_penBoard->hideScreen();
    if (!m_isMax) {
        // The normal geometry is recorded here, before anything moves, which is why
        // setWidgetStatus is told not to record it again.
        m_placement.normalSize = size();
        m_placement.normalPos = pos();
        setWidgetStatus(true, true);
        emit sigMax();
        return;
    }
    setWidgetStatus(false, true);
    emit sigNormal();
    // Overrides the position setWidgetStatus has just restored: by this button the window returns
    // to the middle of its parent.
    if (QWidget *parent = parentWidget())
        move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
}

// Geometry, margins and buttons change only when the state really differs; a repeated call just
// refreshes the drag permission and the board. Emits no sigMax or sigNormal itself, so callers
// that need them emit them.
void ZuDocumentWidget::setWidgetStatus(bool max, bool fromHistory)
{
    if (max != m_isMax) {
        m_isMax = max;
        if (max) {
            if (!fromHistory) {
                m_placement.normalSize = size();
                m_placement.normalPos = pos();
            }
            // Without margins and bar the preview fills the whole window, and the floating buttons
            // take over from the bar.
            m_windowLayout->setContentsMargins(0, 0, 0, 0);
            m_bottomWidget->hide();
            setMaxButtonsVisible(true);
            placeMaxButtons();
        } else {
            m_bottomWidget->show();
            setMaxButtonsVisible(false);
            m_maxBtn->setStyleSheet(QString::fromLatin1(kMaxButtonNormalStyle));
            m_windowLayout->setContentsMargins(kNormalMargin, kNormalMargin, kNormalMargin, kNormalMargin);
            resize(m_placement.normalSize);
            move(m_placement.normalPos);
        }
    }
    // A maximized window is not draggable; m_savedDragging remembers the permission for the way
    // back.
    m_frameless->setWidgetMovable(!m_isMax && m_savedDragging);
    // Layout changes normally wait for the event loop. layoutBoard reads the view's geometry right
    // away, so without this it would place the board by the old size.
    if (layout())
        layout()->activate();
    layoutBoard(3);
    qDebug() << "m_size ============" << m_placement.normalSize;
}

// The way back taken by the maximized window's own button. Besides restoring the stored placement
// it emits sigNormal and the new position, neither of which setWidgetStatus does.
void ZuDocumentWidget::restoreFromMax()
{
    m_penBoard->hideScreen();
    m_isMax = false;
    m_bottomWidget->show();
    setMaxButtonsVisible(false);
    m_maxBtn->setStyleSheet(QString::fromLatin1(kMaxButtonNormalStyle));
    m_windowLayout->setContentsMargins(kNormalMargin, kNormalMargin, kNormalMargin, kNormalMargin);
    qDebug() << "======================>" << m_placement.normalSize;
    m_placement.restore(this, bottomWidgetHeight());
    emit sigNormal();
    m_frameless->setWidgetMovable(true);
    emit sig_widgetMove(ZuDocumentFrame::positionObject(this, uuid()));
    if (layout())
        layout()->activate();
    layoutBoard(3);
}

// Once the page is loaded this only emits sigClose and leaves the closing to the receiver. During
// a load the window is just hidden and the wish remembered; onLoaded or onLoadTimeout then closes
// it.
void ZuDocumentWidget::on_closeBtn_clicked()
{
    if (!m_authorized)
        return;
    m_closeRequested = true;
    qDebug() << "on close ==========>" << m_loaded;
    if (m_loaded) {
        emit sigClose();
        return;
    }
    hide();
    emit sig_hide();
}

// The load timer is stopped first so that it cannot report a failure for a page that was closed on
// purpose. After this the gate refuses reports and loadDocument fails. A second call finds no page
// and just closes the view again.
void ZuDocumentWidget::closeCef()
{
    m_loadTimer->stop();
    // The page (and its renderer) goes now; the empty view stays until the window goes.
    if (m_page) {
        m_page->triggerAction(QWebEnginePage::Stop);
        delete m_page;
    }
    m_view->close();
    qDebug() << "closeCef=================";
}

void ZuDocumentWidget::applyScale(int width, int height, int pWidth)
{
    ZuDocumentWindowBase::applyScale(width, height, pWidth);
    if (layout())
        layout()->activate();
    layoutBoard(3);
}

QJsonObject ZuDocumentWidget::sizeObject() const { return ZuDocumentFrame::sizeObject(this, m_view->size(), uuid()); }

void ZuDocumentWidget::mousePressEvent(QMouseEvent *event)
{
    if (ignoredUnauthorized(event))
        return;
    m_pressed = true;
    // Compared at release to tell a resize from a plain move.
    m_previewSizeAtPress = m_view->size();
    m_frameless->setWidgetMovable(m_role == 1 && m_savedDragging);
    if (QRect(0, 0, m_view->width(), m_view->height()).contains(event->pos())) {
        m_pressInPreview = true;
        // Dragging is suspended for a press in this area and given back at release. The value
        // saved is the one set just above, so for a role other than 1 it is false.
        m_savedDragging = m_frameless->isWidgetMovable();
        m_frameless->setWidgetMovable(false);
    }
    emit clicked();
    QWidget::mousePressEvent(event);
}

void ZuDocumentWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (ignoredUnauthorized(event))
        return;
    if (m_moved && m_role == 1 && !m_isMax) {
        // An unchanged preview size means the window was only moved, so its position is enough.
        // After a resize the position is sent as well, because dragging a left or top edge changes
        // both.
        if (m_view->size() == m_previewSizeAtPress) {
            emit sig_widgetMove(ZuDocumentFrame::positionObject(this, uuid()));
            m_moved = false;
        } else {
            emit sig_scaleWidget(sizeObject());
            emit sig_widgetMove(ZuDocumentFrame::positionObject(this, uuid()));
        }
    }
    if (m_pressInPreview) {
        m_frameless->setWidgetMovable(m_savedDragging);
        m_pressInPreview = false;
        callPage(QStringLiteral("zuMouseUp"));
    }
    // No real view has this size, so a release without a press cannot pass for a plain move.
    m_previewSizeAtPress = QSize(-1, -1);
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void ZuDocumentWidget::setStylus(int stylus)
{
    qDebug() << "view stylus ===================>" << stylus;
    m_stylus = stylus;
    // Before the load the tool is only remembered; onLoaded applies it.
    if (m_loaded)
        m_penBoard->view()->setStylus(stylus);
}

// --- page protocol ------------------------------------------------------------------------------------

void ZuDocumentWidget::callPage(const QString &function, const QVariantList &arguments)
{
    emit m_callback->deliverArguments(function, arguments);
}

void ZuDocumentWidget::send(int recordKind, const QString &text)
{
    // Without the right, or before the load, a record is dropped and not queued. A member who
    // merely follows therefore does not send back the changes the page reports.
    if (m_authorized && m_loaded)
        emit sig_pptChangedRPC(recordKind, uuid(), text, m_zValue);
}

// Handles one report of eight texts, the first being its type: 0 says the page has loaded, 1 that
// the page or sheet changed, 2 gives the slide size, 3 asks for a new layout or zoom, while 4 and
// 5 are only passed on. The third value is read once at the top but means different things: a page
// or sheet number for most types, the slide's height for type 2. Whether it was a number is kept
// in ok.
void ZuDocumentWidget::onReport(const QStringList &values)
{
    const QString &type = values.at(0);
    qDebug() << "wos =============" << m_kind << type;
    const QString full = values.join(QLatin1Char(','));
    bool ok = false;
    const int curryPage = values.at(2).toInt(&ok);
    if (type == QLatin1String("0")) {
        if (m_loaded)
            return; // one load per page
        m_loaded = true;
        m_loadTimer->stop();
        emit sigLoadfinished();
        // onLoaded has already run by now and, with a close pending, has deleted the page, so
        // nothing more may be set up.
        if (m_closeRequested)
            return;
        m_currentPage = curryPage;
        if (m_kind == Spreadsheet) {
            m_penBoard->hideScreen();
            send(5, full);
        } else if (m_kind == Presentation) {
            // Opening on page 3 adds two scenes. Page 1, or a value that is no number and reads as
            // 0, adds none; a huge number is cut off by the limit.
            for (int i = 1; i < curryPage && i < kMaxSlides; ++i)
                m_penBoard->addScene(false);
        }
        if (m_role == 1 && m_kind == Presentation) {
            send(4, full);
        } else if (m_role == 1 && m_kind == Spreadsheet) {
            // jumpExcelPage acts on first fields 1 and 4 only, so the load report is rewritten:
            // "0,5,2,..." goes out as "1,5,2,..." and selects sheet 2 at the receiver.
            send(5, QStringLiteral("1,") + values.mid(1).join(QLatin1Char(',')));
            // The scroll position comes from values 3 and 4 and must go into fields 2 and 3, where
            // jumpExcelPage looks for it. With 40 and 7 the record starts "4,40,7,40,7".
            send(10,
                QStringList { QStringLiteral("4"), values.at(3), values.at(4), values.at(3), values.at(4), values.at(5),
                    values.at(6), values.at(7) }
                    .join(QLatin1Char(',')));
        }
    } else if (type == QLatin1String("1")) {
        if (m_kind == Spreadsheet) {
            send(5, full);
            if (ok)
                zoomSheetOnce(curryPage);
            return;
        }
        // Pages count from 1 and scenes from 0, so page 0 would ask for scene -1.
        if (m_kind != Presentation || !ok || curryPage < 1 || curryPage > kMaxSlides)
            return;
        // m_currentPage still holds the page before this report. If that was the page being
        // followed, the pending followSlide is stopped, as it would pull the board back from the
        // page just reached.
        if (m_currentPage == m_followTarget && m_followTimer && m_followTimer->isActive())
            m_followTimer->stop();
        // With three scenes and page 5, two are added and the board goes to scene 4, so each page
        // up to the current one has a scene of its own.
        if (m_penBoard->sceneCount() < curryPage) {
            while (m_penBoard->sceneCount() < curryPage)
                m_penBoard->addScene(true);
            m_penBoard->jumpScene(m_penBoard->sceneCount() - 1);
            layoutBoard(3);
        }
        m_currentPage = curryPage;
        m_penBoard->jumpScene(m_currentPage - 1);
        layoutBoard(3);
        if (m_lastMap != values.at(7))
            m_lastMap = values.at(7);
        qDebug() << "modify==============";
        if (m_role == 1)
            send(4, full);
    } else if (type == QLatin1String("2") || type == QLatin1String("3")) {
        if (type == QLatin1String("2") && m_kind == Presentation) {
            // In this type values 1 and 2 are the slide's width and height. If either is missing
            // or not positive, the previous size stays in force.
            const int w = values.at(1).toInt();
            if (ok && w > 0 && curryPage > 0)
                m_slideSize = QSize(w, curryPage);
        }
        if (type == QLatin1String("3") && m_kind == Spreadsheet && ok)
            zoomSheetOnce(curryPage);
        if (m_kind != Presentation)
            return;
        // Type 2 only positions the board, while type 3 also rescales its scene.
        layoutBoard(type.toInt());
        if (type == QLatin1String("2")) {
            // The pen settings are applied again here, so values chosen before the slide size was
            // known reach the board.
            m_penBoard->setPenColor(m_penColor);
            m_penBoard->setPenWidth(m_penWidth);
            m_penBoard->setHightColor(m_hightColor);
            m_penBoard->setHightWidth(m_hightWidth);
            m_penBoard->setEraseWidth(m_eraseWidth);
            setStylus(m_stylus);
            // Adding before removing keeps the number of scenes as it was without ever dropping
            // below it in between; layoutBoard(3) below then scales to the new slide size.
            m_penBoard->addScene(false);
            m_penBoard->removeScene(0);
            layoutBoard(3);
        }
    } else if (type == QLatin1String("5")) {
        // m_lastMap is also updated by type 1, so a map that already went out with a page change
        // is not sent a second time.
        if (m_kind == Presentation && values.at(7) != m_lastMap) {
            m_lastMap = values.at(7);
            send(7, full);
        }
    } else if (type == QLatin1String("4")) {
        if (m_kind == Spreadsheet)
            send(10, full);
    }
}

// Going from sheet 1 to sheet 2 and back zooms twice in all, once for each sheet, so a zoom
// changed afterwards is not reset on return.
void ZuDocumentWidget::zoomSheetOnce(int sheet)
{
    if (m_zoomedSheets.contains(sheet))
        return;
    excelZoom();
    m_zoomedSheets.append(sheet);
}

// Applies a record from another member. Before the load only the latest one is kept, since each
// record states the whole position; onLoaded replays it. A record must have exactly eight fields,
// and because empty ones are skipped in the split, a record with an empty field is refused.
void ZuDocumentWidget::changedData(const QString &text)
{
    qDebug() << "changredData ===================" << m_loaded << text;
    if (!m_loaded) {
        m_pendingRecord = text;
        return;
    }
    const QStringList fields = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<int> numbers;
    if (fields.size() != 8 || !numericFields(fields, &numbers))
        return;
    // First field 10 is a request to turn the page, as jumpNext and jumpPrevious send it for role
    // 2: "10,2,1,1,1,1,1,1" makes role 1 go forward, and a 1 in second place goes back.
    if (numbers.at(0) == 10 && m_role == 1) {
        if (numbers.at(1) == 1)
            callPage(QStringLiteral("zuLastclick"));
        else if (numbers.at(1) == 2)
            callPage(QStringLiteral("zuNextclick"));
    } else {
        // The page is told to jump at once, to the page in field 3 and the click in field 5, with
        // the map from field 8. The board follows when the timer runs out. Each new record
        // replaces the target and restarts the timer, so of several quick records only the last
        // moves the board.
        m_followTarget = numbers.at(2);
        if (!m_followTimer) {
            m_followTimer = new QTimer(this);
            m_followTimer->setSingleShot(true);
            connect(m_followTimer, &QTimer::timeout, this, &ZuDocumentWidget::followSlide);
        }
        m_followTimer->start(m_timings.follow);
        callPage(QStringLiteral("zuJump"), { numbers.at(2), numbers.at(4), fields.at(7) });
        qDebug() << "=====================executeJavascript";
    }
    m_pendingRecord.clear();
}

// The target comes from a record, so its range is checked before scenes are added. If the board
// has enough scenes it just jumps; otherwise it grows to the target first, say from 3 scenes to 5,
// and is then scaled and placed over the slide.
void ZuDocumentWidget::followSlide()
{
    if (m_followTarget < 1 || m_followTarget > kMaxSlides)
        return;
    if (m_penBoard->sceneCount() >= m_followTarget) {
        m_penBoard->jumpScene(m_followTarget - 1);
        return;
    }
    while (m_penBoard->sceneCount() < m_followTarget)
        m_penBoard->addScene(true);
    m_penBoard->jumpScene(m_penBoard->sceneCount() - 1);
    m_penBoard->showScreen();
    const QRect fit = fittedSlide();
    if (fit.isEmpty())
        return;
    m_penBoard->scaleView(fit.width(), fit.height(), false);
    m_penBoard->setViewMove(fit.x(), fit.y(), fit.width(), fit.height());
}

// Applies a sheet record: "4,40,7" scrolls by zuRoll(40, 7), and "1,5,2" opens sheet 2 by
// zuExcelJump. Short records are possible, hence the size checks before fields 2 and 3 are read.
// Before the load the last record of each sort is kept separately, so a scroll does not displace a
// sheet change.
void ZuDocumentWidget::jumpExcelPage(const QString &text)
{
    qDebug() << "jumpExcelPage=============" << text << m_loaded;
    const QStringList fields = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<int> numbers;
    if (fields.isEmpty() || !numericFields(fields, &numbers))
        return;
    if (m_loaded) {
        if (numbers.at(0) == 4 && numbers.size() >= 3) {
            callPage(QStringLiteral("zuRoll"), { numbers.at(1), numbers.at(2) });
            m_pendingScrollRecord.clear();
        } else if (numbers.at(0) == 1 && numbers.size() >= 3) {
            callPage(QStringLiteral("zuExcelJump"), { numbers.at(2) });
            m_pendingSheetRecord.clear();
        }
        return;
    }
    if (fields.size() > 1 && numbers.at(0) == 4)
        m_pendingScrollRecord = text;
    else if (fields.size() > 1 && numbers.at(0) == 1)
        m_pendingSheetRecord = text;
}

void ZuDocumentWidget::onLoaded()
{
    qDebug() << "sigLoadfinished=====================>" << m_closeRequested;
    // Carries out the close requested while the page was still loading.
    if (m_closeRequested) {
        emit sigClose();
        closeCef();
        close();
        return;
    }
    setStylus(m_stylus);
    // Copies, because the calls below take their text by reference and clear these members while
    // they work.
    const QString record = m_pendingRecord;
    const QString sheet = m_pendingSheetRecord;
    const QString scroll = m_pendingScrollRecord;
    if (!record.isEmpty())
        changedData(record);
    // The sheet goes before the scroll, so that the scroll position applies to the sheet just
    // opened.
    if (!sheet.isEmpty())
        jumpExcelPage(sheet);
    if (!scroll.isEmpty())
        jumpExcelPage(scroll);
    m_penBoard->getAllSnapShotData();
    m_pendingRecord.clear();
    m_pendingSheetRecord.clear();
    m_pendingScrollRecord.clear();
    // The rights take effect on the loaded page now, not only once the pen board's snapshots arrive
    // (which may be never when the snapshot service is away).
    setAuthorize(m_authorized);
    if (!m_maxEnableStarted) {
        m_maxEnableStarted = true;
        // The window as context cancels the call if the window is destroyed during the delay. The
        // flag above lets it start only once.
        QTimer::singleShot(m_timings.maxEnable, this, [this] { m_maxBtn->setEnabled(true); });
    }
}

// A page that never reports its load would keep the window (and its place among the open windows).
void ZuDocumentWidget::onLoadTimeout()
{
    if (m_loaded)
        return;
    qWarning() << "office preview did not load in" << m_timings.loadTimeout << "ms";
    // The failure is announced while the window still exists; sigClose is added only if the user
    // had already asked to close.
    emit sigLoadFailed();
    if (m_closeRequested)
        emit sigClose();
    closeCef();
    close();
}

void ZuDocumentWidget::excelZoom()
{
    const QScreen *screen = this->screen();
    const double dpi = (screen ? screen->logicalDotsPerInchX() : 96.0) / 96.0;
    // Zoom in percent from the content width: 960 at 96 dpi gives 960 / 1920 * 100 * 3 = 150, and
    // a device pixel ratio of 2 halves that to 75.
    const float zoom = float(m_contentSize.width() * dpi / 1920 * 100 * 3);
    const double ratio = qApp->devicePixelRatio();
    // The detour through text rounds to six significant digits: a width of 534 at 120 dpi gives
    // 104.296875, which is sent as 104.297.
    const double value = QString::number(zoom / (ratio > 0 ? ratio : 1.0), 'g').toDouble();
    callPage(QStringLiteral("zuExcelZoom"), { value });
}

// Buttons follow the right at once, even before the load. Stylus, board, mask and dragging wait
// for the loaded page, which is why onLoaded calls this again. For roles other than 1 the window
// buttons stay hidden whatever the right is.
void ZuDocumentWidget::setAuthorize(bool authorized)
{
    m_authorized = authorized;
    const bool presentation = m_kind == Presentation;
    if (m_role == 1) {
        m_nextBtn->setVisible(presentation && authorized);
        m_preBtn->setVisible(presentation && authorized);
        m_maxBtn->setVisible(authorized);
        m_minBtn->setVisible(authorized);
        m_closeBtn->setVisible(authorized);
    } else {
        m_maxBtn->hide();
        m_minBtn->hide();
        m_closeBtn->hide();
        m_nextBtn->setVisible(presentation && authorized);
        m_preBtn->setVisible(presentation && authorized);
    }
    setMaxButtonsVisible(m_isMax);
    if (!m_loaded)
        return;
    // For role 2 the mask is set a second time after a delay, using the right valid at that
    // moment. The timer is created only once, so this repeat happens once per window.
    if (m_role == 2 && !m_maskTimer) {
        m_maskTimer = new QTimer(this);
        m_maskTimer->setSingleShot(true);
        connect(m_maskTimer, &QTimer::timeout, this, [this] {
            if (m_view)
                setMask(m_authorized);
        });
        m_maskTimer->start(m_timings.mask);
    }
    // Without the right the view gets stylus 19 directly while m_stylus keeps the chosen tool, so
    // that tool returns together with the right.
    if (authorized)
        setStylus(m_stylus);
    else
        m_penBoard->view()->setStylus(19);
    m_penBoard->setAuthorize(authorized);
    setMask(authorized);
    // Mouse handling and setWidgetStatus take the drag permission from here, so it must change
    // along with the right.
    m_savedDragging = authorized;
    // The frame helper reads the permission while the mouse moves: the first drag needs it already.
    m_frameless->setWidgetMovable(authorized && m_role == 1 && !m_isMax);
}

void ZuDocumentWidget::setMask(bool authorized)
{
    // The sense is reversed: an authorized user gets the mask removed, others get it set.
    callPage(authorized ? QStringLiteral("zuUnMaskIt") : QStringLiteral("zuMaskIt"));
}

void ZuDocumentWidget::on_nextBtn_clicked() { jumpNext(); }
void ZuDocumentWidget::on_preBtn_clicked() { jumpPrevious(); }

void ZuDocumentWidget::jumpNext()
{
    qDebug() << "jumpNext============";
    if (m_authorized) {
        // Role 1 turns its own page. Role 2 only sends a request, which changedData carries out at
        // role 1; its own page moves when a record comes back.
        if (m_role == 1)
            callPage(QStringLiteral("zuNextclick"));
        else if (m_role == 2)
            send(4, QStringLiteral("10,2,1,1,1,1,1,1"));
    }
    // Locks the buttons even if the right was missing and nothing was sent.
    lockPageButtons();
}

void ZuDocumentWidget::jumpPrevious()
{
    if (m_authorized) {
        // As in jumpNext, but the request's second field is 1, meaning back.
        if (m_role == 1)
            callPage(QStringLiteral("zuLastclick"));
        else if (m_role == 2)
            send(4, QStringLiteral("10,1,1,1,1,1,1,1"));
    }
    lockPageButtons();
}

// One click makes at most one turn or request.
void ZuDocumentWidget::lockPageButtons()
{
    // The bar's and the maximized window's buttons are locked together, so switching between the
    // two layouts does not get round the lock. The timer's handler enables all four again.
    for (QPushButton *button : { m_nextBtn, m_maxNextBtn, m_preBtn, m_maxPreBtn })
        button->setEnabled(false);
    m_buttonLock->start(m_timings.buttonLock);
}
