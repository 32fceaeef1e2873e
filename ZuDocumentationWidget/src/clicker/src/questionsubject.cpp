/*
 * Gives a student a board of several pages to answer a subjective question by pen or typed text,
 * and delivers the result to the teacher. The page buttons move between the board's scenes, and an
 * event filter on the view's viewport turns presses into text boxes while the keyboard tool is
 * active. Submitting closes the sheet, renders the pages into one tall picture, saves it on a
 * worker thread, uploads it and sends the returned addresses to the teacher. Each stage starts the
 * next when it succeeds; a failure brings the sheet back, and submitFinished reports either
 * outcome. The object must therefore outlive its own close.
 */
#include "questionsubject.h"
#include "zujson.h"
#include "zuhttplimit.h"

#include <ncframelesshelper.h>
#include "onscreenkeyboard.h"
#include "quizcalls.h"
#include "zubroadbrushobject.h"
#include "zugraphicsview.h"
#include "zuhallmaincontrol.h"
#include "zupictureupload.h"
#include "zuretranslate.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
// Appended directly to m_baseUrl, so the slash between the two comes from here.
const char kUploadPath[] = "/basic/oss/osssimple/display";
// Used both as the board's background and as the fill of the submitted picture, so white strokes
// and text stay readable in the picture too.
const QColor kBoardColor(0x33, 0x33, 0x33);

const char kSheet[] =
    "QWidget#widget{background:#2E3249;border-radius:6px;}"
    "QWidget#titleWgt{background:#2E3249;border-top-left-radius:6px;border-top-right-radius:6px;}"
    "QWidget#bottomWgt{background:#2E3249;border-bottom-left-radius:6px;border-bottom-right-radius:6px;}"
    "QLabel#label,QLabel#timeLabel{color:#FFFFFF;font-size:20px;background:transparent;}"
    "QLabel#pageLabel{color:#FFFFFF;font-size:16px;background:transparent;}"
    "QWidget#operWgt{background:#3E456B;border-radius:4px;}"
    "QWidget#pwidget{background:#3E456B;border-radius:6px;}"
    "QPushButton#preBtn{border:none;image:url(:/ZuClicker/res/image/pagePre_btn_normal1.svg);}"
    "QPushButton#preBtn:pressed{image:url(:/ZuClicker/res/image/pagePre_btn_press1.svg);}"
    "QPushButton#nextBtn{border:none;image:url(:/ZuClicker/res/image/pageNext_btn_normal1.svg);}"
    "QPushButton#nextBtn:pressed{image:url(:/ZuClicker/res/image/pageNext_btn_press1.svg);}"
    "QPushButton#newPageBtn{border:none;image:url(:/ZuClicker/res/image/pageNew_normal1.svg);}"
    "QPushButton#newPageBtn:pressed{image:url(:/ZuClicker/res/image/pageNew_press1.svg);}"
    "QPushButton#newPageBtn:disabled{image:url(:/ZuClicker/res/image/pageNew_dis.svg);}"
    "QPushButton#jianpanBtn,QPushButton#shouxieBtn,QPushButton#eraseBtn{border:none;padding:8px;background:transparent;}"
    "QPushButton#jianpanBtn{image:url(:/ZuClicker/res/image/jianpan_select.svg);border-top-left-radius:6px;"
    "border-bottom-left-radius:6px;}"
    "QPushButton#shouxieBtn{image:url(:/ZuClicker/res/image/shouxie_select.svg);}"
    "QPushButton#eraseBtn{image:url(:/ZuClicker/res/image/xiangpi_select.svg);border-top-right-radius:6px;"
    "border-bottom-right-radius:6px;}"
    "QPushButton#jianpanBtn:checked,QPushButton#shouxieBtn:checked,QPushButton#eraseBtn:checked{background:#2C7DFB;}"
    "QPushButton#submitBtn{border-radius:6px;border:1px solid #2C7DFB;font-size:18px;color:#2C7DFB;"
    "background:transparent;}";
const char kOpenTitle[] = "QWidget#titleWgt{background:#2E3249;border-top-left-radius:5px;"
                          "border-top-right-radius:5px;border-bottom:1px solid #2E3249;}";
