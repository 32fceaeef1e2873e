// The PDF window's frame: form, bottom bar, maximised state, moves and sizes reported and applied.
#include "zupdfreader.h"

#include "zudocumentframe.h"
#include "zupdflistitemdelegate.h"
#include "zupdflistmodel.h"
#include "zupdflistview.h"

#include <ncframelesshelper.h>
#include <zubroadbrushobject.h>
#include <zugraphicsview.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QUuid>
#include <QVBoxLayout>

namespace {

constexpr int kMaxButtonSide = 50;

// Parent of the windows' picture folders, and the boundary that removePictureFolder checks
// against.
QString picturesBase()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/pdfPages");
}

// Removes a picture folder only when it really lies inside the pictures base (links resolved).
bool removePictureFolder(const QString &folder)
{
    // Canonical paths are empty for anything that does not exist, and they resolve links: a link
    // inside the base that points elsewhere yields the outside path and is refused below.
    const QString base = QDir(picturesBase()).canonicalPath();
    const QString target = QFileInfo(folder).canonicalFilePath();
    if (target.isEmpty())
        return true; // nothing there
    // The added slash makes the match end at a folder name: neither a sibling such as pdfPages2
    // nor the base itself passes.
    if (base.isEmpty() || !target.startsWith(base + QLatin1Char('/'))) {
        qWarning() << "pdf picture folder outside its base not removed" << folder;
        return false;
    }
    return QDir(target).removeRecursively();
}

// The object name has to equal the name in the style's # selector, or the picture is not applied.
QPushButton *imageButton(QWidget *parent, const char *name, const QString &style)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setStyleSheet(style);
    return button;
}

QString bottomButtonStyle(const char *name, const char *picture)
{
    return QStringLiteral("#%1{image: url(:/image/%2);border:0px;padding:5px;}")
        .arg(QLatin1String(name), QLatin1String(picture));
}

QString maxButtonStyle(const char *name, const char *picture)
{
    return QStringLiteral("#%1{image: url(:/image/max_%2_btn.svg);border:0px;outline:none;background:transparent;}"
                          "#%1:pressed{image: url(:/image/max_%2_press_btn.svg);}")
        .arg(QLatin1String(name), QLatin1String(picture));
}

} // namespace

ZuPdfReader::ZuPdfReader(QWidget *parent)
    : ZuDocumentWindowBase(parent, "pdf window")
{
    // The form comes first, since initUI puts the list into the layout and content widget made
    // there.
    buildForm();
    initUI();
}

ZuPdfReader::~ZuPdfReader()
{
    // The batch writes into the folder and calls this window: it ends before either goes.
    m_stop.store(true);
    joinBatch();
    // Only setUuid sets this folder, after checking the uuid and making the directory; empty means
    // there is nothing to remove.
    if (!m_imageFolder.isEmpty())
        removePictureFolder(m_imageFolder);
}

