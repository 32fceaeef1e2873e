/*
 * Runs the full-screen device check before a room is entered. The constructor builds the widgets
 * and connections; init then reads devices and settings, fills the lists, starts the tests and
 * shows the dialog. Frames of a local camera test or of the network stream are converted into the
 * base class's image, which its paintEvent draws behind the panel. When a recording device is in
 * use, a pairing view replaces the device rows and the enter button waits for the pairing answer.
 * Entering asks for the account's other sign-ins, may sign them out, and ends in submit.
 */
#include "zuroomsetting.h"

#include "confera.h"
#include "loginsession.h"
#include "mediasession.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "rtcmediaprofile.h"
#include "rtspplayer.h"
#include "rtspurl.h"
#include "yuvimage.h"
#include "zuappproperties.h"
#include "zubordershadow.h"
#include "zucoursesetting.h"
#include "zucoursewidgets.h"
#include "zulatestframe.h"
#include "zuloadingui.h"
#include "zumessagedialog.h"
#include "zuretranslate.h"
#include "zusettingkeys.h"
#include "zusettingscontrol.h"
#include "zutextbutton.h"
#include "zuuihelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace ZuSettingKeys;

namespace {

constexpr int kPanelWidth = 525;
constexpr int kDeviceViewHeight = 536;
constexpr int kPairedViewHeight = 360;
constexpr int kPanelRight = 10;
constexpr int kLevelMax = 255;
constexpr int kContainerRadius = 3; // the panel's "border-radius:3px"
constexpr int kButtonBorder = 1; // ZuTextButton's border width
constexpr int kButtonPadding = 4; // air between a button's text and its border
constexpr int kButtonFontPx = 12; // ZuTextButton's font size
constexpr int kSignOutRequest = 24; // RPC_ROOM_SIGN_OUT_RQ
constexpr int kSignOutAnswer = 25; // RPC_ROOM_SIGN_OUT_RS

rtc::Confera *confera() { return rtc::Confera::getInstance(); }

QString uuidOf(const rtc::RtcDeviceInfo &device) { return QString::fromStdString(device.deviceUuid()); }

QLabel *label(QWidget *parent, const char *name, const QString &text, QSize fixed = QSize())
{
    auto *result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText); // device and room names come from outside
    result->setObjectName(QLatin1String(name));
    result->setStyleSheet(QStringLiteral("QLabel#%1{font-size:12px;font-family:\"Microsoft YaHei\";font-weight:400;"
                                         "color:#FFFFFF;background:transparent;}")
                              .arg(QLatin1String(name)));
    // A zero or negative size leaves that dimension to the layout: QSize(0, 17) fixes the height
    // alone, and the default QSize() is -1 x -1 and fixes neither.
    if (fixed.width() > 0)
        result->setFixedWidth(fixed.width());
    if (fixed.height() > 0)
        result->setFixedHeight(fixed.height());
    return result;
}

// A label showing source of the dialog's context, in the language shown now and after each switch.
QLabel *label(QWidget *parent, const char *name, const char *source, QSize fixed = QSize())
{
    return ZuRetranslate::text(label(parent, name, QString(), fixed), "ZuRoomSetting", source);
}

QLabel *line(QWidget *parent, const char *name)
{
    auto *result = new QLabel(parent);
    result->setObjectName(QLatin1String(name));
    result->setFixedHeight(1);
    result->setStyleSheet(QStringLiteral("QLabel#%1{background:#75777D;border:0px;}").arg(QLatin1String(name)));
    return result;
}

ZuTextButton *textButton(QWidget *parent, const char *name, QSize size, bool filled)
{
    auto *button = new ZuTextButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    if (filled) {
        button->setBackgroundColor(QColor(QStringLiteral("#2C7DFB")));
        button->setTextColor(Qt::white);
    }
    button->updateStyle();
    return button;
}

// A fixed-size button keeps each of its texts whole in every language: its font steps down from the
// given pixel size until the widest text fits inside the border, no smaller than kMinButtonFontPx.
constexpr int kMinButtonFontPx = 9;
void fitFontSize(ZuTextButton *button, const QStringList &texts, int pixelSize)
{
    // Border and padding count on both sides: a button 105 pixels wide leaves 105 - 2 * (1 + 4) =
    // 95 for the text, one of 80 leaves 70.
    const int room = button->width() - 2 * (kButtonBorder + kButtonPadding);
    QFont font = button->font();
    // Sizes from the given one down to 10 are measured. If none fits, the loop ends with 9, the
    // floor, which is taken without measuring.
    for (; pixelSize > kMinButtonFontPx; --pixelSize) {
        font.setPixelSize(pixelSize);
        const QFontMetrics metrics(font);
        if (std::all_of(
                texts.begin(), texts.end(), [&](const QString &t) { return metrics.horizontalAdvance(t) <= room; }))
            break;
    }
    button->setFontSize(pixelSize);
    button->updateStyle();
}

ZuCourseComboBoxListItem *deviceBox(QWidget *parent, int width)
{
    auto *box = new ZuCourseComboBoxListItem(parent);
    box->setObjectName(QStringLiteral("cbEquipment"));
    box->setFixedSize(width, 34);
    ZuRetranslate::bind(
        box, [box] { box->setEmptyText(QCoreApplication::translate("ZuRoomSetting", "No equipment")); });
    box->updateStyle();
    return box;
}

ZuCourseProgressBar *levelBar(QWidget *parent)
{
    auto *bar = new ZuCourseProgressBar(parent);
    bar->setFixedHeight(8);
    bar->setRange(0, kLevelMax);
    bar->setValue(0);
    return bar;
}

ZuCourseSlider *volumeSlider(QWidget *parent)
{
    auto *slider = new ZuCourseSlider(parent);
    slider->setFixedHeight(24);
    slider->setSliderOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(0);
    return slider;
}

ZuCourseSwitch *onOff(QWidget *parent, bool open)
{
    auto *sw = new ZuCourseSwitch(parent);
    sw->setFixedSize(30, 21);
    sw->setOpen(open);
    return sw;
}

} // namespace

// --- preview ---------------------------------------------------------------------------------------

ZuVideoPreviewWidget::ZuVideoPreviewWidget(QWidget *parent)
    : QDialog(parent)
{
}

ZuVideoPreviewWidget::~ZuVideoPreviewWidget() = default;

void ZuVideoPreviewWidget::setImage(const QImage &picture)
{
    image = picture;
    pictureChanged(rect());
}

void ZuVideoPreviewWidget::pictureChanged(const QRegion &dirty)
{
    // An opaque picture covers the whole widget, so Qt may skip erasing the background. Without a
    // picture, or with one that has alpha, the background has to be painted, or old pixels would
    // stay on screen. The attribute therefore follows every change of image.
    setAttribute(Qt::WA_OpaquePaintEvent, !image.isNull() && !image.hasAlphaChannel());
    update(dirty);
}

void ZuVideoPreviewWidget::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class's paintEvent runs, because a
        // widget can have one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One rectangle of the dirty region at a time: under a clip of several rectangles the scaled
        // picture would take the painter's slow general path.
        for (const QRect &part : event->region()) {
            if (image.isNull())
                break;
            painter.setClipRect(part);
            // The target is the whole widget on each pass and only the clip changes, so a partial
            // repaint lines up with a full one. The picture is stretched to the widget; its
            // proportions are not kept.
            painter.drawImage(rect(), image);
        }
    }
    QDialog::paintEvent(event);
}