const char kCollapsedTitle[] = "QWidget#titleWgt{background:#2E3249;border-radius:5px;"
                               "border-bottom:1px solid #2E3249;padding-bottom:5px;}";
// Numbered places are filled in ascending order, not in order of appearance: the first arg() is
// the image, the second the top padding and the third the bottom one. arg("down.svg"), arg(3),
// arg(0) gives 3 px above and 0 px below.
const char kUpBtn[] = "QPushButton{border:none;padding-top:%2px;padding-bottom:%3px;"
                      "image:url(:/ZuClicker/res/image/%1);}";

// The name does two jobs: it picks the rules in kSheet and it lets connectSlotsByName find the
// click handler.
QPushButton *button(const QString &name, QSize size, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFixedSize(size);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
} // namespace

// The form comes first because the board's view is put into m_contentWgt and the page label is
// filled from the board. The timer is only prepared here; startAnswerTimer sets it going.
QuestionSubject::QuestionSubject(QWidget *parent)
    : QWidget(parent)
    , m_keyboard(std::make_unique<OnboardKeyboard>())
{
    buildForm();
    setProperty("type", QStringLiteral("questionWidget"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_helper = QuizCalls::movableInParent(this);

    // Never marked remote: nothing drawn here reaches the room.
    m_board = new ZuBroadBrushObject;
    m_board->setPen(Qt::white, 2);
    m_board->setBackgroundColor(kBoardColor);
    m_network = new QNetworkAccessManager(this);
    // The board's uuid gives each sheet a folder of its own, so two sheets never write the same
    // picture file and the destructor can remove the whole folder.
    m_folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/questionSubject/")
        + m_board->uuid() + QLatin1Char('/');
    m_contentWgt->layout()->addWidget(m_board->view());
    m_board->setContentWidgetSize(QSize(kPageWidth, kPageHeight));
    m_board->showScreen();
    updatePageLabel();
    // updatePageLabel tests for the first page before the last one, so with a single page it
    // leaves "next" enabled; both buttons are therefore switched off by hand here.
    m_preBtn->setEnabled(false);
    m_nextBtn->setEnabled(false);
    // Mouse and touch events of a graphics view arrive at its viewport, not at the view, so the
    // filter has to sit there.
    m_board->view()->viewport()->installEventFilter(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { m_timeLabel->setText(QuizCalls::elapsedText(++m_seconds)); });
    // One page at scale 1 is the reference of every later rescale.
    m_board->view()->resize(kPageWidth, kPageHeight);
    m_board->setViewOriginSize(QSize(kPageWidth, kPageHeight));
    m_board->scaleView(kPageWidth, kPageHeight, false);
}

// Takes down in order: the window helper, the keyboard, the board and at last the folder with the
// saved picture.
QuestionSubject::~QuestionSubject()
{
    m_helper->removeFrom(this);
    closeKeyboard();
    // Adding the view to the layout made it a child of m_contentWgt. Detached here, it is no
    // longer reached by the deletion of child widgets that follows this destructor.
    if (m_board)
        m_board->view()->setParent(nullptr);
    delete m_board;
    QDir(m_folder).removeRecursively();
}

// Creates the title bar, the board's area and the bottom bar. Only the middle part stretches; the
// bars keep 67 and 76 px, heights that resizeBoard subtracts.
void QuestionSubject::buildForm()
{
    setObjectName(QStringLiteral("QuestionSubject"));
    resize(1003, 726);
    setStyleSheet(QString::fromLatin1(kSheet));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 13, 10, 13);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("widget"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_panel);
    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);

    m_titleWgt = new QWidget(m_panel);
    m_titleWgt->setObjectName(QStringLiteral("titleWgt"));
    m_titleWgt->setAttribute(Qt::WA_StyledBackground);
    m_titleWgt->setFixedHeight(67);
    auto *title = new QHBoxLayout(m_titleWgt);
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(0);
    title->addSpacing(30);
    QLabel *name = ZuRetranslate::text(label(QStringLiteral("label"), QString(), m_titleWgt), "QuestionSubject",
        QT_TRANSLATE_NOOP("QuestionSubject", "答题卡"));
    // 80 holds the Chinese title; a longer one ("Answer sheet") widens the label instead of being cut.
    name->setMinimumWidth(80);
    title->addWidget(name);
    title->addSpacing(36);
    m_timeLabel = label(QStringLiteral("timeLabel"), QStringLiteral("00:00"), m_titleWgt);
    title->addWidget(m_timeLabel);
    title->addStretch();
    m_upBtn = button(QStringLiteral("upBtn"), QSize(24, 24), m_titleWgt);
    m_upBtn->setStyleSheet(QString::fromLatin1(kUpBtn).arg(QStringLiteral("up.svg")).arg(6).arg(6));
    title->addWidget(m_upBtn);
    title->addSpacing(30);
    panel->addWidget(m_titleWgt);

    m_contentWgt = new QWidget(m_panel);
    m_contentWgt->setObjectName(QStringLiteral("contentWgt"));
    auto *content = new QVBoxLayout(m_contentWgt);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    panel->addWidget(m_contentWgt, 1);

    m_bottomWgt = new QWidget(m_panel);
    m_bottomWgt->setObjectName(QStringLiteral("bottomWgt"));
    m_bottomWgt->setAttribute(Qt::WA_StyledBackground);
    m_bottomWgt->setFixedHeight(76);
    auto *bottom = new QHBoxLayout(m_bottomWgt);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addSpacing(28);
    auto *oper = new QWidget(m_bottomWgt);
    oper->setObjectName(QStringLiteral("operWgt"));
    oper->setAttribute(Qt::WA_StyledBackground);
    oper->setFixedSize(180, 40);
    auto *operLayout = new QHBoxLayout(oper);
    operLayout->setContentsMargins(16, 0, 16, 0);
    operLayout->setSpacing(0);
    m_preBtn = button(QStringLiteral("preBtn"), QSize(29, 29), oper);
    m_pageLabel = label(QStringLiteral("pageLabel"), QStringLiteral("1/1"), oper);
    m_nextBtn = button(QStringLiteral("nextBtn"), QSize(29, 29), oper);
    operLayout->addWidget(m_preBtn);
    operLayout->addWidget(m_pageLabel, 1);
    operLayout->addWidget(m_nextBtn);
    bottom->addWidget(oper);
    bottom->addSpacing(16);
    m_newPageBtn = button(QStringLiteral("newPageBtn"), QSize(30, 30), m_bottomWgt);
    bottom->addWidget(m_newPageBtn);
    bottom->addStretch();
    auto *tools = new QWidget(m_bottomWgt);
    tools->setObjectName(QStringLiteral("pwidget"));
    tools->setAttribute(Qt::WA_StyledBackground);
    tools->setFixedSize(156, 38);
    auto *toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    for (const char *toolName : { "jianpanBtn", "shouxieBtn", "eraseBtn" }) {
        QPushButton *tool = button(QString::fromLatin1(toolName), QSize(52, 38), tools);
        tool->setCheckable(true);
        // Exclusive among siblings, so the three tools need the common parent to behave as one
        // choice.
        tool->setAutoExclusive(true);
        toolLayout->addWidget(tool);
    }
    // setChecked emits no clicked signal, so this marks the tool without running
    // on_shouxieBtn_clicked.
    tools->findChild<QPushButton *>(QStringLiteral("shouxieBtn"))->setChecked(true);
    bottom->addWidget(tools);
    bottom->addSpacing(49);
    m_submitBtn = button(QStringLiteral("submitBtn"), QSize(127, 38), m_bottomWgt);
    ZuRetranslate::text(m_submitBtn, "QuestionSubject", QT_TRANSLATE_NOOP("QuestionSubject", "提交"));
    bottom->addWidget(m_submitBtn);
    bottom->addSpacing(31);
    panel->addWidget(m_bottomWgt);
    // Connects each on_<objectName>_clicked slot to the child of that name. It must come after the
    // buttons exist, and renaming a button or its slot alone leaves the button without an action.
    QMetaObject::connectSlotsByName(this);
}

