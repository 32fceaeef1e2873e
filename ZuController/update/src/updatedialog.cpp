/*
 * Shows an update offer on one page and its download on a second page of the same stack.
 * setUpdateInfo has to come first: it creates the UpdateMain that does the work and fills the
 * offer. The upgrade button either runs an update that is already fetched or switches to the
 * download page and starts the engine, whose signals then drive the bar and the outcome. Success
 * reveals the restart button, while failure returns to the offer, where the user can try again.
 * The line under the bar is kept as untranslated source text, so it can be translated anew at any
 * time.
 */
#include "updatedialog.h"

#include "coption.h"
#include "updatemain.h"
#include "updateprogramdialog.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The first rule finds the stack by its object name, so renaming the widget loses the background
// picture.
const char kStyle[] = "#stackedWidget{border-image:url(:/resource/update_back.png);}"
                      "QPushButton{color:#FFFFFF;font:14px \"微软雅黑\";border:1px solid #F2FBFF;border-radius:4px;"
                      "background:transparent;min-width:75px;padding:0px 8px;min-height:23px;max-height:23px;}"
                      "QPushButton:hover{background:#2C7DFB;}QPushButton:pressed{background:#2C7DFB;}"
                      "QLabel{color:#FFFFFF;font:14px \"微软雅黑\";}"
                      "QProgressBar{border:2px solid #FFFFFF;border-radius:5px;}"
                      "QProgressBar::chunk{background:#2b7efa;width:20px;}";

// Centres the widgets between two expanding spacers. A negative spacing keeps the style's default.
// Row and widgets have no parent here; they get one when the row joins a page's layout.
QHBoxLayout *centredRow(const char *name, const QList<QWidget *> &widgets, int spacing = -1)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    if (spacing >= 0)
        row->setSpacing(spacing);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

QSpacerItem *verticalStretch() { return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding); }

// The object name is more than a label: connectSlotsByName uses it to find the click slot.
QPushButton *button(const char *name, const QString &text)
{
    auto *widget = new QPushButton(text);
    widget->setObjectName(QLatin1String(name));
    widget->setCursor(Qt::PointingHandCursor);
    return widget;
}
} // namespace

UpdateDialog::UpdateDialog(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    buildForm();
    // Qt needs a frameless window for a translucent background on Windows. The flags are set here,
    // before the first show, because setWindowFlags hides a visible window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

UpdateDialog::~UpdateDialog() = default;

void UpdateDialog::buildForm()
{
    setObjectName(QStringLiteral("UpdateDialog"));
    resize(589, 445);
    setMinimumSize(589, 445);
    ZuRetranslate::bind(this, [this] { setWindowTitle(tr("升级客户端")); });
    setStyleSheet(QLatin1String(kStyle));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);

    auto *pageInfo = new QWidget;
    pageInfo->setObjectName(QStringLiteral("pageInfo"));
    auto *info = new QVBoxLayout(pageInfo);
    info->setObjectName(QStringLiteral("verticalLayout_3"));
    info->setSpacing(10);
    info->setContentsMargins(0, 140, 0, 0);
    m_labelTip = new QLabel;
    m_labelTip->setObjectName(QStringLiteral("labelTip"));
    // Filler text until setUpdateInfo puts in the offered version.
    m_labelVersions = new QLabel(QStringLiteral("V5.4.1"));
    m_labelVersions->setObjectName(QStringLiteral("label_versions"));
    m_labelVersions->setTextFormat(Qt::PlainText); // the update server's version text
    info->addLayout(centredRow("horizontalLayout_8", { m_labelTip, m_labelVersions }));
    ZuRetranslate::text(m_labelTip, "UpdateDialog", "请升级至最新版本");
    m_textEdit = new QTextEdit;
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setFixedSize(300, 90);
    m_textEdit->setReadOnly(true);
    m_textEdit->setStyleSheet(QStringLiteral("color:#FFFFFF;font:14px \"微软雅黑\";background:rgb(24, 48, 89);"
                                             "border:1px solid #FFFFFF;border-radius:4px;"));
    info->addLayout(centredRow("horizontalLayout_6", { m_textEdit }));
    m_btnIgnore = button("btnIgnore", QString());
    m_btnUpdate = button("btnUpdate", QString());
    info->addLayout(centredRow("horizontalLayout_7", { m_btnIgnore, m_btnUpdate }, 40));
    ZuRetranslate::text(m_btnIgnore, "UpdateDialog", "忽略");
    ZuRetranslate::text(m_btnUpdate, "UpdateDialog", "升级");
    info->addItem(verticalStretch());
    m_stack->addWidget(pageInfo);

    auto *pageDown = new QWidget;
    pageDown->setObjectName(QStringLiteral("pageDown"));
    auto *down = new QVBoxLayout(pageDown);
    down->setObjectName(QStringLiteral("verticalLayout_2"));
    down->setSpacing(12);
    down->setContentsMargins(0, 136, 0, 20);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedSize(332, 15);
    // The figure beside the bar: white over the bar's half-filled middle, it would vanish on the white part.
    m_progressBar->setTextVisible(false);
    m_progressBar->setFormat(QStringLiteral("%p%"));
    m_labelPercent = new QLabel(QStringLiteral("0%"));
    m_labelPercent->setObjectName(QStringLiteral("labelPercent"));
    m_labelPercent->setFixedWidth(44);
    m_labelPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    down->addLayout(centredRow("horizontalLayout_2", { m_progressBar, m_labelPercent }, 6));
    down->addItem(verticalStretch());
    m_labelTip1 = new QLabel;
    m_labelTip1->setObjectName(QStringLiteral("labelTip_1"));
    down->addLayout(centredRow("horizontalLayout_3", { m_labelTip1 }));
    // The lambda reads m_downloadState when it runs, so a change of language translates the
    // current state and not the one from construction.
    ZuRetranslate::bind(m_labelTip1, [this] { m_labelTip1->setText(tr(m_downloadState)); });
    down->addItem(verticalStretch());
    m_btnReboot = button("btnReboot", QString());
    QHBoxLayout *rebootRow = centredRow("horizontalLayout_4", { m_btnReboot }, 0);
    ZuRetranslate::text(m_btnReboot, "UpdateDialog", "重启");
    rebootRow->setContentsMargins(0, 0, 0, 0);
    down->addLayout(rebootRow);
    m_stack->addWidget(pageDown);
    m_stack->setCurrentIndex(0);

    // Must stay last: it connects on_btnUpdate_clicked and its siblings by object name, and finds
    // only widgets that already have their name and sit below the dialog. A renamed button would
    // lose its click without a build error.
    QMetaObject::connectSlotsByName(this);
}

