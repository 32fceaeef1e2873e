/*
 * Builds the dialog's fixed layout by hand and moves it through three stacked pages: offer,
 * progress and install. The constructor builds the widgets first, then creates the UpdateMain
 * child whose two signals drive the last two pages. An offer enters through setUpdateInfo,
 * accepting it starts the download, progress comes back to setDownloadPercent, and a successful
 * end opens the install page. The texts depend on two pieces of shared state, m_hasInfo and
 * m_versionContent, which tell the retranslation callbacks whether the offer's own words are on
 * show.
 */
#include "updateprogramdialog.h"

#include "coption.h"
#include "ncframelesshelper.h"
#include "updatemain.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QDebug>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <limits>

// Numbers that fit an int pass unchanged, including a total of -1 or 0. Otherwise the result
// counts thousandths: 1073741824 of 4294967296 bytes gives maximum 1000 and value 250.
UpdateBarValues updateBarValues(qint64 received, qint64 total)
{
    constexpr qint64 kIntMax = std::numeric_limits<int>::max();
    if (total > kIntMax || received > kIntMax) {
        // Reached when the received count alone is too large for an int and the total is unknown.
        // There is no ratio to form, and dividing by a zero total must be avoided.
        if (total <= 0)
            return { 0, 0 };
        // Clamped to 0..1000, so a count past the total still gives a value inside the bar's
        // range.
        const qint64 scaled = received <= 0 ? 0 : qMin<qint64>(1000, qint64(double(received) * 1000.0 / total));
        return { 1000, int(scaled) };
    }
    return { int(total), int(received) };
}

namespace {
const char kButtonStyle[] = "QPushButton{border-radius:10px;font:18px \"微软雅黑\";color:#FFFFFF;background:#3E456B;}"
                            "QPushButton:hover{background:#2C7DFB;}QPushButton:pressed{background:#2C7DFB;}";
// Like kButtonStyle but without the hover rule, so the install button changes colour only while it
// is pressed.
const char kInstallStyle[] = "QPushButton{border-radius:10px;font:18px \"微软雅黑\";color:#FFFFFF;background:#3E456B;}"
                             "QPushButton:pressed{background:#2C7DFB;}";
// The margin of 9 pixels at the top and bottom leaves the groove clear of the two arrow images,
// which are 9 pixels high.
const char kScrollStyle[]
    = "QScrollBar:vertical{width:5px;background:#FFFFFF;margin:9px 0px 9px 0px;}"
      "QScrollBar::handle:vertical{background:rgba(0,0,0,25%);border-radius:2px;min-height:20px;}"
      "QScrollBar::handle:vertical:hover{background:rgba(0,0,0,50%);}"
      "QScrollBar::sub-line:vertical{height:9px;width:9px;border-image:url(:/images/a/1.png);subcontrol-position:top;}"
      "QScrollBar::sub-line:vertical:hover{border-image:url(:/images/a/2.png);}"
      "QScrollBar::add-line:vertical{height:9px;width:9px;border-image:url(:/images/a/"
      "3.png);subcontrol-position:bottom;}"
      "QScrollBar::add-line:vertical:hover{border-image:url(:/images/a/4.png);}"
      "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}";

QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &style, const QString &text)
{
    auto *widget = new QLabel(parent);
    widget->setTextFormat(Qt::PlainText); // the update server names the program and its version
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    widget->setStyleSheet(style);
    widget->setText(text);
    return widget;
}

// The object name is functional here: connectSlotsByName in buildForm pairs it with the slot
// on_<name>_clicked.
QPushButton *fixedButton(QWidget *parent, const char *name, const QString &text, const char *style)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(120, 40);
    button->setStyleSheet(QLatin1String(style));
    return button;
}
} // namespace

