/*
 * Shows a small always-on-top window saying that a picture was saved, with a line that opens its
 * folder. Emitting signalsSuccess with a path drives it: onSuccess keeps the folder and shows the
 * window, and a click on the line emits signalOpenFileDir, which opens the folder and hides the
 * window. It can also be dragged by its surface.
 */
#include "zuscreenshotsave.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

ZuScreenShotSave *ZuScreenShotSave::instance()
{
    // The same window is reused at each call, so a new path replaces the folder of the one before.
    static ZuScreenShotSave *window = new ZuScreenShotSave;
    return window;
}

ZuScreenShotSave::ZuScreenShotSave() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(320, 210);
    // Leaves the area outside the container's rounded corners see-through instead of filled.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("widgetContainer"));
    container->setFixedSize(320, 210);
    container->setStyleSheet(
        QStringLiteral("QWidget#widgetContainer{background-color:rgba(0,0,0,80%);border-radius:6px;}"));

    auto *close = new QPushButton(container);
    close->setObjectName(QStringLiteral("pbClose"));
    close->setFixedSize(25, 25);
    close->setStyleSheet(QStringLiteral(
        "QPushButton#pbClose{image:url(:/ZuScreenShot/res/img/screenShot_close_trans.svg);border:0px;"
        "min-width:14px;min-height:14px;max-width:14px;max-height:14px;}"));
    auto *image = new QLabel(container);
    image->setObjectName(QStringLiteral("labSuccessImage"));
    image->setFixedSize(48, 48);
    image->setStyleSheet(
        QStringLiteral("QLabel#labSuccessImage{image:url(:/ZuScreenShot/res/img/screenShot_success.svg);border:0px;}"));
    auto *text = new QLabel(tr("AlreadySave"), container);
    m_savedText = text;
    text->setObjectName(QStringLiteral("labSuccessText"));
    // 48 x 22 holds the Chinese text; a longer untranslated one widens the label instead of being cut.
    text->setMinimumSize(48, 22);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("QLabel#labSuccessText{color: #FFFFFF;font: 25 16px \"Microsoft YaHei\";}"));
    m_message = new QLabel(tr("OpenFileDir"), container);
    m_message->setObjectName(QStringLiteral("labMessage"));
    m_message->setFixedSize(150, 30);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(QStringLiteral("QLabel#labMessage{color: #EF797E;font: 25 16px \"Microsoft YaHei\";"
                                            "border-top:0px;border-bottom:2px solid #EF797E;}"));

    auto *v = new QVBoxLayout(container);
    v->setContentsMargins(6, 6, 6, 16);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(close);
    v->addLayout(top);
    v->addStretch();
    v->addWidget(image, 0, Qt::AlignHCenter);
    v->addWidget(text, 0, Qt::AlignHCenter);
    v->addStretch();
    v->addWidget(m_message, 0, Qt::AlignHCenter);

    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(this, &ZuScreenShotSave::signalsSuccess, this, &ZuScreenShotSave::onSuccess);
    connect(this, &ZuScreenShotSave::signalOpenFileDir, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
        hide();
    });
}

void ZuScreenShotSave::onSuccess(const QString &path)
{
    // An empty path means there is no file to point to, so a window still open from an earlier
    // save is closed.
    if (path.isEmpty()) {
        close();
        return;
    }
    // For /tmp/pics/a.png this keeps /tmp/pics.
    m_folder = QFileInfo(path).absolutePath();
    show();
}

void ZuScreenShotSave::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // geometry() is relative to the label's parent, so the position is mapped there first. The
    // label itself takes no mouse press, which is how it arrives here.
    m_messagePressed = m_message->geometry().contains(m_message->parentWidget()->mapFrom(this, event->pos()));
    // Distance from the window's corner to the pointer: pointer at (500, 400) and corner at (450,
    // 380) give (50, 20), and moving to (520, 410) puts the corner at (470, 390).
    m_offset = event->globalPos() - frameGeometry().topLeft();
}

void ZuScreenShotSave::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPos() - m_offset);
}

void ZuScreenShotSave::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_messagePressed) {
        // Cleared before the signal, so one press opens the folder once.
        m_messagePressed = false;
        emit signalOpenFileDir();
    }
}

void ZuScreenShotSave::changeEvent(QEvent *event)
{
    // Labels keep the text they were given, so a language change needs both set again.
    if (event->type() == QEvent::LanguageChange) {
        m_savedText->setText(tr("AlreadySave"));
        m_message->setText(tr("OpenFileDir"));
    }
    QWidget::changeEvent(event);
}
