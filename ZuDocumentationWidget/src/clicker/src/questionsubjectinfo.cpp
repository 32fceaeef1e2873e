/*
 * Shows one answer at a time as a single tall list item, so turning pages is just scrolling within
 * it. setQuestionList turns the answers into records under fresh keys and fills the combo box; a
 * change of the current entry either shows the picture already on disk or calls downloadFile. That
 * one reports through downloadFileSuccess to onDownloaded, which makes the scaled copy, puts the
 * record into the model and stores it for the next selection. m_records ties these steps together
 * by key, while m_pageCount follows the selected entry.
 */
#include "questionsubjectinfo.h"
#include "zuhttplimit.h"

#include <ncframelesshelper.h>
#include "quizcalls.h"
#include "zumaincontroller.h"
#include "zuretranslate.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// Item role under which a combo entry carries its record's key. Lookups go through it and not
// through the name, as two students may share one.
const int kKeyRole = Qt::UserRole + 100;
// A picture whose header claims more than this is not decoded.
const QSize kMaxPictureSize(4096, 32768);

const char kSheet[] = "QWidget#titleWgt{background:#2E3249;border-top-left-radius:6px;border-top-right-radius:6px;"
                      "border-bottom:1px solid #333333;}"
                      "QWidget#contentWgt{background:#FFFFFF;}"
                      "QLabel#pageLabel{color:#FFFFFF;font-size:20px;background:transparent;}"
                      "QComboBox#stucomboBox{color:#FFFFFF;font-size:16px;background:#3E456B;border:none;"
                      "border-radius:6px;padding-left:10px;}"
                      "QComboBox#stucomboBox::drop-down{border:none;width:30px;}"
                      "QComboBox#stucomboBox::down-arrow{image:url(:/ZuClicker/res/image/stucombox_down1.svg);"
                      "width:13px;height:8px;}"
                      "QListWidget{background:#3E456B;color:#FFFFFF;border:none;border-radius:6px;}"
                      "QListView#listView{border:none;background:#333333;}"
                      "QPushButton#closeBtn{border:none;image:url(:/ZuClicker/res/image/grab_dialog_close1.svg);}"
                      "QPushButton#closeBtn:pressed{image:url(:/ZuClicker/res/image/close_btn_press_2.svg);}";
// %1 takes the icon's file name: up.svg while the widget is open, down.svg while it is folded.
const char kUpBtn[] = "QPushButton{border:none;image:url(:/ZuClicker/res/image/%1);}";
const char kOpenTitle[] = "QWidget#titleWgt{background:#2E3249;border-top-left-radius:5px;border-top-right-radius:5px;"
                          "border-bottom:1px solid #333333;}";
// Folded, the title bar stands alone, so all four corners are rounded; open, only the top ones
// are, since the content joins on below.
const char kFoldedTitle[] = "QWidget#titleWgt{background:#2E3249;border-radius:5px;}";

// A missing or empty answerList gives an empty string: reading past the end of a QJsonArray yields
// an undefined value, not a crash.
QString firstAnswer(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("answerList")).toArray().at(0).toString();
}
} // namespace

QuestionSubjectInfo::QuestionSubjectInfo(QWidget *parent)
    : QWidget(parent)
{
    initUI();
}

QuestionSubjectInfo::~QuestionSubjectInfo()
{
    m_helper->removeFrom(this);
    m_records.clear();
    // Takes the originals and scaled copies with it, so the paths held in records are good only as
    // long as this widget lives.
    QDir(m_folder).removeRecursively();
}