// buildForm has to run before the stack and the text field are touched, since it creates them.
// UpdateMain is a child of the dialog and is destroyed with it.
UpdateProgramDialog::UpdateProgramDialog(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    buildForm();
    setWindowFlags(windowFlags() | Qt::Tool);
    // Leaves the area outside the frame's rounded corners transparent instead of painting a
    // rectangular window background.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *helper = new NcFramelessHelper(this);
    helper->activateOn(this);
    helper->setWidgetMovable(true);
    helper->setWidgetResizable(false);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(200, 200, 200, 255));
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);

    m_stack->setCurrentIndex(0);
    m_textEdit->setReadOnly(true);
    setWindowTitle(QString());
    // Lets the notes be scrolled by dragging with the left button. The gesture is set on the
    // viewport because that is the widget which receives the mouse events.
    QScroller::grabGesture(m_textEdit->viewport(), QScroller::LeftMouseButtonGesture);
    m_textEdit->verticalScrollBar()->setStyleSheet(QLatin1String(kScrollStyle));

    m_updateMain = new UpdateMain(this);
    connect(m_updateMain, &UpdateMain::downloadPercent, this, &UpdateProgramDialog::setDownloadPercent);
    connect(m_updateMain, &UpdateMain::downloadFinished, this, &UpdateProgramDialog::onDownloadFinished);
}

UpdateProgramDialog::~UpdateProgramDialog() = default;

