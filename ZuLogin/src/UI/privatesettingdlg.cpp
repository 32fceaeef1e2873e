/*
 * Fills a form from the settings file, keeps its stacked page in step with two button groups and
 * writes the choices back on confirm. The constructor builds the groups first, then sets texts and
 * connections, and loads the stored values last. Loading has to pick the page itself, because
 * setChecked does not emit the idReleased signal that drives the two slots. Cancel and close only
 * reject, so they leave the file untouched.
 */
#include "privatesettingdlg.h"
#include "ui_privatesettingdlg.h"

#include "coption.h"
#include "ncframelesshelper.h"
#include "zuappproperties.h"
#include "zubordershadow.h"
#include "zumaincontroller.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>

namespace {
const QString kGroup = QStringLiteral("system");

QVariant stored(const QString &key, const QVariant &defaultValue)
{
    return COption(getSettingFile(QString())).getOption(kGroup, key, defaultValue);
}
} // namespace

PrivateSettingDlg::PrivateSettingDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PrivateSettingDlg)
{
    ZuUIHelper::keepCentredOn(this);
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->PrivateSettingBg->setAttribute(Qt::WA_StyledBackground);
    auto *shadow = new ZuBorderShadow(this);
    shadow->setRoundRadius(4);
    shadow->bind(this);
    auto *frameless = new NcFramelessHelper(this);
    frameless->setWidgetMovable(false);
    frameless->setWidgetResizable(false);
    frameless->activateOn(this);

    m_typeGroup = new QButtonGroup(this);
    m_typeGroup->addButton(ui->btnCloud, 0);
    m_typeGroup->addButton(ui->btnSaaS, 1);
    m_platformGroup = new QButtonGroup(this);
    m_platformGroup->addButton(ui->radioButtonPublic, 0);
    m_platformGroup->addButton(ui->radioButtonPrivate, 1);
    // The group is exclusive by default, so the three check boxes act like radio buttons. They get
    // no ids of their own: loadSettings and saveSettings address the boxes directly.
    m_saasGroup = new QButtonGroup(this);
    for (QCheckBox *box : { ui->checkBox_pj, ui->checkBox_gj, ui->checkBox_hw })
        m_saasGroup->addButton(box);

    retranslate();
    initConnect();
    loadSettings();
}

PrivateSettingDlg::~PrivateSettingDlg() { delete ui; }

void PrivateSettingDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi writes the form's own texts again, so retranslate must follow it to put
        // the addresses back and measure the new language's widths.
        ui->retranslateUi(this);
        retranslate();
    }
    QDialog::changeEvent(event);
}

// The two deployment buttons keep their 100 pixels and widen to a longer translation ("Cloud platform").
void PrivateSettingDlg::fitDeploymentButtons()
{
    constexpr int kMinimumWidth = 100;
    constexpr int kPadding = 12; // each side, inside the border
    for (QPushButton *button : { ui->btnCloud, ui->btnSaaS }) {
        QFont font = button->font();
        // Set on a copy of the font, since button->font() need not carry the style sheet's size
        // before the button is polished. A text of 70 pixels gives 70 + 24 = 94 and keeps 100,
        // while one of 90 gives 114.
        font.setPixelSize(14); // the style sheet's size
        const int width = QFontMetrics(font).horizontalAdvance(button->text()) + 2 * kPadding;
        button->setFixedWidth(qMax(kMinimumWidth, width));
    }
}

// The row titles share one width, so that the private page's address field starts where the buttons above it
// start, whatever the language's titles measure. The public pages' address lines start under the titles: an
// address of any length has the dialog's whole width.
void PrivateSettingDlg::alignColumns()
{
    const QList<QLabel *> titles { ui->label, ui->labelType, ui->labelUrl, ui->labelLanguage };
    int width = 0;
    for (QLabel *title : titles) {
        title->ensurePolished(); // the style sheet's font
        // Drops the width set for the previous language, so that it plays no part in the new
        // measurement.
        title->setMinimumWidth(0);
        width = qMax(width, title->sizeHint().width());
    }
    // Needs a second pass, as the widest title is known only after all four are measured: hints of
    // 60, 72, 55 and 80 give each title 80.
    for (QLabel *title : titles)
        title->setMinimumWidth(width);
}

void PrivateSettingDlg::retranslate()
{
    fitDeploymentButtons();
    alignColumns();
    // The addresses are read from the application's properties on each call. One that is not set
    // turns into an empty string and leaves just the prefix.
    ui->label_cloud->setText(tr("Platform url:%1").arg(qApp->property(ZuAppProperty::kZuHost1).toString()));
    ui->checkBox_pj->setText(tr("General edu:%1").arg(qApp->property(ZuAppProperty::kZuHost2).toString()));
    ui->checkBox_gj->setText(tr("Higher edu:%1").arg(qApp->property(ZuAppProperty::kZuHost3).toString()));
    ui->checkBox_hw->setText(tr("Overseas edu:%1").arg(qApp->property(ZuAppProperty::kZuHost4).toString()));
}