// Takes ownership and destroys the previous keyboard. Null is accepted: opening and closing then
// do nothing.
void QuestionSubject::setKeyboard(std::unique_ptr<OnScreenKeyboard> keyboard) { m_keyboard = std::move(keyboard); }
void QuestionSubject::openKeyboard() { if (m_keyboard) m_keyboard->open(); }
void QuestionSubject::closeKeyboard() { if (m_keyboard) m_keyboard->close(); }

void QuestionSubject::startAnswerTimer() { m_timer->start(); }

// Rereads the number of pages from the board, so it has to follow whatever changes the pages; the
// limit in on_newPageBtn_clicked relies on m_pageCount. On page 2 of 3 both arrows are enabled and
// the label reads "2/3"; on page 3 "next" goes off.
void QuestionSubject::updatePageLabel()
{
    m_pageCount = m_board->sceneCount();
    m_preBtn->setEnabled(true);
    m_nextBtn->setEnabled(true);
    if (m_currentPage == 1)
        m_preBtn->setEnabled(false);
    else if (m_currentPage == m_pageCount)
        m_nextBtn->setEnabled(false);
    m_pageLabel->setText(QStringLiteral("%1/%2").arg(m_currentPage).arg(m_pageCount));
}

// Adds a page and goes to the last one, wherever the student was. Pages count from 1 and scenes
// from 0: with two pages, the new one is page 3 and scene 2. At kMaxPages a click does nothing.
void QuestionSubject::on_newPageBtn_clicked()
{
    if (m_pageCount >= kMaxPages)
        return;
    m_board->addScene(false);
    m_currentPage = m_board->sceneCount();
    m_board->jumpScene(m_currentPage - 1);
    updatePageLabel();
}