void UpdateProgramDialog::buildForm()
{
    setObjectName(QStringLiteral("UpdateProgramDialog"));
    resize(668, 444);
    setStyleSheet(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("updatebackframe"));
    m_frame->setMinimumSize(649, 424);
    m_frame->setMaximumWidth(649);
    // The rule has no selector, so it also reaches the frame's children. Labels without a
    // background of their own are therefore filled with this colour and can hide what lies beneath
    // them.
    m_frame->setStyleSheet(QStringLiteral("background: #2E3249;\nborder-radius: 10px;\n"));
    layout->addWidget(m_frame);

    const QString white18 = QStringLiteral("color:#FFFFFF;font-size:18px;font-weight:400;");
    const QString white16 = QStringLiteral("color:#FFFFFF;font-size:16px;font-weight:400;");
    const QString white14 = QStringLiteral("color:#FFFFFF;font-size:14px;font-weight:400;");
    m_title = ZuRetranslate::text(
        label(m_frame, "label_3", QRect(30, 20, 141, 30), white18, QString()), "UpdateProgramDialog", "发现新版本");
    m_closeButton = new QPushButton(m_frame);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setGeometry(612, 20, 17, 17);
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/resource/ID_Close.svg);}"
                                                "QPushButton:pressed{border-image:url(:/resource/ID_Close_P.svg);}"));
    m_logo = label(m_frame, "label", QRect(288, 65, 72, 72),
        QStringLiteral("border-image:url(://resource/updateLogo2.png);"), QString());
    m_appLabel = label(m_frame, "label_2", QRect(246, 145, 141, 30), white16, QString());
    m_appLabel->setAlignment(Qt::AlignCenter);
    ZuRetranslate::bind(m_appLabel, [this] { // the name in the offer replaces it
        // Once an offer is shown, the label holds its name and a position computed from its width;
        // running on would overwrite both.
        if (m_hasInfo)
            return;
        m_appLabel->setText(tr("澄岭远程互动"));
        // Centred across the frame: the English name is wider than the form's label.
        m_appLabel->setGeometry(0, m_appLabel->y(), m_frame->maximumWidth(), m_appLabel->height());
    });
    // Hidden and empty until an offer gives the size: the form's placeholder showed cut to "TextL", and the
    // empty label's background would cover the end of a long application name.
    m_sizeLabel = label(m_frame, "sizelabel", QRect(385, 146, 35, 23), white14, QString());
    m_sizeLabel->hide();
    m_verDescLabel = ZuRetranslate::text(
        label(m_frame, "verDescLabel", QRect(10, 190, 631, 23), white14, QString()), "UpdateProgramDialog", "版本描述");
    m_verDescLabel->setAlignment(Qt::AlignCenter);
    m_textEdit = new QTextEdit(m_frame);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setGeometry(54, 220, 540, 101);
    m_textEdit->setStyleSheet(white14);
    m_textEdit->setReadOnly(true);
    m_textEdit->setHtml(QStringLiteral("<html><body style=\"font-family:'SimSun'; font-size:14px;\"></body></html>"));
    ZuRetranslate::bind(m_textEdit, [this] {
        // Without a value the field holds the text from setUpdateInfo, or nothing, and must stay
        // as it is. With one, the caption is translated anew and the stored description is put
        // behind it.
        if (m_versionContent)
            m_textEdit->setPlainText(tr("Version description:") + *m_versionContent);
    });

    m_stack = new QStackedWidget(m_frame);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setGeometry(10, 340, 631, 81);

    // The pages' insertion order is their index, and the slots rely on it: 0 for the offer, 1 for
    // progress, 2 for install.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *rowHolder = new QWidget(page);
    rowHolder->setObjectName(QStringLiteral("horizontalLayoutWidget"));
    rowHolder->setGeometry(0, 0, 631, 80);
    auto *row = new QHBoxLayout(rowHolder);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    m_ignoreBtn = ZuRetranslate::text(
        fixedButton(rowHolder, "ignoreBtn", QString(), kButtonStyle), "UpdateProgramDialog", "忽略");
    m_acceptBtn = ZuRetranslate::text(
        fixedButton(rowHolder, "acceptBtn", QString(), kButtonStyle), "UpdateProgramDialog", "更新");
    row->addWidget(m_ignoreBtn);
    row->addWidget(m_acceptBtn);
    m_stack->addWidget(page);

    auto *page2 = new QWidget;
    page2->setObjectName(QStringLiteral("page_2"));
    m_progressBar = new QProgressBar(page2);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setGeometry(75, 5, 471, 17);
    m_progressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setOrientation(Qt::Horizontal);
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar{border:2px solid #2C7DFB;border-radius:8px;background:transparent;}"
                       "QProgressBar::chunk{background:#2C7DFB;border-radius:5px;margin:1px;}"));
    // Centred where the Chinese text stood, wide enough for the English one.
    m_updateLabel = label(page2, "updatelabel", QRect(265, 35, 120, 21),
        QStringLiteral("font:15px \"微软雅黑\";font-weight:400;color:#2C7DFB;"), QString());
    m_updateLabel->setAlignment(Qt::AlignCenter);
    ZuRetranslate::text(m_updateLabel, "UpdateProgramDialog", "更新中");
    m_valueLabel = label(page2, "valuelabel", QRect(560, 3, 40, 21),
        QStringLiteral("font:15px \"微软雅黑\";font-weight:300;color:#2C7DFB;"), QStringLiteral("0%"));
    m_stack->addWidget(page2);

    auto *page3 = new QWidget;
    page3->setObjectName(QStringLiteral("page_3"));
    m_installBtn = ZuRetranslate::text(
        fixedButton(page3, "installBtn", QString(), kInstallStyle), "UpdateProgramDialog", "安装");
    // Centres the button by hand: 255 plus half its width of 120 is 315, the middle of the stack's
    // 631 pixels.
    m_installBtn->move(255, 2);
    m_stack->addWidget(page3);

    // Must come last: it finds only children that already have their names and belong to the
    // dialog's tree, which the pages join through addWidget. Renaming a button or its slot breaks
    // the connection without a compile error.
    QMetaObject::connectSlotsByName(this);
}

// The dialog keeps ownership, so the pointer is valid only as long as the dialog exists.
UpdateMain *UpdateProgramDialog::updateMain() const { return m_updateMain; }

// Changes only the visibility of the two buttons. The caller supplies the decision;
// UpdateMain::isForceUpdate is not asked here.
void UpdateProgramDialog::setForceUpdate(bool force)
{
    m_ignoreBtn->setVisible(!force);
    m_closeButton->setVisible(!force);
}

