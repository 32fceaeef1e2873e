/*
 * Lets the user choose the recording resolution and folder, and provides a frameless pop-up for
 * one line of text. On the page, the constructor builds the form and init() loads the stored
 * values; from then on each choice is written at once, with no separate save step. The read-only
 * path field holds the page's only copy of the folder, and the Open button works from it. The
 * pop-up shows itself on construction and stays until autoClose() or its owner removes it.
 */
#include "zuwidgetrecord.h"

#include "zuretranslate.h"
#include "zusettingkeys.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace ZuSettingKeys;

namespace {
// Button ids in the resolution group; onResolution() receives one of them.
enum Resolution { kHD = 0, kUHD = 1 };
// In milliseconds. The class declaration quotes this time in its comments, so change both
// together.
constexpr int kPopupMs = 2000;
} // namespace

ZuWidgetRecord::ZuWidgetRecord(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    // Fills the pointers in Form, which are null until then; the lines below use them.
    setupUi();
    // Read-only, so the text changes only through init() and onChange() and cannot differ from the
    // loaded or chosen folder.
    ui->lineEditPath->setReadOnly(true);
    // Without explicit ids QButtonGroup hands out negative ones, which would not match the enum.
    ui->buttonGroup->setId(ui->radioButtonHD, kHD);
    ui->buttonGroup->setId(ui->radioButtonUHD, kUHD);
    connect(ui->btnChange, &QPushButton::clicked, this, &ZuWidgetRecord::onChange);
    connect(ui->btnOpen, &QPushButton::clicked, this, &ZuWidgetRecord::onOpen);
    // idPressed comes from pressing a button, not from setChecked(), so init() can select a button
    // without writing settings back.
    connect(ui->buttonGroup, &QButtonGroup::idPressed, this, &ZuWidgetRecord::onResolution);
}

// Frees only the struct of pointers. The widgets are children of the page and the spacers belong
// to its layouts, so Qt deletes those.
ZuWidgetRecord::~ZuWidgetRecord() { delete ui; }