void QuestionSubjectInfo::initUI()
{
    setObjectName(QStringLiteral("QuestionSubjectInfo"));
    resize(1003, 644);
    setProperty("type", QStringLiteral("questionWidget"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Leaves the margins around the title and content see-through, as no style rule paints
    // backWgt.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QString::fromLatin1(kSheet));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_backWgt = new QWidget(this);
    m_backWgt->setObjectName(QStringLiteral("backWgt"));
    outer->addWidget(m_backWgt);
    auto *back = new QVBoxLayout(m_backWgt);
    back->setContentsMargins(10, 13, 10, 12);
    back->setSpacing(0);

    m_titleWgt = new QWidget(m_backWgt);
    m_titleWgt->setObjectName(QStringLiteral("titleWgt"));
    m_titleWgt->setAttribute(Qt::WA_StyledBackground);
    m_titleWgt->setFixedHeight(66);
    auto *title = new QHBoxLayout(m_titleWgt);
    title->setContentsMargins(30, 0, 30, 0);
    title->setSpacing(20);
    m_title = ZuRetranslate::text(
        new QLabel(m_titleWgt), "QuestionSubjectInfo", QT_TRANSLATE_NOOP("QuestionSubjectInfo", "主观"));
    m_title->setObjectName(QStringLiteral("pageLabel"));
    m_comboBox = new QComboBox(m_titleWgt);
    m_comboBox->setObjectName(QStringLiteral("stucomboBox"));
    m_comboBox->setFixedSize(140, 30);
    m_upBtn = new QPushButton(m_titleWgt);
    m_upBtn->setObjectName(QStringLiteral("upBtn"));
    m_upBtn->setFixedSize(20, 20);
    m_upBtn->setStyleSheet(QString::fromLatin1(kUpBtn).arg(QStringLiteral("up.svg")));
    m_closeBtn = new QPushButton(m_titleWgt);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setFixedSize(20, 20);
    title->addWidget(m_title);
    title->addWidget(m_comboBox);
    title->addStretch();
    title->addWidget(m_upBtn);
    title->addWidget(m_closeBtn);
    back->addWidget(m_titleWgt);

    m_contentWgt = new QWidget(m_backWgt);
    m_contentWgt->setObjectName(QStringLiteral("contentWgt"));
    m_contentWgt->setAttribute(Qt::WA_StyledBackground);
    auto *content = new QVBoxLayout(m_contentWgt);
    content->setContentsMargins(0, 0, 0, 0);
    m_listView = new QListView(m_contentWgt);
    m_listView->setObjectName(QStringLiteral("listView"));
    content->addWidget(m_listView);
    back->addWidget(m_contentWgt, 1);

    const double x = QuizCalls::widthScale(parentWidget());
    const double y = QuizCalls::heightScale(parentWidget());
    m_listView->setAttribute(Qt::WA_AcceptTouchEvents);
    m_listView->setSpacing(0);
    m_delegate = new ZuPicListDelegate(int(y * 1022), int(x * 1800), this);
    m_model = new ZuPicListModel(this);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setModel(m_model);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setFlow(QListView::TopToBottom);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is hidden but still in use: its value drives the page counter, and wheelEvent
    // scrolls by setting it.
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list holds one item that may be many pages tall, so it has to scroll within the item.
    // The page counter also relies on the bar's value being in pixels.
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_listView->viewport(), QScroller::LeftMouseButtonGesture);

    // Child of the list but in no layout, so resizeEvent has to place it by hand; the same goes
    // for the empty label.
    m_pageCounter = new QLabel(QStringLiteral("1/1"), m_listView);
    m_pageCounter->setObjectName(QStringLiteral("pageCounter"));
    m_pageCounter->setStyleSheet(QStringLiteral("font-size: 14px;font-weight: 400;color: #D6D6D6;"));
    m_pageCounter->hide();
    m_emptyLabel = new QLabel(m_listView);
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setStyleSheet(QStringLiteral("font-size: 20px;font-weight: 400;color: #999999;"));
    m_emptyLabel->hide();
    ZuRetranslate::bind(m_emptyLabel, [this] {
        m_emptyLabel->setText(tr("empty"));
        if (m_emptyLabel->isVisible())
            placeEmptyLabel(); // centred again for the new text's width
    });

    // A QListWidget serves as both model and popup view, which lets each entry have its own font,
    // alignment and key. The model must be set before the view, as Qt requires for its convenience
    // item widgets.
    m_comboList = new QListWidget(m_comboBox);
    m_comboBox->setModel(m_comboList->model());
    m_comboBox->setView(m_comboList);
    // The view sits in a popup container of its own; the frame and shadow are removed there so
    // that the list's rounded corners show.
    if (QWidget *popup = m_comboBox->view()->window()) {
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        popup->setAttribute(Qt::WA_TranslucentBackground);
    }

    // The trailing slash matters: file paths are built by appending the key straight to this
    // string.
    m_folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/questionSubjectInfo/");
    QDir().mkpath(m_folder);
    m_network = new QNetworkAccessManager(this);

    connect(m_listView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // The page changes once half of the next one is in view. With a list 553 high, v = 276
        // gives int(0.999) + 1 = 1 and v = 277 gives int(1.001) + 1 = 2. The qMax avoids dividing
        // by zero while the list has no height.
        const int height = qMax(1, m_listView->height());
        showPageCounter(v == 0 ? 1 : int(double(v) / height + 0.5) + 1);
    });
    // Direct, so onDownloaded has finished by the time the emit in downloadFile returns.
    connect(this, &QuestionSubjectInfo::downloadFileSuccess, this, &QuestionSubjectInfo::onDownloaded,
        Qt::DirectConnection);
    connect(m_upBtn, &QPushButton::clicked, this, &QuestionSubjectInfo::on_upBtn_clicked);
    connect(m_closeBtn, &QPushButton::clicked, this, &QuestionSubjectInfo::on_closeBtn_clicked);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &QuestionSubjectInfo::on_stucomboBox_currentIndexChanged);
    m_helper = QuizCalls::movableInParent(this);
}