// Expects the keys of UpdateMain::getUpdateInfo. A missing key gives an empty text or a size of 0.
void UpdateProgramDialog::setUpdateInfo(const QVariantMap &info)
{
    m_updateMain->initSettings(getLocalDataPath()); // the user's state file: the program folder is only read
    m_sizeLabel->setFixedSize(100, 25);
    m_sizeLabel->show();
    // Integer division rounds down to whole mebibytes: 15728639 bytes, one short of 15 MiB, shows
    // as 14M.
    m_sizeLabel->setText(
        QString::number(info.value(QStringLiteral("totalsize")).toLongLong() / 1024 / 1024) + QLatin1Char('M'));
    m_textEdit->clear();
    // Drops a description set by onUpdateInfo, so a later language change cannot put it over the
    // offer's text.
    m_versionContent.reset();
    m_textEdit->setPlainText(info.value(QStringLiteral("updateDesc")).toString()); // the server's words
    m_hasInfo = true;
    m_appLabel->setText(info.value(QStringLiteral("appName")).toString() + QStringLiteral("  V")
        + info.value(QStringLiteral("ver")).toString());
    // The label must shrink to its text before its width is used for centring. With the dialog 668
    // wide the centre is 333, so a label 200 wide starts at 233.
    m_appLabel->adjustSize();
    const int centre = rect().center().x();
    m_appLabel->move(centre - m_appLabel->width() / 2, m_appLabel->y());
    m_sizeLabel->adjustSize();
    // QRect::right is the last pixel inside the label, hence the extra 1 before the gap of 10. A
    // label from 233 with width 200 ends at 432, and the size starts at 443.
    m_sizeLabel->move(m_appLabel->geometry().right() + 1 + 10, m_sizeLabel->y());
    m_logo->move(centre - m_logo->width() / 2, m_logo->y());
}

void UpdateProgramDialog::on_ignoreBtn_clicked() { reject(); }

void UpdateProgramDialog::on_acceptBtn_clicked()
{
    // The page changes before the start, so a result reported during startDown is not covered by
    // the progress page afterwards.
    m_stack->setCurrentIndex(1);
    m_progressBar->setValue(0);
    m_updateMain->startDown();
}

void UpdateProgramDialog::on_closeButton_clicked()
{
    close();
    reject();
    qDebug() << "close================";
}

// For a package runUpdate ends the process, and for a file update it does so once the update
// program has started. The lines after it run only when that start failed and its message box was
// closed.
void UpdateProgramDialog::on_installBtn_clicked()
{
    m_updateMain->runUpdate();
    emit startInstall();
    accept();
    qDebug() << "aaaaaaa================";
}

// Both the transfer and the digest check of UpdateMain report here through downloadPercent.
void UpdateProgramDialog::setDownloadPercent(qint64 bytesReceived, qint64 bytesTotal)
{
    const UpdateBarValues bar = updateBarValues(bytesReceived, bytesTotal);
    // The range goes first because QProgressBar ignores a value outside its current range. A
    // maximum of 0 or less becomes the range 0 to 0, which shows a busy indicator.
    m_progressBar->setRange(0, bar.maximum);
    m_progressBar->setValue(bar.value);
    // The percentage uses the real byte counts, not the scaled bar values, and rounds down: 2999
    // of 3000 gives 99%. An unknown or zero total must not reach the division.
    if (bytesReceived > 0 && bytesTotal > 0)
        m_valueLabel->setText(QString::number(bytesReceived * 100 / bytesTotal) + QLatin1Char('%'));
    else
        m_valueLabel->setText(QStringLiteral("0%"));
    m_progressBar->repaint();
}

// A failure leaves the progress page in place, where a download resumed by onNetworkChanged goes
// on reporting.
void UpdateProgramDialog::onDownloadFinished(bool finished)
{
    if (finished)
        m_stack->setCurrentIndex(2);
}

void UpdateProgramDialog::onNetworkChanged(bool connected) { m_updateMain->onNetworkChanged(connected); }

void UpdateProgramDialog::onUpdateInfo(int totalSize, QString versioncontent)
{
    m_sizeLabel->setText(QString::number(totalSize / 1048576) + QLatin1Char('M'));
    // Stored without the caption, so the binding in buildForm can rebuild the text in another
    // language.
    m_versionContent = versioncontent;
    m_textEdit->setPlainText(tr("Version description:") + versioncontent);
    qDebug() << "UpdateProgramDialog::onUpdateInfo" << versioncontent;
}