void ZuWidgetRecord::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZuWidgetRecord"));
    resize(817, 560);
    setWindowTitle(tr("Form"));
    // The # selectors match the object names given to the field and buttons below; renaming one of
    // them loses its style.
    setStyleSheet(QStringLiteral(
        "QLabel{font-size:14px;color:#FFFFFF;}"
        "QRadioButton{font-size:14px;color:#FFFFFF;}"
        "QRadioButton::indicator{width:12px;height:12px;border-radius:7px;}"
        "QRadioButton::indicator:checked,QRadioButton::indicator:pressed"
        "{image:url(:/ZuCourseSetting/res/img/radioChecked.svg);}"
        "QRadioButton::indicator:unchecked{image:url(:/ZuCourseSetting/res/img/radioUnCheck.svg);}"
        "#lineEditPath{background:#3E456B;border-radius:4px;color:#CCCCCC;font-size:14px;}"
        "#btnChange,#btnOpen{background:transparent;border:1px solid #2C7DFB;color:#2C7DFB;"
        "border-radius:4px;font-size:14px;}"
        "#btnChange:pressed,#btnOpen:pressed{background:#2C7DFB;color:#FFFFFF;}"));

    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(40);
    ui->verticalLayout->setContentsMargins(30, 20, 0, 0);

    // Created without a parent; addLayout() below hands it to the page's main layout, which then
    // owns it.
    ui->gridLayout = new QGridLayout;
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->gridLayout->setHorizontalSpacing(42);
    ui->gridLayout->setVerticalSpacing(16);
    ui->label
        = ZuRetranslate::text(new QLabel(this), "ZuWidgetRecord", QT_TRANSLATE_NOOP("ZuWidgetRecord", "Resolution"));
    ui->label->setObjectName(QStringLiteral("label"));
    ui->gridLayout->addWidget(ui->label, 0, 0);
    ui->radioButtonHD = ZuRetranslate::text(
        new QRadioButton(this), "ZuWidgetRecord", QT_TRANSLATE_NOOP("ZuWidgetRecord", "HD1280*720"));
    ui->radioButtonHD->setObjectName(QStringLiteral("radioButtonHD"));
    ui->gridLayout->addWidget(ui->radioButtonHD, 1, 0);
    ui->radioButtonUHD = ZuRetranslate::text(
        new QRadioButton(this), "ZuWidgetRecord", QT_TRANSLATE_NOOP("ZuWidgetRecord", "UHD1920*1080"));
    ui->radioButtonUHD->setObjectName(QStringLiteral("radioButtonUHD"));
    ui->gridLayout->addWidget(ui->radioButtonUHD, 1, 1);
    // Takes up the spare width in the last column, which keeps the radio buttons at the left.
    ui->horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->gridLayout->addItem(ui->horizontalSpacer, 1, 2);
    ui->verticalLayout->addLayout(ui->gridLayout);

    ui->gridLayout_2 = new QGridLayout;
    ui->gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    ui->gridLayout_2->setHorizontalSpacing(10);
    ui->gridLayout_2->setVerticalSpacing(16);
    ui->label_2 = ZuRetranslate::text(
        new QLabel(this), "ZuWidgetRecord", QT_TRANSLATE_NOOP("ZuWidgetRecord", "Local Recording"));
    ui->label_2->setObjectName(QStringLiteral("label_2"));
    ui->gridLayout_2->addWidget(ui->label_2, 0, 0);
    ui->lineEditPath = new QLineEdit(this);
    ui->lineEditPath->setObjectName(QStringLiteral("lineEditPath"));
    ui->lineEditPath->setFixedSize(360, 30);
    ui->gridLayout_2->addWidget(ui->lineEditPath, 1, 0);
    ui->btnChange
        = ZuRetranslate::text(new QPushButton(this), "ZuWidgetRecord", QT_TRANSLATE_NOOP("ZuWidgetRecord", "Change"));
    ui->btnChange->setObjectName(QStringLiteral("btnChange"));
    ui->btnChange->setFixedSize(80, 30);
    ui->gridLayout_2->addWidget(ui->btnChange, 1, 1);
    ui->btnOpen
        = ZuRetranslate::text(new QPushButton(this), "ZuWidgetRecord", QT_TRANSLATE_NOOP("ZuWidgetRecord", "Open"));
    ui->btnOpen->setObjectName(QStringLiteral("btnOpen"));
    ui->btnOpen->setFixedSize(80, 30);
    ui->gridLayout_2->addWidget(ui->btnOpen, 1, 2);
    ui->horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->gridLayout_2->addItem(ui->horizontalSpacer_2, 1, 3);
    ui->verticalLayout->addLayout(ui->gridLayout_2);

    // Takes up the spare height, so both groups stay at the top of the page.
    ui->verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ui->verticalLayout->addItem(ui->verticalSpacer);

    // A button group is exclusive by default, so checking one resolution unchecks the other. It
    // only groups the buttons; their place comes from the grid.
    ui->buttonGroup = new QButtonGroup(this);
    ui->buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    ui->buttonGroup->addButton(ui->radioButtonHD);
    ui->buttonGroup->addButton(ui->radioButtonUHD);
}

// Loads folder and resolution into the form. Without a stored folder it uses ZuRemoteRecord under
// the user's documents; that default is shown but not stored, so the setting stays empty until the
// user picks a folder.
void ZuWidgetRecord::init()
{
    QString path = value(kRecord, kPath).toString();
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/ZuRemoteRecord");
    // mkpath() also creates missing parent folders, so a stored folder deleted since the last
    // visit is made again.
    if (!QDir(path).exists())
        QDir().mkpath(path);
    const int width = value(kRecord, kWidth, 0).toInt();
    const int height = value(kRecord, kHeight, 0).toInt();
    qDebug() << "init record" << path << width << height;
    // Both numbers must match for UHD. 1920 x 1080 selects it; 1920 x 720, or 0 x 0 when nothing
    // is stored, selects HD.
    if (width == 1920 && height == 1080)
        ui->radioButtonUHD->setChecked(true);
    else
        ui->radioButtonHD->setChecked(true);
    ui->lineEditPath->setText(path);
}

void ZuWidgetRecord::onChange()
{
    const QString chosen
        = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Select Folder"), QString(), QFileDialog::ShowDirsOnly);
    qDebug() << "select path" << chosen;
    // Cancelling the dialog returns an empty string; setting and field then keep the old folder.
    if (chosen.isEmpty())
        return;
    setValue(kRecord, kPath, chosen);
    ui->lineEditPath->setText(chosen);
}