void QuestionSubjectInfo::showPageCounter(int page)
{
    m_pageCounter->setText(QStringLiteral("%1/%2").arg(page).arg(m_pageCount));
    m_pageCounter->adjustSize();
}

void QuestionSubjectInfo::setQuestionList(const QList<QJsonObject> &answers)
{
    // Kept unchanged for getClassroomRecordInfo, which needs the userId that the records don't
    // hold.
    m_answers = answers;
    if (!answers.isEmpty())
        m_emptyLabel->hide();
    qDebug() << "question =====" << answers.size();
    // Emptied before the combo list, so that an index change caused by clearing finds no record
    // and starts nothing.
    m_records.clear();
    m_comboList->clear();
    m_model->clear();
    for (const QJsonObject &answer : answers) {
        SubjectAnswerRecord record;
        record.address = firstAnswer(answer);
        record.userName = answer.value(QStringLiteral("userName")).toString();
        // The picture is sized by its page count: keep it within the board's pages.
        record.pageCount = qBound(0, answer.value(QStringLiteral("totalPage")).toInt(0), kMaxPages);
        // Names both the record and its picture file. Being new on each call, it also makes
        // onDownloaded drop a download that was started for an earlier list.
        record.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Has to come before addItem: the first entry added to an empty combo box becomes current
        // at once, and the slot then looks up this record and starts its download.
        m_records.insert(record.key, record);
        auto *item = new QListWidgetItem(record.userName);
        QFont font = item->font();
        font.setPixelSize(16);
        item->setFont(font);
        item->setTextAlignment(Qt::AlignCenter);
        // Set before addItem for the same reason: the slot reads the key while the item is being
        // added.
        item->setData(kKeyRole, record.key);
        m_comboList->addItem(item);
    }
}

void QuestionSubjectInfo::on_stucomboBox_currentIndexChanged(int index)
{
    // For index -1, as after clearing, the key is empty and matches no record.
    const QString key = m_comboBox->itemData(index, kKeyRole).toString();
    if (!m_records.contains(key))
        return;
    const SubjectAnswerRecord record = m_records.value(key);
    m_pageCount = record.pageCount;
    // Already downloaded: show it from disk without asking the network again.
    if (!record.localPath.isEmpty() && QFile::exists(record.localPath)) {
        m_model->clear();
        m_model->append(record);
        const QSize size = QImageReader(record.localPath).size();
        const int width = m_listView->width();
        // Item height follows the picture's own ratio: 983 x 1106 in a list 1966 wide gives 1106 *
        // 1966 / 983 = 2212. The reader gets the size without decoding the picture; an unreadable
        // file gives no positive width and so height 0.
        m_delegate->setItemSize(width, size.width() > 0 ? int(double(size.height()) * width / size.width()) : 0);
        m_listView->scrollToTop();
        showPageCounter(1);
        return;
    }
    downloadFile(key, record.address);
}