// Can be called again for a new offer; a missing "ver" or "content" leaves that text empty.
void UpdateDialog::setUpdateInfo(const QVariantMap &info)
{
    // Created and connected once, since a second connect would run each slot twice per signal.
    if (!m_updateMain) {
        m_updateMain = new UpdateMain(this);
        connect(m_updateMain, &UpdateMain::downloadPercent, this, &UpdateDialog::onDealPercent);
        connect(m_updateMain, &UpdateMain::downloadFinished, this, &UpdateDialog::onDownloadFinished);
    }
    m_updateMain->initSettings(getLocalDataPath()); // the user's state file: the program folder is only read
    m_updateMain->readUpdateState();
    // A forced update hides the ignore button. The state is read just above, so the answer belongs
    // to this offer.
    m_btnIgnore->setVisible(!m_updateMain->isForceUpdate());
    m_stack->setCurrentIndex(0);
    m_labelVersions->setText(info.value(QStringLiteral("ver")).toString());
    // Set as plain text, so markup in the server's notes is shown literally and not rendered.
    m_textEdit->setPlainText(info.value(QStringLiteral("content")).toString());
}

void UpdateDialog::on_btnUpdate_clicked()
{
    if (!m_updateMain)
        return;
    // An update fetched earlier is run directly, without a second download.
    if (m_updateMain->hasReadyUpdate()) {
        m_updateMain->runUpdate();
        accept();
        return;
    }
    // The page is made ready before startDown, so nothing reported during that call is
    // overwritten. Bar and figure are shown again because onDownloadFinished hides them.
    m_stack->setCurrentIndex(1);
    showDownloadState(QT_TR_NOOP("Download, please be patient..."));
    m_btnReboot->hide();
    m_progressBar->show();
    m_labelPercent->show();
    m_progressBar->setValue(0);
    m_updateMain->startDown();
}

void UpdateDialog::onDealPercent(qint64 cur, qint64 total)
{
    // QProgressBar counts in int while the sizes are qint64, so the bar takes its range and value
    // from updateBarValues; the percentage comes from the raw counts.
    const UpdateBarValues bar = updateBarValues(cur, total);
    m_progressBar->setRange(0, bar.maximum);
    m_progressBar->setValue(bar.value);
    // A total of 0 would divide by zero, so it shows 0%. The division cuts off the fraction: 50 of
    // 110 gives 45%.
    m_progressBar->setFormat(total == 0 ? QStringLiteral("0%") : QString::number(cur * 100 / total) + QLatin1Char('%'));
    // The bar's own text is invisible, so its format string is copied to the label beside it.
    m_labelPercent->setText(m_progressBar->format());
}

void UpdateDialog::onDownloadFinished(bool isSuccessed)
{
    m_progressBar->hide();
    m_labelPercent->hide();
    if (isSuccessed) {
        m_btnReboot->show();
        showDownloadState(QT_TR_NOOP("The download is complete"));
        return;
    }
    // Back to the offer before the box opens, because exec blocks until it is closed.
    m_stack->setCurrentIndex(0);
    QMessageBox box(QMessageBox::Critical, tr("error"),
        tr("The upgrade failed, please go to the official website to download again"), QMessageBox::NoButton, this);
    ZuUIHelper::keepCentredOn(&box);
    box.setObjectName(QStringLiteral("updateFailedBox"));
    UpdateMain::styleBox(&box);
    box.addButton(tr("OK"), QMessageBox::AcceptRole);
    box.exec();
}

// Keeps only the pointer, so source must be a string literal or live as long as the dialog.
// QT_TR_NOOP at the callers marks the text for translation; tr looks it up here.
void UpdateDialog::showDownloadState(const char *source)
{
    m_downloadState = source;
    m_labelTip1->setText(tr(source));
}

// The button is hidden when a download starts and shown on success, so a click comes after a
// completed download.
void UpdateDialog::on_btnReboot_clicked()
{
    if (m_updateMain)
        m_updateMain->runUpdate();
    accept();
}

// Closes with reject, whereas both ways into the installer use accept, so the result of exec tells
// them apart.
void UpdateDialog::on_btnIgnore_clicked()
{
    if (m_updateMain)
        m_updateMain->ignoreVersion();
    reject();
}