// fromLocalFile() builds a proper file URL, so spaces or a # in the folder's name are not read as
// URL syntax.
void ZuWidgetRecord::onOpen() { QDesktopServices::openUrl(QUrl::fromLocalFile(ui->lineEditPath->text())); }

// Id 1 stores 1920 x 1080, the other id 1280 x 720. Width and height are written as a pair because
// init() compares both.
void ZuWidgetRecord::onResolution(int id)
{
    const bool uhd = id == kUHD;
    setValue(kRecord, kWidth, uhd ? 1920 : 1280);
    setValue(kRecord, kHeight, uhd ? 1080 : 720);
}

// --- pop-up ----------------------------------------------------------------------------------------

ZuMessagePopup::ZuMessagePopup(QWidget *parent, const QString &message)
    : QWidget(parent)
    , ui(new Form)
    , message(message)
{
    setObjectName(QStringLiteral("ZuMessagePopup"));
    resize(350, 60);
    setMinimumSize(350, 60);
    setMaximumSize(350, 60);
    setWindowTitle(tr("Form"));
    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setSpacing(0);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->widgetContainer = new QWidget(this);
    ui->widgetContainer->setObjectName(QStringLiteral("widgetContainer"));
    ui->widgetContainer->setFixedSize(350, 60);
    ui->verticalLayout->addWidget(ui->widgetContainer);
    ui->horizontalLayout_2 = new QHBoxLayout(ui->widgetContainer);
    ui->horizontalLayout_2->setSpacing(0);
    ui->horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    ui->horizontalSpacer = new QSpacerItem(17, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->horizontalLayout_2->addItem(ui->horizontalSpacer);
    ui->labPopupText = new QLabel(tr("TextLabel"), ui->widgetContainer); // the message in the caller's words
    ui->labPopupText->setObjectName(QStringLiteral("labPopupText"));
    // Plain text keeps Qt from rendering a message that contains tags as rich text; it appears
    // exactly as given.
    ui->labPopupText->setTextFormat(Qt::PlainText);
    ui->labPopupText->setFixedSize(360, 30);
    ui->labPopupText->setAlignment(Qt::AlignCenter);
    ui->horizontalLayout_2->addWidget(ui->labPopupText);
    ui->horizontalSpacer_2 = new QSpacerItem(17, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->horizontalLayout_2->addItem(ui->horizontalSpacer_2);

    // Changing window flags hides a widget that is already visible, so this has to come before
    // show().
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The window itself is see-through; the dark rounded box is drawn by the container, which
    // needs WA_StyledBackground to paint its style sheet's background.
    setAttribute(Qt::WA_TranslucentBackground);
    ui->widgetContainer->setAttribute(Qt::WA_StyledBackground);
    ui->widgetContainer->setStyleSheet(
        QStringLiteral("QWidget#widgetContainer{background-color:rgba(0,0,0,80%);border-radius:6px;}"));
    // Here message is the constructor's parameter, which hides the member of the same name.
    ui->labPopupText->setText(message);
    ui->labPopupText->setStyleSheet(
        QStringLiteral("QLabel#labPopupText{color:#FFFFFF;font-size:16px;font-family:\"Microsoft YaHei\";}"));
    QFont light = ui->labPopupText->font();
    light.setWeight(QFont::Light);
    ui->labPopupText->setFont(light);
    show();
    // Emitting signalPopupMessage reuses the pop-up: it replaces the text and shows the window
    // again if it was hidden. The member message keeps the first text.
    connect(this, &ZuMessagePopup::signalPopupMessage, this, [this](const QString &text) {
        ui->labPopupText->setText(text);
        show();
    });
}

ZuMessagePopup::~ZuMessagePopup() { delete ui; }

// Starts a fresh timer at each call, and a new message does not extend it: a text set 1500 ms
// after the call is visible for the remaining 500 ms.
void ZuMessagePopup::autoClose()
{
    // With the pop-up as context, the timer does nothing if the pop-up is destroyed earlier.
    QTimer::singleShot(kPopupMs, this, [this] {
        hide();
        // The pop-up must be created with new, and callers must not use their pointer once the
        // time is up. deleteLater() leaves the deletion to the event loop, after this callback has
        // returned.
        deleteLater();
    });
}