// --- dialog ----------------------------------------------------------------------------------------

ZuRoomSetting::ZuRoomSetting(QWidget *parent)
    : ZuVideoPreviewWidget(parent)
    , m_cameraFrame(std::make_unique<ZuLatestFrame>())
{
    // The dialog only: the settings window's video page holds a preview of the same class as a child in
    // its layout, which centring would move over the rows under it.
    ZuUIHelper::keepCentredOn(this);
    // initConnect connects the widgets and the timer that initUI creates, so this order is fixed.
    initUI();
    initConnect();
}

ZuRoomSetting::~ZuRoomSetting() = default;

// Adds one row with a caption and its control and returns the control. With stretchBefore the
// control is pushed to the right edge, as for the switches. Otherwise it follows the caption, and
// a control of limited width, such as a device box, gets a stretch behind it so that it stays
// left; one that is free to grow takes the rest of the row.
QWidget *ZuRoomSetting::deviceRow(
    QVBoxLayout *into, int leftMargin, QWidget *first, QWidget *second, bool stretchBefore)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(leftMargin, 0, 15, 0);
    row->setSpacing(0);
    row->addWidget(first);
    if (stretchBefore)
        row->addStretch();
    row->addWidget(second);
    if (!stretchBefore && !second->sizePolicy().expandingDirections().testFlag(Qt::Horizontal)
        && second->maximumWidth() < QWIDGETSIZE_MAX)
        row->addStretch();
    into->addLayout(row);
    return second;
}