void ZuPdfReader::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZuPdfReader1"));
    setWindowTitle(QStringLiteral("Form"));
    resize(842, 523);
    // A starting value only: setSize and the first resize event replace it.
    setMinimumSize(544, 359);
    setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:5px;background:transparent;border-radius:2px;}"
                       "QScrollBar::handle:vertical{background:rgba(0,0,0,60);border-radius:2px;min-height:20px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));

    QHBoxLayout *bar = nullptr;
    m_layoutView
        = buildFrame({ "verticalLayout_2", "backWidget", "verticalLayout", "widgetContent", "layoutView" }, &bar);
    // The widgets are found by walking up from the innermost layout, so this relies on the nesting
    // in the name list above: layoutView in widgetContent, widgetContent in backWidget.
    m_widgetContent = m_layoutView->parentWidget();
    m_backWidget = m_widgetContent->parentWidget();
    m_label = new QLabel(m_bottomWidget);
    m_label->setTextFormat(Qt::PlainText); // a shared file's name
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setStyleSheet(QStringLiteral("font-size: 16px;\nfont-weight: 400;\ncolor: #333333;"));
    m_label->setText(QStringLiteral("TextLabel11"));
    m_closeBtn = imageButton(m_bottomWidget, "closeBtn", bottomButtonStyle("closeBtn", "close_btn.svg"));
    m_minBtn = imageButton(m_bottomWidget, "minBtn", bottomButtonStyle("minBtn", "min_btn.svg"));
    m_maxBtn = imageButton(m_bottomWidget, "maxBtn", bottomButtonStyle("maxBtn", "max_btn.svg"));
    bar->addItem(new QSpacerItem(31, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addWidget(m_label);
    bar->addItem(new QSpacerItem(30, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addItem(new QSpacerItem(591, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The expanding spacer before this loop pushes the buttons to the right end. They are followed
    // by gaps of 5 pixels, except the last, which keeps 16 from the edge.
    for (QPushButton *button : { m_closeBtn, m_minBtn, m_maxBtn }) {
        button->setFixedSize(25, 25);
        bar->addWidget(button);
        bar->addItem(new QSpacerItem(button == m_maxBtn ? 16 : 5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    }
}

void ZuPdfReader::initUI()
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("type", QStringLiteral("docWidget"));

    attachFrame(true);

    m_listView = new ZuPdfListView(m_widgetContent);
    m_model = new ZuPdfListModel(this);
    m_delegate = new ZuPdfListItemDelegate(this);
    m_listView->setModel(m_model);
    m_listView->setItemDelegate(m_delegate);
    // Overrides the always-on bar from the view's constructor. A hidden bar still holds a value,
    // and the connection to sig_scrollView below moves the pages through it.
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layoutView->addWidget(m_listView);

    // The pen board goes before its view among the list's children, so it is deleted first.
    m_penBoard = new ZuBroadBrushObject(m_listView);
    m_penBoard->setRemote(true);
    m_penBoard->setPen(QColor(255, 255, 255, 255), 2);
    m_penBoard->view()->setViewFlags(2);
    m_penBoard->view()->setParent(m_listView);
    m_penBoard->setVerticalScrollBarVisible(true);
    m_penBoard->showScreen();

    followBoardFrame();
    connect(m_penBoard, &ZuBroadBrushObject::sig_scrollView, this,
        [this](int pos) { m_listView->verticalScrollBar()->setValue(pos); });
    // The position is sent with the view width it was measured at, because the receiver's list may
    // be wider or narrower. setScenePosChangedInfo reads the same two keys.
    connect(m_penBoard, &ZuBroadBrushObject::sig_scenePosChanged, this, [this](int viewWidth, int pos) {
        emit sig_boardScenePosChanged(QJsonObject { { QStringLiteral("boardId"), uuid() },
            { QStringLiteral("pos"), pos }, { QStringLiteral("vWidth"), viewWidth } });
    });
    connect(m_penBoard, &ZuBroadBrushObject::snapshotLoadFinished, this, [this] {
        qDebug() << "pdf snapshotLoadFinished===========";
        emit sig_snapshotLoadFinished();
    });
    connect(this, &ZuPdfReader::sigPdfCalcuFinished, m_penBoard, &ZuBroadBrushObject::getAllSnapShotData);

    initMaxLayout();
    // Connects slots to children by object name, such as on_closeBtn_clicked to closeBtn, so it
    // must run after the buttons exist and renaming one breaks its link. The maximised buttons
    // have other names and are connected by hand in initMaxLayout.
    QMetaObject::connectSlotsByName(this);
}

void ZuPdfReader::initMaxLayout()
{
    // These are children of the window, not of the bottom bar, so they can be shown while
    // enterMaxLayout hides the bar.
    m_maxCloseBtn = imageButton(this, "m_maxCloseBtn", maxButtonStyle("m_maxCloseBtn", "close"));
    m_maxMinBtn = imageButton(this, "m_maxMinBtn", maxButtonStyle("m_maxMinBtn", "min"));
    m_maxNormalBtn = imageButton(this, "m_maxNormalBtn", maxButtonStyle("m_maxNormalBtn", "normal"));
    for (QPushButton *button : { m_maxCloseBtn, m_maxMinBtn, m_maxNormalBtn }) {
        button->setFixedSize(kMaxButtonSide, kMaxButtonSide);
        button->hide();
    }
    connect(m_maxCloseBtn, &QPushButton::clicked, this, &ZuPdfReader::on_closeBtn_clicked);
    connect(m_maxMinBtn, &QPushButton::clicked, this, &ZuPdfReader::on_minBtn_clicked);
    connect(m_maxNormalBtn, &QPushButton::clicked, this, [this] {
        if (m_authorized || m_role == 1)
            restoreFromMax();
    });
}

void ZuPdfReader::setIsSnapshotWidget(bool fromHistory)
{
    qDebug() << "setIsSnapshotWidget========================";
    m_fromHistory = fromHistory;
}

void ZuPdfReader::setRole(int role)
{
    m_role = role;
    m_penBoard->setRole(role);
    updateDragging();
}

// The teacher drags and resizes; an authorised member may drag a window locally (nothing is reported).
void ZuPdfReader::updateDragging()
{
    // A maximised window cannot be dragged by anyone, so this has to be called again whenever
    // m_isMax, the role or the authorisation changes.
    m_frameless->setWidgetMovable(!m_isMax && (m_role == 1 || m_authorized));
    m_frameless->setWidgetResizable(m_role == 1);
}

// Call setRole first: it does not refresh the buttons, whereas this method decides their
// visibility from the role and the authorisation together.
void ZuPdfReader::setAuthorize(bool authorized)
{
    m_authorized = authorized;
    m_penBoard->setAuthorize(authorized);
    const bool teacher = m_role == 1;
    m_maxBtn->setVisible(teacher && authorized);
    m_minBtn->setVisible(teacher && authorized);
    m_closeBtn->setVisible(teacher && authorized);
    // Passes only the maximised state, because setMaxButtonsVisible checks the role itself.
    setMaxButtonsVisible(m_isMax);
    updateDragging();
}

// Records the size to return to from the maximised state. As it is also the minimum, a smaller
// window grows to it at once.
void ZuPdfReader::setSize(const QSize &size)
{
    setMinimumSize(size);
    m_placement.normalSize = size;
}

// Only records the position; the window moves when the normal state is restored.
void ZuPdfReader::setPoint(const QPoint &point) { m_placement.normalPos = point; }
void ZuPdfReader::setBottomWidgetHeight(int height) { m_bottomWidget->setFixedHeight(height); }
// setFixedHeight sets the minimum and maximum alike, so the maximum gives the configured height
// even while the bar is hidden or not yet laid out.
int ZuPdfReader::bottomWidgetHeight() const { return m_bottomWidget->maximumHeight(); }

void ZuPdfReader::setUuid(const QString &uuid)
{
    m_penBoard->setUuid(uuid);
    m_uuidText = uuid;
    // Cleared before the checks, so that each early return leaves the window without a folder and
    // the destructor with nothing to delete.
    m_imageFolder.clear();
    // The uuid comes from another member's call and names a folder that gets deleted.
    const QUuid id = QUuid::fromString(uuid);
    // The text must survive a round trip through QUuid. A uuid in braces or upper case parses, but
    // comes back in another form and is refused, so only one spelling can become a folder name.
    if (id.isNull() || id.toString(QUuid::WithoutBraces) != uuid) {
        qWarning() << "pdf window: no picture folder for uuid" << uuid;
        return;
    }
    const QString folder = picturesBase() + QLatin1Char('/') + uuid;
    // Pictures left from an earlier window with this uuid are removed first. If that fails the
    // folder is not used, so old and new pages cannot mix.
    if (QFileInfo::exists(folder) && !removePictureFolder(folder))
        return;
    if (!QDir().mkpath(folder)) {
        qWarning() << "pdf window: picture folder not made" << folder;
        return;
    }
    m_imageFolder = folder;
}

void ZuPdfReader::setFileInfo(const QString &path, const QString &name, const QString &changedUrl)
{
    // An empty path changes nothing: the earlier file, name and label stay.
    if (path.isEmpty())
        return;
    m_name = name;
    m_pdfPath = path;
    m_label->setText(name);
    m_changedUrl = changedUrl;
}

void ZuPdfReader::setStylus(int stylus) { m_penBoard->view()->setStylus(stylus); }
void ZuPdfReader::showScreen() { m_penBoard->showScreen(); }
void ZuPdfReader::startSnapshot() { m_penBoard->startSnapshot(); }

void ZuPdfReader::focusPenMouseRelease()
{
    if (m_penBoard)
        m_penBoard->focusPenMouseRelease();
}

// Only raises the flag and returns without waiting; the destructor is where the batch is joined.
void ZuPdfReader::stop() { m_stop.store(true); }

void ZuPdfReader::setPageFaultForTest(int pageIndex, PageFault fault)
{
    m_faultPage = pageIndex;
    m_fault = fault;
}

void ZuPdfReader::setMaxButtonsVisible(bool visible)
{
    const bool shown = m_role == 1 && visible;
    m_maxCloseBtn->setVisible(shown);
    m_maxMinBtn->setVisible(shown);
    m_maxNormalBtn->setVisible(shown);
}

void ZuPdfReader::placeMaxButtons()
{
    // Lets resizeEvent call this at every size without testing the state first.
    if (!m_isMax)
        return;
    // The last value leaves room for the button and 30 pixels more: a window 1080 high gives 1080
    // - 50 - 30 = 1000.
    placeCornerButtons(m_maxCloseBtn, m_maxMinBtn, m_maxNormalBtn, height() - kMaxButtonSide - 30);
}

void ZuPdfReader::enterMaxLayout()
{
    // Set before the calls below: placeMaxButtons returns at once while it is false, and
    // updateDragging reads it to stop moves. The window's own size is not changed here.
    m_isMax = true;
    m_windowLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomWidget->hide();
    setMaxButtonsVisible(true);
    placeMaxButtons();
    updateDragging();
}

// Undoes the layout only. Callers restore size and position themselves, each in its own way:
// centred, from m_placement, or as recorded by setWidgetStatus.
void ZuPdfReader::leaveMaxLayout()
{
    m_bottomWidget->show();
    setMaxButtonsVisible(false);
    m_isMax = false;
    m_maxBtn->setStyleSheet(QStringLiteral("#maxBtn{image: url(:/image/max_btn.svg);border:0px;padding:4px;}"
                                           "#maxBtn:pressed{image: url(:/image/max_btn.svg);padding:4px;}"));
    m_windowLayout->setContentsMargins(kNormalMargin, kNormalMargin, kNormalMargin, kNormalMargin);
    updateDragging();
}

void ZuPdfReader::on_maxBtn_clicked()
{
    if (!m_authorized)
        return;
    if (!m_isMax) {
        // Taken before the layout changes and before sigMax, whose receivers may resize the
        // window.
        m_placement.normalSize = size();
        m_placement.normalPos = pos();
        enterMaxLayout();
        emit sigMax();
        return;
    }
    leaveMaxLayout();
    emit sigNormal();
    resize(m_placement.normalSize);
    // Centres the window instead of using the recorded position: 842 x 523 in a parent of 1920 x
    // 1080 goes to (539, 278).
    if (QWidget *parent = parentWidget())
        move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
}

void ZuPdfReader::restoreFromMax()
{
    leaveMaxLayout();
    if (QWidget *parent = parentWidget()) {
        // While a layout manages the window, it would override the geometry that restore sets
        // next.
        if (parent->layout())
            parent->layout()->removeWidget(this);
    }
    m_placement.restore(this, bottomWidgetHeight());
    emit sigNormal();
    // Sent last, so that the reported position is the restored one.
    emit sig_widgetMove(positionObject());
}

void ZuPdfReader::on_closeBtn_clicked()
{
    if (!m_authorized)
        return;
    emit sigClose();
    close();
}

// Gives the page items and the pen board the same width, so that strokes stay over the pages they
// were drawn on. Both calls belong together.
void ZuPdfReader::rescaleToList()
{
    m_delegate->setItemWidth(m_listView->width());
    m_penBoard->scaleView(m_listView->width(), m_backWidget->height(), true);
}

void ZuPdfReader::setWidgetStatus(bool max, bool fromHistory)
{
    qDebug() << "setWidgetStatus" << max << fromHistory << m_placement.normalSize;
    // A repeated state is ignored altogether, so m_rescalePending keeps its value too.
    if (max == m_isMax)
        return;
    if (max) {
        // With fromHistory the current geometry is not recorded, which keeps the values given
        // through setSize and setPoint for the way back.
        if (!fromHistory) {
            m_placement.normalSize = size();
            m_placement.normalPos = pos();
        }
        qDebug() << "m_size =============" << m_placement.normalSize;
        enterMaxLayout();
    } else {
        leaveMaxLayout();
        resize(m_placement.normalSize);
        move(m_placement.normalPos);
    }
    m_rescalePending = fromHistory;
    // If the calculation has already finished, the rescale happens now and both flags are used up.
    // Otherwise m_rescalePending stays set.
    if (fromHistory && m_calculationDone) {
        rescaleToList();
        m_calculationDone = false;
        m_rescalePending = false;
    }
}

void ZuPdfReader::setScenePosChangedInfo(const QJsonObject &object)
{
    // Kept even when it can be applied at once. Before loading there is nothing to scroll, so the
    // object just waits; a missing key reads as 0.
    m_keptScroll = object;
    m_keptScrollWaiting = true;
    qDebug() << "setScenePosChangedInfo ====" << m_loaded;
    if (m_loaded)
        m_penBoard->setScenePosBySnapshot(object.value(QStringLiteral("vWidth")).toInt(),
            object.value(QStringLiteral("pos")).toInt(), m_listView->width());
}

QJsonObject ZuPdfReader::positionObject() const { return ZuDocumentFrame::positionObject(this, uuid()); }

QJsonObject ZuPdfReader::sizeObject() const { return ZuDocumentFrame::sizeObject(this, m_listView->size(), uuid()); }

void ZuPdfReader::mousePressEvent(QMouseEvent *event)
{
    if (ignoredUnauthorized(event))
        return;
    m_pressed = true;
    emit clicked();
    // The list size and scroll position at the press are what mouseReleaseEvent compares with to
    // tell a resize from a move.
    m_viewSizeAtPress = m_listView->size();
    m_scrollPosAtPress = m_penBoard->scenePos();
    QWidget::mousePressEvent(event);
}

void ZuPdfReader::mouseReleaseEvent(QMouseEvent *event)
{
    if (ignoredUnauthorized(event))
        return;
    // Only role 1 reports its drags; an authorised member's move stays local.
    if (m_moved && m_role == 1) {
        if (m_listView->size() == m_viewSizeAtPress) {
            const QJsonObject position = positionObject();
            qDebug() << "obj ====" << position;
            emit sig_widgetMove(position);
        } else {
            // A resize is reported with the position as well, since dragging the left or top edge
            // moves the window too. The scroll position then follows the width: 600 at a width of
            // 800 becomes 750 at 1000.
            emit sig_scaleWidget(sizeObject());
            emit sig_widgetMove(positionObject());
            // The same page stays in view at the new width.
            if (m_viewSizeAtPress.width() > 0)
                m_penBoard->view()->verticalScrollBar()->setValue(
                    int(m_scrollPosAtPress * (double(m_listView->width()) / m_viewSizeAtPress.width())));
        }
        m_moved = false;
    }
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void ZuPdfReader::resizeEvent(QResizeEvent *event)
{
    // The first resize happens once per window: its size becomes the minimum, and the first batch
    // is scheduled from here.
    if (!m_firstResizeSeen) {
        m_firstResizeSeen = true;
        setMinimumSize(size());
        scheduleFirstBatch();
    }
    // Without pages there is nothing to scale; once there are some, each resize refits the items
    // and the pen board to the list's width.
    if (m_model->rowCount() > 0)
        rescaleToList();
    placeMaxButtons();
    QWidget::resizeEvent(event);
}