void PrivateSettingDlg::initConnect()
{
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_platformGroup, &QButtonGroup::idReleased, this, &PrivateSettingDlg::onPlatformTypeReleased);
    connect(m_typeGroup, &QButtonGroup::idReleased, this, &PrivateSettingDlg::onDeploymentTypeReleased);
    connect(ui->lineEdit, &QLineEdit::textChanged, ui->labelError, &QWidget::hide);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &PrivateSettingDlg::saveSettings);
}

void PrivateSettingDlg::loadSettings()
{
    // Any number but 0 counts as SaaS, and so does a missing entry, which defaults to 1.
    const bool saas = stored(QStringLiteral("service"), 1).toInt() != 0;
    (saas ? ui->btnSaaS : ui->btnCloud)->setChecked(true);
    const QString domain = stored(QStringLiteral("domain"), QString()).toString();
    // A non-empty domain is what marks the private platform. No separate flag is stored, which is
    // why saveSettings writes an empty domain for the public one.
    if (!domain.isEmpty()) {
        ui->radioButtonPrivate->setChecked(true);
        ui->stackedWidget->setCurrentWidget(ui->pagePrivate);
        ui->lineEdit->setText(domain);
    } else {
        ui->radioButtonPublic->setChecked(true);
        ui->stackedWidget->setCurrentWidget(saas ? ui->pagePublicSaaS : ui->pagePublicCloud);
    }
    switch (stored(QStringLiteral("service_saas"), 0).toInt()) {
    case 0:
        ui->checkBox_pj->setChecked(true);
        break;
    case 1:
        ui->checkBox_gj->setChecked(true);
        break;
    case 2:
        ui->checkBox_hw->setChecked(true);
        break;
    // A number outside 0 to 2 checks none of the boxes here; saveSettings stores 0 if none is
    // checked.
    default:
        break;
    }
    // The language the program speaks, so that confirming without touching the box keeps it.
    const int shown = ZuMainController::getInstance()->language();
    // A negative value from the controller falls back to the stored index, or to 1 when none is
    // stored.
    ui->comboBox->setCurrentIndex(shown >= 0 ? shown : stored(QStringLiteral("language"), 1).toInt());
    // The textChanged connection hides the label only when an address was filled in, so the public
    // case needs this call.
    ui->labelError->hide();
}

void PrivateSettingDlg::onPlatformTypeReleased(int id)
{
    if (id == 0) {
        ui->labelError->hide();
        ui->stackedWidget->setCurrentWidget(ui->btnCloud->isChecked() ? ui->pagePublicCloud : ui->pagePublicSaaS);
    } else {
        // No hide call is needed here: the error appears only for an address ending in a slash,
        // and emptying such a field emits textChanged, which hides the label.
        ui->lineEdit->clear();
        ui->stackedWidget->setCurrentWidget(ui->pagePrivate);
    }
}

void PrivateSettingDlg::onDeploymentTypeReleased(int id)
{
    // The private page is the same for both deployment types, so it stays in view; the chosen type
    // is still stored on saving.
    if (!ui->radioButtonPublic->isChecked()) {
        ui->stackedWidget->setCurrentWidget(ui->pagePrivate);
        return;
    }
    ui->labelError->hide();
    if (id == 0) {
        ui->stackedWidget->setCurrentWidget(ui->pagePublicCloud);
    } else {
        ui->stackedWidget->setCurrentWidget(ui->pagePublicSaaS);
        // Switching to SaaS starts from the first box again; the exclusive group unchecks
        // whichever other box was set.
        ui->checkBox_pj->setChecked(true);
    }
}

// Checks the address before the first write, so a refused one leaves the file as it was and the
// dialog open. An empty address returns without a message, and "host/" shows the error while
// "host" is accepted.
void PrivateSettingDlg::saveSettings()
{
    COption option(getSettingFile(QString()));
    if (ui->radioButtonPublic->isChecked()) {
        option.setOption(kGroup, QStringLiteral("domain"), QString());
    } else {
        const QString address = ui->lineEdit->text();
        if (address.isEmpty())
            return;
        if (address.endsWith(QLatin1Char('/'))) {
            ui->labelError->show();
            return;
        }
        ui->labelError->hide();
        option.setOption(kGroup, QStringLiteral("domain"), address);
    }
    const int service = ui->btnCloud->isChecked() ? 0 : 1;
    option.setOption(kGroup, QStringLiteral("service"), service);
    // RegisterWidget::passwordProblem reads this property on each check, so the new type affects
    // its password rule within the same run.
    qApp->setProperty(ZuAppProperty::kZuService, service);
    const int saas = ui->checkBox_pj->isChecked() ? 0 : ui->checkBox_gj->isChecked() ? 1 : ui->checkBox_hw->isChecked() ? 2 : 0;
    option.setOption(kGroup, QStringLiteral("service_saas"), saas);
    const int language = ui->comboBox->currentIndex();
    option.setOption(kGroup, QStringLiteral("language"), language);
    ZuMainController *controller = ZuMainController::getInstance();
    if (controller->language() != language)
        controller->setLanguage(language);
    accept();
}