void ZuRoomSetting::initUI()
{
    m_screen = QGuiApplication::primaryScreen();
    ZuRetranslate::bind(this, [this] { setWindowTitle(tr("ZuRoomSetting")); });
    setObjectName(QStringLiteral("ZuRoomSetting"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setStyleSheet(QStringLiteral("QDialog#ZuRoomSetting{background:#232323;}"));

    m_cameraPlaceholder = new QLabel(this);
    m_cameraPlaceholder->setObjectName(QStringLiteral("labCameraPlaceholder"));
    m_cameraPlaceholder->setFixedSize(140, 163);
    m_cameraPlaceholder->setStyleSheet(QStringLiteral(
        "QLabel#labCameraPlaceholder{image:url(:/ZuCourseSetting/res/img/CameraPlaceholder.svg);border:0px;}"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("widgetPanel"));
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setFixedSize(kPanelWidth, kDeviceViewHeight);
    m_shadow = new ZuBorderShadow(this);
    m_shadow->setRoundRadius(3);
    m_shadow->bind(m_panel);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(10, 10, 10, 10);
    panelLayout->setSpacing(0);
    m_container = new QWidget(m_panel);
    m_container->setObjectName(QStringLiteral("widgetContainer"));
    m_container->setAttribute(Qt::WA_StyledBackground);
    m_container->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background:#0D1E3B;border-radius:3px;}"));
    panelLayout->addWidget(m_container);
    auto *containerLayout = new QVBoxLayout(m_container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->setSpacing(0);

    // Top bar: the recording device's switch, or the way to pair one.
    m_topBar = new QWidget(m_container);
    m_topBar->setObjectName(QStringLiteral("widgetTopBar"));
    m_topBar->setFixedHeight(35);
    auto *topLayout = new QHBoxLayout(m_topBar);
    topLayout->setContentsMargins(15, 10, 15, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(label(m_topBar, "labTopbarTitle", QT_TR_NOOP("Enable the recording device"), QSize(0, 17)));
    topLayout->addStretch();
    m_settingButton = new ZuTextButton(m_topBar);
    m_settingButton->setObjectName(QStringLiteral("pbSettingDevice"));
    ZuRetranslate::text(m_settingButton, "ZuRoomSetting", "Setting");
    m_settingButton->setBorderWidth(0);
    m_settingButton->updateStyle();
    m_settingButton->hide();
    m_settingIcon = new QLabel(m_topBar);
    m_settingIcon->setObjectName(QStringLiteral("labSettingIcon"));
    m_settingIcon->setFixedSize(12, 13);
    m_settingIcon->setStyleSheet(
        QStringLiteral("QLabel#labSettingIcon{image:url(:/ZuCourseSetting/res/img/PageRight2.svg);border:0px;}"));
    m_settingIcon->hide();
    m_recordingSwitch = onOff(m_topBar, value(kDevice, kOpenDevice, false).toBool());
    topLayout->addWidget(m_settingButton);
    topLayout->addWidget(m_settingIcon);
    topLayout->addWidget(m_recordingSwitch);
    containerLayout->addWidget(m_topBar);
    m_topLine = line(m_container, "labLine1");
    containerLayout->addSpacing(10);
    containerLayout->addWidget(m_topLine);
    // Hiding the bar itself is enough. init later shows and hides the buttons inside it, and a
    // child of a hidden widget stays invisible.
    if (qApp->property("zu-service").toInt() == 1) {
        m_topBar->hide();
        m_topLine->hide();
    }

    m_views = new QStackedWidget(m_container);
    m_pairedView = new QWidget(m_views);
    m_pairedView->setObjectName(QStringLiteral("widgetOpenContainer"));
    m_deviceView = new QWidget(m_views);
    m_deviceView->setObjectName(QStringLiteral("widgetCloseContainer"));
    m_views->addWidget(m_pairedView);
    m_views->addWidget(m_deviceView);
    m_views->setCurrentWidget(m_deviceView);
    containerLayout->addWidget(m_views, 1);

    auto *rows = new QVBoxLayout(m_deviceView);
    rows->setContentsMargins(0, 12, 0, 12);
    rows->setSpacing(12);
    // Camera.
    m_cameraSwitch = onOff(m_deviceView, true);
    deviceRow(rows, 15, label(m_deviceView, "labCamera", QT_TR_NOOP("Camera"), QSize(0, 13)), m_cameraSwitch, true);
    m_cameraBox = deviceBox(m_deviceView, kPanelWidth - 200);
    ZuRetranslate::bind(m_cameraBox, [this] {
        // The counts differ until init has filled both lists, and they are empty before it. Once
        // they agree, the last row is the network camera, the one name in the box that is
        // translated.
        if (!m_cameras.empty() && m_cameraBox->count() == int(m_cameras.size()))
            m_cameraBox->setItemText(m_cameraBox->count() - 1, tr("IP camera"));
    });
    deviceRow(rows, 25, label(m_deviceView, "labCameraDevice", QT_TR_NOOP("Select equipment"), QSize(100, 13)),
        m_cameraBox, false);
    rows->addWidget(line(m_deviceView, "labLine2"));
    // Microphone.
    m_micSwitch = onOff(m_deviceView, true);
    deviceRow(
        rows, 15, label(m_deviceView, "labMicrophone", QT_TR_NOOP("Microphone"), QSize(0, 13)), m_micSwitch, true);
    m_micBox = deviceBox(m_deviceView, kPanelWidth - 200);
    deviceRow(rows, 25, label(m_deviceView, "labMicrophoneDevice", QT_TR_NOOP("Select equipment"), QSize(100, 13)),
        m_micBox, false);
    m_micLevelBar = levelBar(m_deviceView);
    deviceRow(rows, 25, label(m_deviceView, "labMicrophoneLevel", QT_TR_NOOP("Input level"), QSize(100, 13)),
        m_micLevelBar, false);
    m_micVolumeSlider = volumeSlider(m_deviceView);
    deviceRow(rows, 25, label(m_deviceView, "labMicrophoneVolume", QT_TR_NOOP("The volume"), QSize(100, 13)),
        m_micVolumeSlider, false);
    rows->addWidget(line(m_deviceView, "labLine3"));
    // Speaker.
    m_speakerSwitch = onOff(m_deviceView, true);
    deviceRow(rows, 15, label(m_deviceView, "labSpeaker", QT_TR_NOOP("Speaker"), QSize(0, 13)), m_speakerSwitch, true);
    auto *speakerRow = new QHBoxLayout;
    speakerRow->setContentsMargins(25, 0, 15, 0);
    speakerRow->setSpacing(0);
    speakerRow->addWidget(label(m_deviceView, "labSpeakerDevice", QT_TR_NOOP("Select equipment"), QSize(100, 13)));
    // 285 is the 200 of the other device boxes plus 5 of spacing and 80 of the test button, so
    // this row ends where the others do: 240 + 5 + 80 = 325.
    m_speakerBox = deviceBox(m_deviceView, kPanelWidth - 285);
    speakerRow->addWidget(m_speakerBox);
    speakerRow->addSpacing(5);
    m_speakerTestButton = textButton(m_deviceView, "pbSpeaker", QSize(80, 25), false);
    ZuRetranslate::bind(m_speakerTestButton, [this] {
        m_speakerTestButton->setText(m_speakerTestOn ? tr("Stop Speaker") : tr("Start Speaker"));
        // Both texts are measured, not just the one shown, so the font keeps its size when
        // onSpeakerTestClicked swaps them.
        fitFontSize(m_speakerTestButton, { tr("Start Speaker"), tr("Stop Speaker") }, 11);
    });
    speakerRow->addWidget(m_speakerTestButton);
    speakerRow->addStretch();
    rows->addLayout(speakerRow);
    m_speakerLevelBar = levelBar(m_deviceView);
    deviceRow(rows, 25, label(m_deviceView, "labSpeakerLevel", QT_TR_NOOP("The output level"), QSize(100, 13)),
        m_speakerLevelBar, false);
    m_speakerVolumeSlider = volumeSlider(m_deviceView);
    deviceRow(rows, 25, label(m_deviceView, "labSpeakerVolume", QT_TR_NOOP("The volume"), QSize(100, 13)),
        m_speakerVolumeSlider, false);
    rows->addStretch();

    // Bottom row.
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(15, 0, 15, 10);
    bottom->setSpacing(0);
    bottom->addStretch();
    m_cancelButton = textButton(m_container, "pbCancel", QSize(105, 31), false);
    ZuRetranslate::text(m_cancelButton, "ZuRoomSetting", "Cancel");
    bottom->addWidget(m_cancelButton);
    bottom->addSpacing(10);
    // The enter and redetect buttons share one place. onMqttArmAnswer brings up redetect when the
    // recording device cannot be reached; the other routes put enter back.
    m_bottomStack = new QStackedWidget(m_container);
    m_bottomStack->setFixedSize(105, 31);
    m_enterButton = textButton(m_bottomStack, "pbSubmit", QSize(105, 31), true);
    // Stays disabled until init, or the recording device's answer, allows entering.
    m_enterButton->setEnabled(false);
    m_redetectButton = textButton(m_bottomStack, "pbSubmit", QSize(105, 31), true);
    for (const auto &[button, source] :
        { std::pair<ZuTextButton *, const char *> { m_enterButton, QT_TR_NOOP("In the classroom") },
            { m_redetectButton, QT_TR_NOOP("Redetect") } }) {
        // Structured bindings cannot be captured by plain name before C++20, so the lambda makes
        // its own copies. The button's size is fixed, so the font is fitted again for each
        // language's text.
        ZuRetranslate::bind(button, [button = button, source = source] {
            button->setText(tr(source));
            fitFontSize(button, { button->text() }, kButtonFontPx);
        });
    }
    m_bottomStack->addWidget(m_enterButton);
    m_bottomStack->addWidget(m_redetectButton);
    m_bottomStack->setCurrentWidget(m_enterButton);
    bottom->addWidget(m_bottomStack);
    bottom->addStretch();
    containerLayout->addLayout(bottom);
    buildPairedView();
    // A QTimer repeats unless told otherwise. submit, which its timeout calls, stops it, so one
    // wait leads to one entry.
    m_signOutTimer = new QTimer(this);
    hide();
}

void ZuRoomSetting::initConnect()
{
    connect(m_cancelButton, &QPushButton::clicked, this, &ZuRoomSetting::reject);
    connect(m_cameraSwitch, &ZuCourseSwitch::signalClicked, this, &ZuRoomSetting::onCameraSwitch);
    connect(m_micSwitch, &ZuCourseSwitch::signalClicked, this, &ZuRoomSetting::onMicSwitch);
    connect(m_speakerSwitch, &ZuCourseSwitch::signalClicked, this, &ZuRoomSetting::onSpeakerSwitch);
    connect(m_cameraBox, &ZuCourseComboBoxListItem::signalCurrentRow, this, &ZuRoomSetting::onCameraRow,
        Qt::UniqueConnection);
    connect(
        m_micBox, &ZuCourseComboBoxListItem::signalCurrentRow, this, &ZuRoomSetting::onMicRow, Qt::UniqueConnection);
    connect(m_speakerBox, &ZuCourseComboBoxListItem::signalCurrentRow, this, &ZuRoomSetting::onSpeakerRow,
        Qt::UniqueConnection);
    connect(m_micVolumeSlider, &ZuRemoteSlider::sigSliderReleased, this, &ZuRoomSetting::onMicSliderReleased);
    connect(m_speakerVolumeSlider, &ZuRemoteSlider::sigSliderReleased, this, &ZuRoomSetting::onSpeakerSliderReleased);
    connect(m_speakerTestButton, &QPushButton::clicked, this, &ZuRoomSetting::onSpeakerTestClicked);
    ZuSdk::MediaSession *media = ZuSdk::MediaSession::getInstance();
    // Camera frames are emitted on the media library's thread: queued onto ours.
    connect(media, &ZuSdk::MediaSession::localCameraYuv, this, &ZuRoomSetting::onLocalCameraYuv,
        Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(media, &ZuSdk::MediaSession::localVolumeLevel, this, &ZuRoomSetting::onMicLevel);
    connect(media, &ZuSdk::MediaSession::playFileVolumeLevel, this, &ZuRoomSetting::onSpeakerLevel);
    connect(m_enterButton, &QPushButton::clicked, this, &ZuRoomSetting::onEnterClicked);
    connect(m_redetectButton, &QPushButton::clicked, this, &ZuRoomSetting::onRedetect);
    connect(m_recordingSwitch, &ZuCourseSwitch::signalClicked, this, &ZuRoomSetting::onRecordingSwitch);
    connect(m_settingButton, &QPushButton::clicked, this, &ZuRoomSetting::openSettings);
    // The other sign-in may be gone or may not reply. When the wait that onGroupList started runs
    // out, the user enters without an answer.
    connect(m_signOutTimer, &QTimer::timeout, this, [this] {
        qDebug() << "ZuRoomSetting: no answer to the sign-out call, entering";
        submit();
    });
    connect(LoginSession::getInstance(), &LoginSession::userGroupList, this, &ZuRoomSetting::onGroupList);
    RpcDispatcher::init();
    // The slot is given as text, which the compiler does not check, so this string has to change
    // together with the method's name.
    RpcDispatcher::subscribe(kSignOutAnswer, this, "onRpcResponse");
}

// Reads devices and settings afresh. It runs again whenever the settings window opened by
// openSettings reports a change, so it begins by stopping the running test and has to cope with
// widgets that are already filled.
void ZuRoomSetting::init()
{
    stopTest();
    // This also brings the dialog up, since resetCameraImage ends by showing it full screen.
    resetCameraImage();
    const bool openDevice = value(kDevice, kOpenDevice, false).toBool();
    const QString mqttIp = value(kUser, kMqttIp, QString()).toString();

    // Cameras, and whether one is usable.
    m_cameras = rtc::RtcDeviceInfo::getCameraList();
    // Taken before the network camera is appended, so it becomes that entry's index. With two
    // system cameras the network entry has index 2 in a list of 3, which is what isIpCamera tests.
    const int systemCameras = int(m_cameras.size());
    // A single device with the id "screen-capture-recorder" counts as having no camera.
    m_noCamera
        = m_cameras.empty() || (m_cameras.size() == 1 && m_cameras.front().deviceUuid() == "screen-capture-recorder");
    // The network camera is the default only with an address: switched on in the settings without one, it
    // would take the user into the room with no picture at all. The local default is taken instead.
    bool ipCamera = value(kDevice, kIpCamera, false).toBool();
    if (ipCamera && value(kDevice, kIpCameraUrl, QString()).toString().trimmed().isEmpty()) {
        ipCamera = false;
        setValue(kDevice, kIpCamera, false);
    }
    // A network camera with an address is enough, even on a machine without a camera of its own,
    // so the switch is not locked off below.
    if (ipCamera)
        m_noCamera = false;
    if (m_noCamera) {
        m_cameraSwitch->setOpen(false);
        m_cameraSwitch->setLocked(true);
        setCameraStatus(false);
    } else {
        m_cameraSwitch->setLocked(false);
    }
    // No uuid is set: isIpCamera, the check in onCameraRow and the saving in onEnterClicked tell
    // this entry from a system camera by its empty uuid.
    rtc::RtcDeviceInfo network;
    network.setDeviceName(tr("IP camera").toStdString());
    network.setDeviceIndex(systemCameras);
    m_cameras.push_back(network);
    QStringList names;
    for (const rtc::RtcDeviceInfo &camera : m_cameras)
        names << QString::fromStdString(camera.deviceName()).trimmed();
    m_cameraBox->clear();
    m_cameraBox->setItems(names);

    if (ipCamera) {
        m_cameraBox->setCurrentIndex(int(m_cameras.size()) - 1);
        // Emitting the box's own signal runs onCameraRow, the same path as a choice by the user,
        // and that starts the stream.
        emit m_cameraBox->signalCurrentRow(int(m_cameras.size()) - 1);
    } else {
        const QString stored = decodeDeviceId(value(kDevice, kCamera));
        int row = 0;
        if (!stored.isEmpty()) {
            m_camera = rtc::RtcDeviceInfo::getCameraInfoByUuid(stored.toStdString());
            // Index -1 means that the stored camera was not found. The first entry is taken
            // instead and row stays 0. There is always a first entry, because the network camera
            // was appended above.
            if (m_camera.deviceIndex() == -1) {
                m_camera = m_cameras.front();
            } else {
                // The device index is used as the row, so the box has to list the cameras in the
                // order of their indexes. The microphone and speaker boxes rely on the same rule.
                row = m_camera.deviceIndex();
            }
            m_cameraBox->setCurrentIndex(row);
        } else {
            m_camera = m_cameras.front();
        }
        // With the recording device on, no local test is started here.
        if (m_cameraSwitch->isOpen() && !openDevice)
            emit m_cameraBox->signalCurrentRow(row);
    }

    // Microphones.
    m_microphones = rtc::RtcDeviceInfo::getMicList();
    if (!m_microphones.empty()) {
        QStringList micNames;
        for (const rtc::RtcDeviceInfo &mic : m_microphones)
            micNames << QString::fromStdString(mic.deviceName());
        m_micBox->clear();
        m_micBox->setItems(micNames);
        const QString stored = decodeDeviceId(value(kDevice, kMicrophone));
        if (!stored.isEmpty()) {
            m_microphone = rtc::RtcDeviceInfo::getMicInfoByUuid(stored.toStdString());
            if (m_microphone.deviceIndex() == -1) {
                m_micBox->setCurrentIndex(0);
                m_microphone = m_microphones.front();
            } else {
                m_micBox->setCurrentIndex(m_microphone.deviceIndex());
            }
        } else {
            m_microphone = m_microphones.front();
        }
    }
    m_micSwitch->setOpen(value(kDevice, kMicrophoneOpen, false).toBool());

    // Speakers.
    m_speakers = rtc::RtcDeviceInfo::getSoundList();
    QStringList speakerNames;
    for (const rtc::RtcDeviceInfo &speaker : m_speakers)
        speakerNames << QString::fromStdString(speaker.deviceName());
    m_speakerBox->clear();
    m_speakerBox->setItems(speakerNames);
    if (!m_speakers.empty()) {
        QString stored = decodeDeviceId(value(kDevice, kSpeaker));
        // Without a stored choice the system's default speaker is looked up. If that or the stored
        // one is not found, the first row is used.
        if (stored.isEmpty())
            stored = uuidOf(rtc::RtcDeviceInfo::getDefaultSound());
        m_speaker = rtc::RtcDeviceInfo::getSoundInfoByUuid(stored.toStdString());
        if (m_speaker.deviceIndex() == -1) {
            m_speakerBox->setCurrentIndex(0);
            m_speaker = m_speakers.front();
        } else {
            m_speakerBox->setCurrentIndex(m_speaker.deviceIndex());
        }
    }

    m_micVolumeSlider->setValue(rtc::RtcDeviceInfo::getSysMicVolume());
    m_speakerVolumeSlider->setValue(rtc::RtcDeviceInfo::getSysSoundVolume());
    rtc::RtcDeviceInfo::setSystemSoundMute(false);
    rtc::RtcDeviceInfo::setSystemMicMute(false);
    rtc::RtcDeviceInfo::setMixSoundVolume(100);

    // The audio page writes "open"/"close"; a missing key is its default, on.
    m_noiseSuppression = switchIsOn(value(kAudio, kNs), true);
    m_echoCancellation = switchIsOn(value(kAudio, kAec), true);
    // The values are applied here and also kept in the members, because saveAudioOption publishes
    // them again with each change of microphone or speaker.
    ZuSettingsControl::getInstance()->setNs(m_noiseSuppression);
    ZuSettingsControl::getInstance()->setAec(m_echoCancellation);

    setValue(kDevice, kCameraOpen, !m_noCamera);
    setValue(kDevice, kSpeakerOpen, true);
    if (!m_microphone.deviceUuid().empty()) {
        // A repeated init may find the test of an earlier run still going, so it is stopped before
        // the chosen microphone is started.
        confera()->stopMicTest();
        confera()->startMicTest(m_microphone, nullptr, nullptr);
    }
    setValue(kDevice, kOpenDeviceRoom, openDevice);

    // A stored address means that a recording device has been set up. Its switch is then shown,
    // and with the device on, entering waits for onMqttArmAnswer. Without an address the way to
    // the settings is shown instead, and the user may enter at once with the local devices.
    if (!mqttIp.isEmpty()) {
        m_settingButton->hide();
        m_settingIcon->hide();
        m_recordingSwitch->show();
        m_recordingSwitch->setOpen(openDevice);
        showView(openDevice);
        m_enterButton->setEnabled(!openDevice);
        if (openDevice)
            initMqttArm();
    } else {
        m_settingButton->show();
        m_settingIcon->show();
        m_recordingSwitch->hide();
        m_recordingSwitch->setOpen(true);
        showView(false);
        m_enterButton->setEnabled(true);
    }
}

void ZuRoomSetting::showView(bool pairedDevice)
{
    m_views->setCurrentWidget(pairedDevice ? m_pairedView : m_deviceView);
    // Resized before the move below, which centres by the new height. On a 1920 x 1080 screen the
    // panel's left edge is at 1920 - 525 - 10 = 1385, and its top at (1080 - 536) / 2 = 272 for
    // the device view or 360 for the paired one.
    m_panel->setFixedSize(kPanelWidth, pairedDevice ? kPairedViewHeight : kDeviceViewHeight);
    const QRect screen = m_screen ? m_screen->geometry() : QRect(0, 0, 1920, 1080);
    m_panel->move(screen.width() - kPanelWidth - kPanelRight, (screen.height() - m_panel->height()) / 2);
}

// The IP camera is the row init appends after the system's cameras; its name is translated, so it is known by
// its place, never by the name (which a language switch changes).
bool ZuRoomSetting::isIpCamera(const rtc::RtcDeviceInfo &camera) const
{
    return !m_cameras.empty() && camera.deviceUuid().empty() && camera.deviceIndex() == int(m_cameras.size()) - 1;
}

// Handles a camera row, whether the user picked it or init or a switch emitted the signal. A
// network row starts the stream player. A system row is stored and published, and its test starts
// if the camera switch is on.
void ZuRoomSetting::onCameraRow(int row)
{
    // Has to come before kCameraTempUuid is rewritten below: stopTest finds the previously chosen
    // camera by that key.
    stopTest();
    if (row < 0 || row >= int(m_cameras.size()))
        return;
    m_camera = m_cameras[size_t(row)];
    if (m_camera.deviceIndex() == -1)
        return;
    if (isIpCamera(m_camera)) {
        const QString url = value(kDevice, kIpCameraUrl, QString()).toString();
        initIpCamera(true);
        ZuSettingsControl *control = ZuSettingsControl::getInstance();
        // The current option is read, changed and written back, so that its other fields keep
        // their values.
        VideoOption option = control->getVideoOption();
        option.ipCamera = true;
        option.cameraUrl = url;
        control->setVideoOption(option);
        emit control->ipCameraChanged(true);
        return;
    }
    // Clears the picture once more after half a second. If the new test is already running, its
    // next frame fills the image again and hides the placeholder.
    QTimer::singleShot(500, this, &ZuRoomSetting::resetCameraImage);
    if (m_streamPlayer)
        m_streamPlayer->stop();
    m_cameraPlaceholder->show();
    const QString uuid = uuidOf(m_camera);
    if (uuid.isEmpty())
        return;
    setValue(kDevice, kCameraTempUuid, uuid);
    // This replaces the whole video option with a fresh one. The option is therefore read again
    // below, after the call and not before it.
    saveCameraOption();
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    VideoOption option = control->getVideoOption();
    option.currentCamera = uuid;
    option.ipCamera = false;
    control->setVideoOption(option);
    control->setCurrentCamera(uuid, true);
    // With the switch off the choice is still stored and published; the test then starts when
    // onCameraSwitch emits the row again.
    if (m_cameraSwitch->isOpen()) {
        resetCameraImage();
        startTest(m_camera, row);
    }
}

void ZuRoomSetting::startTest(const rtc::RtcDeviceInfo &camera, int id)
{
    rtc::RtcMediaProfile profile;
    profile.setCameraInfo(camera);
    profile.setVideoWidth(1280);
    profile.setVideoHeight(720);
    profile.setIsDeinterlaced(true);
    confera()->stopCameraTest(id);
    confera()->startCameraTest(profile, id, nullptr, nullptr);
    // onLocalCameraYuv drops frames with any other id. Setting it after the start is early enough,
    // because the signal is queued and its handler runs once the event loop has control again.
    m_cameraTestId = id;
}

// Ends whatever feeds the picture: the network stream, the test of the last stored camera and the
// test started last. It is called from many places, often twice in a row, so it has to work with
// nothing running.
void ZuRoomSetting::stopTest()
{
    if (m_streamPlayer)
        m_streamPlayer->stop();
    const QString temp = value(kDevice, kCameraTempUuid, QString()).toString();
    if (!temp.isEmpty()) {
        // Looked up by uuid to get the index the camera has now; -1 means that it is no longer
        // found, and then there is nothing to stop under this key.
        const rtc::RtcDeviceInfo camera = rtc::RtcDeviceInfo::getCameraInfoByUuid(temp.toStdString());
        if (camera.deviceIndex() != -1)
            confera()->stopCameraTest(camera.deviceIndex());
    }
    if (m_cameraTestId != -1)
        confera()->stopCameraTest(m_cameraTestId);
    m_cameraFrame->clear(); // a stopped test shows nothing more
}

// Runs in the dialog's thread through the queued connection. It does no conversion itself, so
// frames that have piled up in the event queue are passed through quickly.
void ZuRoomSetting::onLocalCameraYuv(int cameraId, const QByteArray &frame, int, int width, int height)
{
    if (cameraId != m_cameraTestId)
        return;
    // A machine that converts slower than the camera sends would queue frames without end and never get
    // back to its input: the newest frame waits, and one conversion runs once the queued ones are drained.
    if (m_cameraFrame->store(width, height, frame))
        QMetaObject::invokeMethod(this, &ZuRoomSetting::showCameraFrame, Qt::QueuedConnection);
}

void ZuRoomSetting::showCameraFrame()
{
    int width = 0;
    int height = 0;
    QByteArray frame;
    // stopTest may have emptied the slot after this call was queued; then there is nothing to
    // show.
    if (!m_cameraFrame->take(&width, &height, &frame))
        return;
    // Into the picture shown until now: nothing else holds it between frames, so no memory is taken.
    if (!yuv420IntoImage(frame, width, height, &image))
        return; // a frame shorter than its size says
    updatePicture();
    if (m_cameraPlaceholder->isVisible())
        m_cameraPlaceholder->hide();
}

// Only where the picture shows: the panel's opaque inside covers it, and repainting the panel's styled
// widgets for every frame costs more than the picture itself.
void ZuRoomSetting::updatePicture()
{
    QRegion region(rect());
    if (m_container->isVisible()) {
        const QRect inside(m_container->mapTo(this, QPoint(0, 0)), m_container->size());
        // The inset keeps the rounded corners in the region, since the picture shows through
        // there. In the device view the container is 505 x 516, the panel less 10 pixels on each
        // side, so 499 x 510 pixels are left out of each repaint.
        region -= inside.adjusted(kContainerRadius, kContainerRadius, -kContainerRadius, -kContainerRadius);
    }
    pictureChanged(region);
}

// Sets the switch and the stored state together. Turning the camera on starts nothing here; the
// callers do that afterwards. Turning it off also clears the picture.
void ZuRoomSetting::setCameraStatus(bool on)
{
    stopTest();
    m_cameraSwitch->setOpen(on);
    setValue(kDevice, kCameraOpen, on);
    if (!on)
        resetCameraImage();
}

void ZuRoomSetting::onCameraSwitch(bool on)
{
    // Comes first because startSelectedCamera reads the kCameraOpen stored here, and onCameraRow
    // starts a test only with the switch open.
    setCameraStatus(on);
    if (value(kDevice, kIpCamera, false).toBool())
        initIpCamera(on);
    else if (on)
        startSelectedCamera();
}

// Starts the test by emitting the current row again, so that storing, publishing and starting stay
// in onCameraRow. It does nothing while the camera is stored as off or the network camera is in
// use.
void ZuRoomSetting::startSelectedCamera()
{
    if (value(kDevice, kCameraOpen, false).toBool() && !value(kDevice, kIpCamera, false).toBool() && !m_cameras.empty())
        emit m_cameraBox->signalCurrentRow(m_cameraBox->currentIndex());
}

void ZuRoomSetting::initIpCamera(bool on)
{
    if (!on) {
        QTimer::singleShot(500, this, &ZuRoomSetting::resetCameraImage);
        if (m_streamPlayer)
            m_streamPlayer->stop();
        m_cameraPlaceholder->show();
        return;
    }
    resetCameraImage();
    // Hidden after the reset, which shows it. playResult brings it back if the stream does not
    // play.
    m_cameraPlaceholder->hide();
    const QString url = value(kDevice, kIpCameraUrl, QString()).toString();
    // The player is created at first use and kept, with the dialog as its parent, so both
    // connections are made once however often the stream is restarted.
    if (!m_streamPlayer) {
        m_streamPlayer = new RtspPlayer(this);
        // The player emits this signal in the dialog's thread, so the image is written by the
        // thread that paints it. A frame that the conversion refuses leaves the last picture on
        // screen.
        connect(m_streamPlayer, &RtspPlayer::yuvDataChanged, this, [this](QByteArray data, int width, int height) {
            if (yuv420IntoImage(data, width, height, &image))
                updatePicture();
        });
        // This signal comes from the player's thread. The queued connection with the dialog as
        // context moves the lambda to the thread that may touch widgets.
        connect(
            m_streamPlayer, &RtspPlayer::playResult, this, [this](bool ok) { m_cameraPlaceholder->setVisible(!ok); },
            Qt::QueuedConnection);
    }
    // The stored address can hold a user name and password, so the log gets the form without them.
    qDebug() << "ZuRoomSetting: network camera" << urlForLog(url);
    // stop returns once the player's thread has ended, so play begins with no earlier stream
    // running.
    m_streamPlayer->stop();
    m_streamPlayer->play(url);
}

// Does more than drop the picture: it places the dialog on its screen, shows it full screen and
// puts the placeholder in the middle. Calling it on a hidden dialog makes it visible.
void ZuRoomSetting::resetCameraImage()
{
    image = QImage();
    pictureChanged(rect());
    // Without a window manager the full-screen state alone moves nothing.
    if (m_screen)
        setGeometry(m_screen->geometry());
    showFullScreen();
    // Follows the change of geometry because the centre is worked out from the dialog's present
    // size. At 1920 x 1080 the 140 x 163 placeholder goes to (890, 458).
    centrePlaceholder();
    m_cameraPlaceholder->show();
}

void ZuRoomSetting::centrePlaceholder()
{
    m_cameraPlaceholder->move(
        (width() - m_cameraPlaceholder->width()) / 2, (height() - m_cameraPlaceholder->height()) / 2);
}

void ZuRoomSetting::onMicRow(int row)
{
    // A row of an older, longer list is no device of this one.
    if (row < 0 || row >= int(m_microphones.size()))
        return;
    m_microphone = m_microphones[size_t(row)];
    if (m_microphone.deviceIndex() == -1)
        return;
    m_micVolumeSlider->setValue(rtc::RtcDeviceInfo::getSysMicVolume());
    saveAudioOption();
    // The running test belongs to the previous microphone, so it is stopped before the new one
    // starts.
    confera()->stopMicTest();
    confera()->startMicTest(m_microphone, nullptr, nullptr);
}

void ZuRoomSetting::onSpeakerRow(int row)
{
    if (row < 0 || row >= int(m_speakers.size()))
        return;
    // Stored for onSpeakerTestClicked, which reads it when a sound test starts, and for
    // saveAudioOption below.
    m_speaker = m_speakers[size_t(row)];
    if (m_speaker.deviceIndex() == -1)
        return;
    m_speakerVolumeSlider->setValue(rtc::RtcDeviceInfo::getSysSoundVolume());
    saveAudioOption();
}

// Stores the state and ties the test to it: the level bar gets its values from the running
// microphone test, so switching off ends that too.
void ZuRoomSetting::onMicSwitch(bool on)
{
    m_micSwitch->setOpen(on);
    setValue(kDevice, kMicrophoneOpen, on);
    if (on) {
        confera()->startMicTest(m_microphone, nullptr, nullptr);
        m_micVolumeSlider->setValue(rtc::RtcDeviceInfo::getSysMicVolume());
    } else {
        confera()->stopMicTest();
    }
}

void ZuRoomSetting::onSpeakerSwitch(bool on)
{
    m_speakerSwitch->setOpen(on);
    setValue(kDevice, kSpeakerOpen, on);
    if (on)
        m_speakerVolumeSlider->setValue(rtc::RtcDeviceInfo::getSysSoundVolume());
}

void ZuRoomSetting::onMicSliderReleased()
{
    // With the switch off the slider moves without changing the system's volume. The device choice
    // is published in either case.
    if (m_micSwitch->isOpen())
        rtc::RtcDeviceInfo::setSysMicVolume(m_micVolumeSlider->value());
    saveAudioOption();
}

void ZuRoomSetting::onSpeakerSliderReleased()
{
    if (m_speakerSwitch->isOpen())
        rtc::RtcDeviceInfo::setSysSoundVolume(m_speakerVolumeSlider->value());
    saveAudioOption();
}

void ZuRoomSetting::onMicLevel(unsigned int level)
{
    // Silence empties the bar even with the switch off, so no old level stays on it. Other levels
    // are shown only while the switch is on. onSpeakerLevel follows the same rule.
    if (level == 0)
        m_micLevelBar->setValue(0);
    if (m_micSwitch->isOpen())
        m_micLevelBar->setValue(ZuCourseProgressBar::levelValue(level));
}

void ZuRoomSetting::onSpeakerLevel(unsigned int level)
{
    if (level == 0)
        m_speakerLevelBar->setValue(0);
    if (m_speakerSwitch->isOpen())
        m_speakerLevelBar->setValue(ZuCourseProgressBar::levelValue(level));
}

void ZuRoomSetting::onSpeakerTestClicked()
{
    // Flipped before the text is set, because the button's language binding also chooses its text
    // by this flag.
    m_speakerTestOn = !m_speakerTestOn;
    if (m_speakerTestOn) {
        m_speakerTestButton->setText(tr("Stop Speaker"));
        confera()->startSoundTest(m_speaker, testSoundPath().toStdString(), nullptr, nullptr);
    } else {
        m_speakerTestButton->setText(tr("Start Speaker"));
        confera()->stopSoundTest();
    }
}

void ZuRoomSetting::saveAudioOption()
{
    publishAudioOption(uuidOf(m_speaker), uuidOf(m_microphone), m_noiseSuppression, m_echoCancellation);
}

// Builds a new option instead of changing the current one, so the network address is emptied and
// the listed flags are switched off.
void ZuRoomSetting::saveCameraOption()
{
    VideoOption option;
    option.currentCamera = uuidOf(m_camera);
    option.ipCamera = false;
    option.cameraUrl.clear();
    option.spare1 = option.interlace = option.d3d = option.spare2 = false;
    ZuSettingsControl::getInstance()->setVideoOption(option);
}

// Resets the picture and the look of the switches. It stores no setting and starts no test itself.
void ZuRoomSetting::initScreentDefault()
{
    resetCameraImage();
    m_recordingSwitch->setOpen(false);
    m_cameraSwitch->setOpen(true);
    m_speakerSwitch->setOpen(true);
}

// Reached by the cancel button and, through QDialog, by the Esc key. The check for visibility lets
// one cancelling emit signalCancel once: a further call on the hidden dialog goes straight to the
// base class.
void ZuRoomSetting::reject()
{
    if (isVisible()) {
        m_cameraPlaceholder->hide();
        hide(); // stops the camera test
        stopTest();
        confera()->stopMicTest();
        confera()->stopSoundTest();
        emit signalCancel();
    }
    QDialog::reject();
}

// Whatever hides the dialog, the camera test and the stream end with it. The microphone and sound
// tests are not covered here; reject, onEnterClicked and submit stop those.
void ZuRoomSetting::hideEvent(QHideEvent *event)
{
    stopTest();
    ZuVideoPreviewWidget::hideEvent(event);
}

// --- recording device and room entry -------------------------------------------------------------

void ZuRoomSetting::buildPairedView()
{
    auto *layout = new QVBoxLayout(m_pairedView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new QHBoxLayout;
    title->setContentsMargins(10, 10, 10, 0);
    title->setSpacing(0);
    title->addWidget(label(m_pairedView, "labPairDeviceTitle", QT_TR_NOOP("Paired device:"), QSize(0, 15)));
    m_pairDeviceLabel = label(m_pairedView, "labPairDevice", QString(), QSize(0, 15));
    title->addWidget(m_pairDeviceLabel, 1);
    layout->addLayout(title);

    m_pairStates = new QStackedWidget(m_pairedView);
    // Adds a page to the stack and returns its column layout. The pages are fetched below by
    // position, so the three calls have to stay in this order: 0 starting, 1 message, 2 success.
    auto centred = [this](const char *name) {
        auto *view = new QWidget(m_pairStates);
        view->setObjectName(QLatin1String(name));
        auto *column = new QVBoxLayout(view);
        column->setContentsMargins(0, 60, 0, 0);
        column->setSpacing(0);
        m_pairStates->addWidget(view);
        return column;
    };
    QVBoxLayout *starting = centred("widgetOpenLoading");
    auto *loading = new ZuLoadingUI(m_pairStates->widget(0));
    loading->setFixedSize(60, 60);
    loading->start();
    starting->addWidget(loading, 0, Qt::AlignHCenter);
    starting->addSpacing(10);
    QLabel *startingText
        = label(m_pairStates->widget(0), "labOpenLoading", QT_TR_NOOP("Equipment starting"), QSize(0, 15));
    startingText->setAlignment(Qt::AlignCenter);
    starting->addWidget(startingText);
    starting->addStretch();

    QVBoxLayout *message = centred("widgetOpenText");
    m_pairText = label(m_pairStates->widget(1), "labOpenText", QString(), QSize(0, 15));
    // Translates from the remembered source text, so a message already on screen can follow a
    // change of language.
    ZuRetranslate::bind(m_pairText, [this] { m_pairText->setText(tr(m_pairTextSource)); });
    m_pairText->setAlignment(Qt::AlignCenter);
    message->addWidget(m_pairText);
    message->addStretch();

    QVBoxLayout *success = centred("widgetOpenSuccess");
    auto *icon = new QLabel(m_pairStates->widget(2));
    icon->setObjectName(QStringLiteral("labIconSuccess"));
    icon->setFixedSize(60, 60);
    icon->setStyleSheet(
        QStringLiteral("QLabel#labIconSuccess{image:url(:/ZuCourseSetting/res/img/Success.svg);border:0px;}"));
    success->addWidget(icon, 0, Qt::AlignHCenter);
    success->addSpacing(10);
    QLabel *successText = label(m_pairStates->widget(2), "labSuccess", QT_TR_NOOP("Successful pairing"), QSize(0, 15));
    successText->setAlignment(Qt::AlignCenter);
    success->addWidget(successText);
    success->addStretch();

    m_pairStarting = m_pairStates->widget(0);
    m_pairMessage = m_pairStates->widget(1);
    m_pairSuccess = m_pairStates->widget(2);
    m_pairStates->setCurrentWidget(m_pairStarting);
    layout->addWidget(m_pairStates, 1);
}

void ZuRoomSetting::initMqttArm()
{
    // The enter button is disabled before the question is sent, so the user cannot go in while the
    // device's state is unknown. The local camera is switched off as well, and stored as off.
    showView(true);
    m_enterButton->setEnabled(false);
    m_bottomStack->setCurrentWidget(m_enterButton);
    setCameraStatus(false);
    const QString roomName = value(kUser, kMqttRoomName, QString()).toString();
    if (!roomName.isEmpty())
        m_pairDeviceLabel->setText(roomName);
    const QString mqttIp = value(kUser, kMqttIp, QString()).toString();
    LoginSession *login = LoginSession::getInstance();
    // Connects only when no earlier question is still open. Without this check, a second call
    // before the answer would connect twice and handle one answer twice.
    if (!m_mqttAnswer)
        m_mqttAnswer = connect(login, &LoginSession::findMqttArmRS, this, &ZuRoomSetting::onMqttArmAnswer);
    login->findMqttArm(mqttIp);
}

void ZuRoomSetting::showPairText(const char *source)
{
    // The untranslated text is kept for the language binding. Callers mark their literals with
    // QT_TR_NOOP, since the translation tools cannot find a text that reaches tr through a
    // variable.
    m_pairTextSource = source;
    m_pairText->setText(tr(source));
}

void ZuRoomSetting::onMqttArmAnswer(int result, const QString &ip, const QString &msg)
{
    // One question takes one answer. Dropping the connection makes later findMqttArmRS signals
    // pass by, and emptying the handle lets the next initMqttArm connect again.
    disconnect(m_mqttAnswer);
    m_mqttAnswer = {};
    qDebug() << "ZuRoomSetting: recording device answer" << result << ip << msg;
    switch (result) {
    case 0:
        m_enterButton->setEnabled(true);
        m_pairStates->setCurrentWidget(m_pairSuccess);
        break;
    // The device is busy but may be taken over, so the user is warned and can still enter.
    case 1:
    case 2:
        showPairText(QT_TR_NOOP("The current device is in class. Continuing the class will end the current class"));
        m_enterButton->setEnabled(true);
        m_bottomStack->setCurrentWidget(m_enterButton);
        m_pairStates->setCurrentWidget(m_pairMessage);
        break;
    // The device cannot be used now. Entering is blocked, and the button's place goes to redetect,
    // which asks again through onRedetect.
    case -1:
        showPairText(QT_TR_NOOP("Check the power-on status and network connection Settings"));
        m_enterButton->setEnabled(false);
        m_bottomStack->setCurrentWidget(m_redetectButton);
        m_pairStates->setCurrentWidget(m_pairMessage);
        break;
    default:
        break;
    }
}

void ZuRoomSetting::openSettings()
{
    ZuCourseSetting window;
    window.setModal(true);
    // exec runs its own event loop, so init can be called while the settings window is still open.
    // The window lives on the stack, so both connections end with it.
    connect(&window, &ZuCourseSetting::signalFindSuccess, this, &ZuRoomSetting::init);
    // The argument is ignored because init reads the stored settings itself.
    connect(&window, &ZuCourseSetting::signalOpenDivice, this, [this](bool) { init(); });
    window.exec();
}

void ZuRoomSetting::onRedetect()
{
    // initMqttArm does not choose the page, so the message of the last attempt is replaced by the
    // starting page here.
    m_pairStates->setCurrentWidget(m_pairStarting);
    m_enterButton->setEnabled(false);
    m_bottomStack->setCurrentWidget(m_enterButton);
    initMqttArm();
}

void ZuRoomSetting::onRecordingSwitch(bool on)
{
    m_recordingSwitch->setOpen(on);
    if (on) {
        initMqttArm();
    } else {
        showView(false);
        m_enterButton->setEnabled(true);
        m_bottomStack->setCurrentWidget(m_enterButton);
        // Opens the switch before the row is emitted, because onCameraRow starts a test only with
        // the switch open.
        setCameraStatus(true);
        if (m_cameraBox->count() > 0)
            emit m_cameraBox->signalCurrentRow(m_cameraBox->currentIndex());
    }
    // Stored under the room's key only. init reads kOpenDevice and writes it over this key, so the
    // choice made here lasts until init runs again.
    setValue(kDevice, kOpenDeviceRoom, on);
}

// Begins the entry: the tests are stopped, the account's sign-ins are asked for and the chosen
// devices are stored. The dialog then waits, and onGroupList goes on with the answer.
void ZuRoomSetting::onEnterClicked()
{
    stopTest();
    confera()->stopMicTest();
    confera()->stopSoundTest();
    // Ends the wait of an earlier click, which could otherwise enter while the new question is
    // open. With the timer inactive, onRpcResponse also ignores a late answer to that earlier
    // call.
    m_signOutTimer->stop();
    // Set before the question is sent, so that an answer arriving during the call is not ignored.
    m_groupListPending = true;
    LoginSession::getInstance()->getGroupList(qApp->property(ZuAppProperty::kUuid).toString());

    // An empty uuid means that no device was chosen; the stored one is then kept. The encoding is
    // undone by decodeDeviceId in init.
    if (!m_microphone.deviceUuid().empty())
        setValue(kDevice, kMicrophone, encodeDeviceId(uuidOf(m_microphone)));
    if (!m_speaker.deviceUuid().empty())
        setValue(kDevice, kSpeaker, encodeDeviceId(uuidOf(m_speaker)));
    // The network camera is stored as the choice only if it has an address. Without one, its empty
    // uuid also skips the line that stores a local camera, so the earlier local choice stays.
    if (isIpCamera(m_camera) && !value(kDevice, kIpCameraUrl, QString()).toString().isEmpty()) {
        setValue(kDevice, kIpCamera, true);
    } else {
        setValue(kDevice, kIpCamera, false);
        if (!m_camera.deviceUuid().empty())
            setValue(kDevice, kCamera, encodeDeviceId(uuidOf(m_camera)));
    }
}

void ZuRoomSetting::onGroupList(const QString &userId, int count)
{
    // Only the answer to the enter button's own query counts.
    if (!m_groupListPending || userId != qApp->property(ZuAppProperty::kUuid).toString())
        return;
    // Cleared at once, so a repeated signal cannot enter twice or open a second question.
    m_groupListPending = false;
    // No other sign-in of the account is reported, so there is nobody to sign out first.
    if (count == 0) {
        submit();
        return;
    }
    ZuMessageDialog ask(this);
    ask.setIsCancel(true);
    ask.setMsgText("ZuRoomSetting", "Your account is already in, Switch account?");
    ask.setCancelButtonText("ZuRoomSetting", "Cancel");
    ask.setOkButtonText("ZuRoomSetting", "Switch account");
    ask.setModal(true);
    // 1 is QDialog::Accepted. On any other result nothing is sent and the dialog stays as it is;
    // the enter button can be clicked again.
    if (ask.exec() != 1)
        return;
    const QString uuid = qApp->property(ZuAppProperty::kUuid).toString();
    Sdk::Rpc rpc(kSignOutRequest, uuid, uuid);
    // The sign-ins of one account share its uuid, so loginId is what tells them apart.
    // onRpcResponse uses it to discard an answer that carries this sign-in's own id.
    rpc.append(QStringLiteral("loginId"), LoginSession::getInstance()->loginId());
    MsgSession::getInstance()->sendUserRpc(rpc, false, true, 0);
    // The running timer also marks that an answer is expected: onRpcResponse accepts one only
    // while it is active.
    m_signOutTimer->start(m_signOutWaitMs);
}

void ZuRoomSetting::onRpcResponse(const Sdk::Rpc &rpc)
{
    if (rpc.type() != kSignOutAnswer)
        return;
    // Only the own account's other sign-in, answering the call 24 this dialog is waiting on.
    if (!m_signOutTimer->isActive() || rpc.sender() != qApp->property(ZuAppProperty::kUuid).toString())
        return;
    const QString loginId = rpc.value(QStringLiteral("loginId")).toString();
    // The sender check above also lets this sign-in's own messages through, so an answer with its
    // id, or with none, does not count as the other side leaving.
    if (loginId.isEmpty() || loginId == LoginSession::getInstance()->loginId())
        return;
    submit();
}

// The one way into the room, reached when no other sign-in exists, when the other one has
// answered, or when the wait has run out. It emits signalSubmit and leaves the dialog itself open.
void ZuRoomSetting::submit()
{
    m_signOutTimer->stop();
    // Stopped again although onEnterClicked did so, because the dialog can still be used during
    // the wait and a test may have been started since.
    stopTest();
    confera()->stopMicTest();
    confera()->stopSoundTest();
    emit signalSubmit();
}