void QuestionSubject::on_nextBtn_clicked()
{
    // Needed besides the button's state, since "next" can be enabled while there is just one page.
    if (m_currentPage >= m_pageCount)
        return;
    ++m_currentPage;
    m_board->jumpScene(m_currentPage - 1);
    updatePageLabel();
}

void QuestionSubject::on_preBtn_clicked()
{
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    m_board->jumpScene(m_currentPage - 1);
    updatePageLabel();
}

// Only selects the tool; the keyboard itself opens on the next press on the board, in eventFilter.
void QuestionSubject::on_jianpanBtn_clicked() { m_board->view()->setStylus(kKeyboardStylus); }

// With a stylus other than kKeyboardStylus, eventFilter treats presses as drawing, so the
// on-screen keyboard has no more use.
void QuestionSubject::on_shouxieBtn_clicked()
{
    m_board->view()->setStylus(0);
    closeKeyboard();
}

void QuestionSubject::on_eraseBtn_clicked()
{
    m_board->view()->setStylus(1);
    closeKeyboard();
}

// Watches presses on the board before the view gets them. With the keyboard tool, a press on a
// text item focuses it and a press elsewhere creates a new one; with another tool, text items lose
// focus and the keyboard closes. The event is passed on to the base class in either case, so the
// view still handles it.
bool QuestionSubject::eventFilter(QObject *watched, QEvent *event)
{
    if (m_board && watched == m_board->view()->viewport()) {
        // Set by the first touch and kept, so presses from then on also open the on-screen
        // keyboard; a student who uses only a mouse does not get it.
        if (event->type() == QEvent::TouchBegin)
            m_touchSeen = true;
        if (event->type() == QEvent::MouseButtonPress) {
            ZuGraphicsView *view = m_board->view();
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (view->getStylus() == kKeyboardStylus) {
                const QPoint global = view->viewport()->mapToGlobal(mouse->pos());
                const QPoint p = view->mapToScene(view->mapFromGlobal(global)).toPoint();
                // Distance from the press to the sheet's right edge less 15, so long lines wrap
                // before the edge: with the edge at global x 1400, a press at 1000 gives 385.
                const int textWidth = mapToGlobal(rect().topRight()).x() - global.x() - 15;
                QGraphicsItem *item = view->scene()->itemAt(p, QTransform());
                // Other items, such as strokes, count as empty ground: a press on them starts a
                // new text box on top.
                if (!item || item->type() != QGraphicsTextItem::Type) {
                    auto *text = new QGraphicsTextItem;
                    text->setTextWidth(textWidth);
                    text->setPos(p);
                    text->setDefaultTextColor(Qt::white);
                    text->setTextInteractionFlags(Qt::TextEditorInteraction);
                    view->scene()->addItem(text);
                    text->setFocus();
                } else {
                    item->setFocus();
                }
                if (m_touchSeen)
                    openKeyboard();
            } else {
                for (QGraphicsItem *item : view->scene()->items()) {
                    if (item->type() == QGraphicsTextItem::Type)
                        item->clearFocus();
                }
                closeKeyboard();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Switches between the full sheet and a bar that shows only the title. The board is resized last,
// because resizeBoard reads the size set in the branches.
void QuestionSubject::on_upBtn_clicked()
{
    closeKeyboard();
    m_collapsed = !m_collapsed;
    m_bottomWgt->setVisible(!m_collapsed);
    m_contentWgt->setVisible(!m_collapsed);
    if (m_collapsed) {
        // The bar is exactly as high as the title widget, 67 px, so the vertical margins of 13 px
        // must go or the title would not fit.
        layout()->setContentsMargins(0, 0, 0, 0);
        m_titleWgt->setStyleSheet(QString::fromLatin1(kCollapsedTitle));
        m_upBtn->setStyleSheet(QString::fromLatin1(kUpBtn).arg(QStringLiteral("down.svg")).arg(3).arg(0));
        setFixedSize(428, 67);
    } else {
        const double wScale = QuizCalls::widthScale(parentWidget());
        const double hScale = QuizCalls::heightScale(parentWidget());
        layout()->setContentsMargins(10, 13, 10, 13);
        m_titleWgt->setStyleSheet(QString::fromLatin1(kOpenTitle));
        m_upBtn->setStyleSheet(QString::fromLatin1(kUpBtn).arg(QStringLiteral("up.svg")).arg(6).arg(6));
        setFixedSize(int(hScale * 1042), int(wScale * 726));
        // Must follow the new size: a small bar moved close to an edge can reach beyond the parent
        // once it expands.
        calWidgetPos();
    }
    resizeBoard();
}

void QuestionSubject::resizeBoard()
{
    // Takes off the outer margins (2 x 10 and 2 x 13) and the two bars. A sheet of 1003 x 726
    // leaves 983 x 557 (726 - 26 - 67 - 76); the collapsed bar gives a height of -102.
    m_boardViewSize = QSize(width() - 20, height() - 26 - m_titleWgt->height() - m_bottomWgt->height());
    // Collapsed, the height is negative and the board hidden: the next expansion rescales it.
    if (!m_collapsed)
        m_board->scaleView(m_boardViewSize.width(), m_boardViewSize.height(), false);
}

void QuestionSubject::calWidgetPos() { QuizCalls::clampIntoParent(this); }

// The disabled button prevents a second submit during the save and upload; submitFailed enables it
// again. Closing only hides the sheet, whose object is still needed by the stages that follow.
void QuestionSubject::on_submitBtn_clicked()
{
    closeKeyboard();
    m_submitBtn->setEnabled(false);
    close();
    saveBoard();
}

// Paints the pages one below another into a single picture: with three pages it is 3 x kPageHeight
// high and the third starts at 2 x kPageHeight. It has to show each scene in turn, so the board
// ends on the last page.
QImage QuestionSubject::renderPages()
{
    const int pages = m_board->sceneCount();
    QImage picture(kPageWidth, pages * kPageHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the fill also gives places without strokes the
    // board's colour.
    picture.fill(kBoardColor);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    ZuGraphicsView *view = m_board->view();
    for (int i = 0; i < pages; ++i) {
        // The jump comes first because view->scene() and its rectangle are read afterwards for the
        // page now shown.
        m_board->jumpScene(i);
        // The scene is larger than a page: render the page the student sees, centred on the scene.
        QRectF page(0, 0, kPageWidth, kPageHeight);
        page.moveCenter(view->sceneRect().center());
        view->scene()->render(&painter, QRectF(0, i * kPageHeight, kPageWidth, kPageHeight), page, Qt::KeepAspectRatio);
    }
    painter.end();
    // Brings the page number in line with the scene the loop stopped on, so the arrows are right
    // if a failed submit brings the sheet back.
    m_currentPage = pages;
    updatePageLabel();
    return picture;
}

// Renders on the GUI thread, where the scenes live, and leaves only the encoding to the worker.
void QuestionSubject::saveBoard()
{
    if (!m_board)
        return;
    const QImage picture = renderPages();
    // The result is not tested here: if the folder is missing, the save below returns false and
    // ends in submitFailed.
    QDir().mkpath(m_folder);
    // The name is fixed, so another submit after a failure overwrites the earlier picture. The
    // suffix makes QImage write a PNG.
    const QString path = QDir::toNativeSeparators(m_folder + QStringLiteral("0") + QStringLiteral(".png"));
    // The encode of a tall picture takes long: off the GUI thread, the upload back on it.
    auto *watcher = new QFutureWatcher<bool>(this);
    // Connected before setFuture, so that a very quick save cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        if (!watcher->result()) {
            qWarning() << "answer picture not saved" << path;
            return submitFailed();
        }
        uploadFile(path);
    });
    // The picture and path are captured by value: the worker holds its own reference to the shared
    // image data after this method has returned.
    watcher->setFuture(QtConcurrent::run([picture, path] { return picture.save(path); }));
}

// Posts the picture with the user's token and evaluates the reply later, on the GUI thread. A null
// form counts as a failed submit.
void QuestionSubject::uploadFile(const QString &path)
{
    QNetworkRequest request(QUrl(m_baseUrl + QLatin1String(kUploadPath)));
    request.setRawHeader("access_token", qApp->property("token").toString().toLocal8Bit());
    request.setRawHeader("device_type", "client");
    QHttpMultiPart *multi = pictureUploadForm(path);
    if (!multi)
        return submitFailed();
    QNetworkReply *reply = ZuHttpLimit::guard(m_network->post(request, multi), ZuHttpLimit::kUpload);
    // The form must live as long as the request reads from it; as a child of the reply it is
    // deleted together with it.
    multi->setParent(reply);
    // With the sheet as context object, the handler is not called once the sheet has been
    // destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        qDebug() << "answer upload" << reply->error() << body;
        const QJsonObject object = ZuJson::parse(body).object();
        // Both layers must agree: the transfer without error and the code 200 in the body. A body
        // that is no JSON or lacks the code yields 0 and so counts as failed.
        if (reply->error() != QNetworkReply::NoError || object.value(QStringLiteral("code")).toInt() != 200)
            return submitFailed();
        QJsonArray answers;
        for (const QJsonValue &address : object.value(QStringLiteral("data")).toArray())
            answers.append(address.toString());
        // The type is the number the set-up dialog gives "主观". The answer list holds the addresses
        // the server returned, not the picture itself.
        const QJsonObject answer { { QStringLiteral("type"), 4 }, { QStringLiteral("answerList"), answers },
            { QStringLiteral("userName"), QuizCalls::selfName() }, { QStringLiteral("userId"), QuizCalls::selfId() },
            { QStringLiteral("totalPage"), m_board->sceneCount() } };
        // Queued, so the reply's handler has returned before the answer goes out and
        // submitFinished is emitted.
        QMetaObject::invokeMethod(this, [this, answer] { sendSubmitData(answer); }, Qt::QueuedConnection);
    });
}

// The common end of the failing stages: save, form and upload. The pages are untouched, so the
// next submit renders them anew.
void QuestionSubject::submitFailed()
{
    // The answer is not lost: the board comes back for another submit.
    show();
    raise();
    m_submitBtn->setEnabled(true);
    ZuHallMainControl::getInstance()->showHallTooltip(tr("提交失败，请重试"), nullptr, false, kFailureTooltipMs);
    emit submitFinished(false);
}

// Addresses the answer from this student to the teacher given by m_teacherId, which must be set by
// then. The JSON travels as compact text. submitFinished(true) says that the call was handed over;
// no answer from the teacher is awaited.
void QuestionSubject::sendSubmitData(const QJsonObject &object)
{
    Sdk::Rpc rpc(QuizCalls::kAnswerType, QuizCalls::selfId(), m_teacherId);
    rpc.setData(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    qDebug() << "subjective answer" << rpc.data();
    QuizCalls::sendUser(rpc);
    emit submitFinished(true);
}