void QuestionSubjectInfo::downloadFile(const QString &key, const QString &address)
{
    qDebug() << "down===" << address;
    const QUrl url(address);
    // A refusal is reported at once through the same signal as a failed download, with an empty
    // key and path.
    if (!m_urlCheck || !m_urlCheck(url)) {
        qWarning() << "answer picture address refused" << url.toDisplayString(QUrl::RemoveQuery);
        emit downloadFileSuccess(false, QString(), QString());
        return;
    }
    QNetworkRequest request(url);
    // Under this policy a redirect waits for redirectAllowed(), which lets the handler below put
    // the new target through the address check too.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(m_network->get(request), ZuHttpLimit::kBoardPicture);
    // Streamed into a part file that becomes the picture only when the whole body arrived.
    const QString path = m_folder + key + QStringLiteral(".png");
    // Owned by the reply, so it lives as long as the handlers that use it and is freed along with
    // it. If it can't be opened, the transfer still runs, and the finished handler counts it as
    // failed.
    auto *file = new QFile(path + QStringLiteral(".part"), reply);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        qWarning() << "answer picture not writable" << file->fileName();
    connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl &target) {
        if (m_urlCheck && m_urlCheck(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    // Tests the announced length, which stops a large picture early, and also the bytes written
    // plus those waiting, since Content-Length may be absent and then reads as 0. The limit is 20
    // * 1024 * 1024 = 20971520 bytes.
    auto tooLarge = [reply, file] {
        return reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxPictureBytes
            || file->size() + reply->bytesAvailable() > kMaxPictureBytes;
    };
    connect(reply, &QNetworkReply::readyRead, reply, [reply, file, tooLarge] {
        if (tooLarge()) {
            qWarning() << "answer picture larger than" << kMaxPictureBytes << "bytes";
            // Marked before abort(), because abort() itself emits finished and that handler reads
            // the mark.
            reply->setProperty("tooLarge", true);
            reply->abort();
            return;
        }
        if (file->isOpen())
            file->write(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, file, key, path] {
        // Deferred, as this runs inside the reply's own signal and still uses the reply and its
        // file below.
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError && !reply->property("tooLarge").toBool()
            && file->isOpen();
        if (ok && reply->bytesAvailable() > 0)
            file->write(reply->readAll());
        // Closing writes out what is still buffered, so it comes before the error test, which then
        // sees a failed flush as well.
        file->close();
        if (!ok || file->error() != QFileDevice::NoError) {
            qWarning() << "answer picture download failed" << reply->error();
            file->remove();
            emit downloadFileSuccess(false, QString(), QString());
            return;
        }
        // rename() doesn't overwrite, and the file may exist if the same entry was selected again
        // while its first download was running.
        QFile::remove(path);
        file->rename(path);
        qDebug() << "down===1111111111";
        emit downloadFileSuccess(true, key, path);
    });
}

void QuestionSubjectInfo::onDownloaded(bool ret, const QString &uuid, const QString &filePath)
{
    qDebug() << "ppppppppppppp" << ret << uuid;
    // An unknown key belongs to a list that has since been replaced.
    if (!ret || !m_records.contains(uuid))
        return;
    SubjectAnswerRecord record = m_records.value(uuid);
    m_model->clear();
    record.localPath = filePath;
    record.shownPath = filePath;
    const int width = m_listView->width();
    // One list height per page: 3 pages in a list 553 high make 1659.
    const int height = m_listView->height() * m_pageCount;
    QImageReader reader(filePath);
    // Only the size is asked for here, so the limit is checked before memory is spent on decoding.
    // A full board of 20 pages, 983 x 11060, fits well within it.
    const QSize size = reader.size();
    if (size.isValid() && size.width() <= kMaxPictureSize.width() && size.height() <= kMaxPictureSize.height()) {
        const QImage picture = reader.read();
        if (!picture.isNull()) {
            const QString scaled = m_folder + uuid + QStringLiteral("_p.png");
            // The copy replaces the original on screen only if it was saved; otherwise shownPath
            // still points to the download.
            if (picture.scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation).save(scaled))
                record.shownPath = scaled;
        }
    } else {
        qWarning() << "answer picture not decoded, size" << size;
        // localPath stays set, so the file counts as downloaded even though nothing of it is shown
        // here.
        record.shownPath.clear();
    }
    m_model->append(record);
    m_delegate->setItemSize(width, height);
    m_listView->scrollToTop();
    showPageCounter(1);
    // Stored with its paths so that the next selection of this entry finds the file on disk.
    m_records.insert(uuid, record);
}

// Built from the raw answers, so it needs no picture to be downloaded. The result is an array with
// a single object for the quiz, whose list has one entry per answer, each with only the first item
// of its answerList.
QJsonArray QuestionSubjectInfo::getClassroomRecordInfo() const
{
    QJsonArray list;
    for (const QJsonObject &answer : m_answers) {
        list.append(QJsonObject { { QStringLiteral("answer"), firstAnswer(answer) }, { QStringLiteral("type"), 3 },
            { QStringLiteral("userId"), answer.value(QStringLiteral("userId")).toString() },
            { QStringLiteral("userName"), answer.value(QStringLiteral("userName")).toString() } });
    }
    const QString courseId = ZuMainController::getInstance()->getCourseInfo().value(QStringLiteral("CourseID")).toString();
    return QJsonArray { QJsonObject { { QStringLiteral("type"), 3 }, { QStringLiteral("pointId"), m_pointId },
        { QStringLiteral("list"), list }, { QStringLiteral("courseSectionId"), courseId } } };
}

void QuestionSubjectInfo::on_upBtn_clicked()
{
    m_folded = !m_folded;
    m_contentWgt->setVisible(!m_folded);
    m_comboBox->setVisible(!m_folded);
    if (m_folded) {
        // Without the margins, the title bar, 66 high, fills the folded 428 x 67 window.
        m_backWgt->layout()->setContentsMargins(0, 0, 0, 0);
        m_titleWgt->setStyleSheet(QString::fromLatin1(kFoldedTitle));
        m_upBtn->setStyleSheet(QString::fromLatin1(kUpBtn).arg(QStringLiteral("down.svg")));
        setFixedSize(428, 67);
        return;
    }
    const double x = QuizCalls::widthScale(parentWidget());
    const double y = QuizCalls::heightScale(parentWidget());
    m_backWgt->layout()->setContentsMargins(10, 13, 10, 12);
    m_titleWgt->setStyleSheet(QString::fromLatin1(kOpenTitle));
    m_upBtn->setStyleSheet(QString::fromLatin1(kUpBtn).arg(QStringLiteral("up.svg")));
    // A fixed size binds both minimum and maximum, so unfolding has to set a new one; showing the
    // content again would not make the window grow.
    setFixedSize(int(y * 1003), int(x * 644));
    // The widget may have been moved while small, and at full size could reach past the parent's
    // edge.
    QuizCalls::clampIntoParent(this);
}

void QuestionSubjectInfo::on_closeBtn_clicked()
{
    close();
    emit closeWidget();
}

void QuestionSubjectInfo::mousePressEvent(QMouseEvent *event)
{
    // Brings the widget above its siblings in the same parent when it is pressed.
    raise();
    QWidget::mousePressEvent(event);
}

void QuestionSubjectInfo::wheelEvent(QWheelEvent *event)
{
    qDebug() << "QuestionSubjectInfo--------->" << (event->angleDelta().y() != 0 ? "vertical" : "horizontal");
    if (event->angleDelta().y() != 0) {
        QScrollBar *bar = m_listView->verticalScrollBar();
        // Half the angle delta in pixels: a usual wheel notch of 120 moves the picture by 60.
        // Turning up gives a positive delta and so lowers the value; the bar keeps it within its
        // range.
        bar->setValue(bar->value() - int(event->angleDelta().y() * 0.5));
    }
    // Accepted for horizontal movement too, so the parent doesn't get the event.
    event->accept();
}

void QuestionSubjectInfo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Placed a second later, when the layout has given contentWgt its new size; this is also where
    // both labels first become visible. Whether the list is empty is tested when the timer fires,
    // so answers set in the meantime keep the empty label hidden. With this as context, the call
    // is dropped if the widget is destroyed first.
    QTimer::singleShot(1000, this, [this] {
        m_pageCounter->adjustSize();
        m_pageCounter->move(m_contentWgt->width() - m_pageCounter->width() - 10,
            m_contentWgt->height() - m_pageCounter->height() - 15);
        m_pageCounter->raise();
        m_pageCounter->show();
        if (m_answers.isEmpty()) {
            placeEmptyLabel();
            m_emptyLabel->raise();
            m_emptyLabel->show();
        }
    });
}

void QuestionSubjectInfo::placeEmptyLabel()
{
    // The label must take its text's size first, as the centring uses it: a label 43 wide in a
    // content area of 983 goes to x = 470.
    m_emptyLabel->adjustSize();
    m_emptyLabel->move(
        (m_contentWgt->width() - m_emptyLabel->width()) / 2, (m_contentWgt->height() - m_emptyLabel->height()) / 2);
}
