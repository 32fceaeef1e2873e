/*
 * Lets the user choose a camera, a resolution, a network camera and some video switches, and
 * previews the picture in hall mode. The page mode has to be set before init, which fills the
 * widgets from the settings file or, in a room, partly from the shared video options. Choices are
 * written to the file, to ZuSettingsControl or to both, depending on the mode. The preview has two
 * sources, the camera test and the RTSP player, whose pictures meet in showFrame; handlers that
 * change the source stop both first. Hiding the page stops them as well.
 */
#include "zuwidgetvideo.h"

#include "confera.h"
#include "coption.h"
#include "mediasession.h"
#include "rtcmediaprofile.h"
#include "rtspplayer.h"
#include "rtspurl.h"
#include "yuvimage.h"
#include "zucoursewidgets.h"
#include "zuhallmaincontrol.h"
#include "zulatestframe.h"
#include "zupagerows.h"
#include "zuretranslate.h"
#include "zuroomsetting.h"
#include "zusettingkeys.h"
#include "zusettingscontrol.h"
#include "zutextbutton.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace ZuSettingKeys;
using namespace ZuPageRows;

namespace {

// In hall mode a camera choice starts a preview and is written to the file; in room mode it is
// handed to ZuSettingsControl without a preview.
constexpr int kModeHall = 1;
constexpr int kModeRoom = 3;
// The stored values for hardware encoding. They coincide with the mode numbers above but have
// nothing to do with them.
constexpr int kCodecOn = 3;
constexpr int kCodecOff = 1;
constexpr int kTooltipMs = 3000;

const char kPreviewStyle[] = "#videoPreview{background:#19325C;}";

rtc::Confera *confera() { return rtc::Confera::getInstance(); }

QString uuidOf(const rtc::RtcDeviceInfo &device) { return QString::fromStdString(device.deviceUuid()); }

// The empty text comes as a function, not a string, so that the bound closure can fetch it anew in
// the current language whenever it runs.
ZuCourseComboBoxListItem *comboBox(QWidget *parent, const std::function<QString()> &emptyText)
{
    auto *box = new ZuCourseComboBoxListItem(parent);
    box->setObjectName(QStringLiteral("cbDevice"));
    box->setFixedSize(236, 30);
    ZuRetranslate::bind(box, [box, emptyText] { box->setEmptyText(emptyText()); });
    box->updateStyle();
    return box;
}

ZuCourseSwitch *closedSwitch(QWidget *parent)
{
    auto *sw = new ZuCourseSwitch(parent);
    sw->setFixedSize(30, 21);
    sw->setOpen(false);
    return sw;
}

const char kScrollStyle[] =
    "QScrollArea#scrollArea{border: 0px;background:transparent;}"
    "QScrollBar:vertical{width:7px;background:transparent;margin-top:5px;margin-bottom:5px;border:0px;}"
    "QScrollBar::handle:vertical{background:#666666;border-radius:3px;min-height:20px;}"
    "QScrollBar::add-line:vertical{height:30px;subcontrol-position:bottom;image:url(:images/downarrow.png);}"
    "QScrollBar::sub-line:vertical{height:30px;subcontrol-position:top;image:url(:images/uparrow.png);}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}";

} // namespace

// Neither setPageMode nor init is called here: the owner sets the mode first and then calls init,
// which depends on it. The parent is kept to place the stream tooltip.
ZuWidgetVideo::ZuWidgetVideo(QWidget *parent)
    : QWidget(parent)
    , hostWidget(parent)
    , m_cameraFrame(std::make_unique<ZuLatestFrame>())
{
    initUI();
    initConnect();
}

// Defined here, where zulatestframe.h is included, because destroying the unique_ptr needs the
// complete type.
ZuWidgetVideo::~ZuWidgetVideo() = default;

void ZuWidgetVideo::initUI()
{
    setObjectName(QStringLiteral("ZuWidgetVideo"));
    // Without this attribute a plain QWidget subclass does not paint the background given in its
    // style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#ZuWidgetVideo{background:#0D1E3B;border:0px;}"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    // The container takes the width of the viewport, so the page scrolls vertically and needs no
    // horizontal bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QLatin1String(kScrollStyle));
    outer->addWidget(scroll);
    auto *container = new QWidget(scroll);
    container->setObjectName(QStringLiteral("widgetContainer"));
    container->setStyleSheet(QStringLiteral("QWidget#widgetContainer{border: 0px;background: transparent;}"));
    scroll->setWidget(container);
    auto *rows = new QVBoxLayout(container);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto emptyText = [] { return tr("No equipment"); };

    QHBoxLayout *r = row(rows, 13, 20);
    r->addWidget(ZuRetranslate::text(label(container, "labDevice", QString(), 100, 13), "ZuWidgetVideo",
        QT_TRANSLATE_NOOP("ZuWidgetVideo", "Select Device")));
    r->addSpacing(20);
    cbDevice = comboBox(container, emptyText);
    r->addWidget(cbDevice);
    r->addStretch();
    row(rows, 10, 20)->addWidget(separator(container, "labLine"));

    r = row(rows, 13, 20);
    r->addWidget(ZuRetranslate::text(label(container, "labDevice", QString(), 100, 13), "ZuWidgetVideo",
        QT_TRANSLATE_NOOP("ZuWidgetVideo", "Video resolution")));
    r->addSpacing(20);
    m_definitionCombox = comboBox(container, emptyText);
    r->addWidget(m_definitionCombox);
    r->addStretch();
    row(rows, 10, 20)->addWidget(separator(container, "labLine"));

    r = row(rows, 5, 20);
    r->addWidget(ZuRetranslate::text(label(container, "labUseWebcam", QString(), 0, 13), "ZuWidgetVideo",
        QT_TRANSLATE_NOOP("ZuWidgetVideo", "Whether to use a webcam")));
    r->addStretch();
    m_switchUseWebcam = closedSwitch(container);
    r->addWidget(m_switchUseWebcam);

    // The URL field and its button share one container, so that the webcam switch shows or hides
    // them together.
    widgetEI = new QWidget(container);
    widgetEI->setObjectName(QStringLiteral("widgetEI"));
    widgetEI->setStyleSheet(QStringLiteral("QWidget#widgetEI{border: 0px;}"));
    auto *ei = new QHBoxLayout(widgetEI);
    ei->setContentsMargins(0, 0, 0, 0);
    ei->setSpacing(0);
    leDeviceInspection = new QLineEdit(widgetEI);
    leDeviceInspection->setObjectName(QStringLiteral("leDeviceInspection"));
    leDeviceInspection->setFixedSize(236, 30);
    leDeviceInspection->setStyleSheet(
        QStringLiteral("QLineEdit#leDeviceInspection{font-size: 12px;font-family:\"Microsoft YaHei\";"
                       "font-weight: 400;color: #FFFFFF;background: #19325C;border-radius: 3px;border: 0px;}"));
    ei->addWidget(leDeviceInspection);
    ei->addSpacing(7);
    m_pbDeviceInspection = new ZuTextButton(widgetEI);
    m_pbDeviceInspection->setObjectName(QStringLiteral("pbDeviceInspection"));
    m_pbDeviceInspection->setFixedSize(70, 30);
    ZuRetranslate::text(m_pbDeviceInspection, "ZuWidgetVideo", QT_TRANSLATE_NOOP("ZuWidgetVideo", "submit"));
    m_pbDeviceInspection->updateStyle();
    ei->addWidget(m_pbDeviceInspection);
    ei->addStretch();
    row(rows, 5, 0)->addWidget(widgetEI);
    widgetEI->hide();

    r = row(rows, 5, 20);
    preview = new ZuVideoPreviewWidget(container);
    // The preview is a dialog class; here it is a plain child of the page.
    preview->setWindowFlags(Qt::Widget);
    preview->setObjectName(QStringLiteral("videoPreview"));
    preview->setFixedSize(267, 150);
    preview->setStyleSheet(QLatin1String(kPreviewStyle));
    r->addWidget(preview);
    r->addStretch();
    // Hidden until init shows it in hall mode or a handler starts a picture.
    preview->hide();
    row(rows, 10, 20)->addWidget(separator(container, "laStaggeredLine"));

    r = row(rows, 5, 20);
    QLabel *staggered = ZuRetranslate::text(label(container, "labStaggered", QString(), 0, 13), "ZuWidgetVideo",
        QT_TRANSLATE_NOOP(
            "ZuWidgetVideo", "De-interlacing (if your video flickers or is distorted, try to turn it on)"));
    staggered->setStyleSheet(staggered->styleSheet().replace(QStringLiteral("#FFFFFF"), QStringLiteral("#ffffff")));
    r->addWidget(staggered);
    r->addStretch();
    interlaceSwitch = closedSwitch(container);
    r->addWidget(interlaceSwitch);
    row(rows, 7, 20)->addWidget(separator(container, "laD3DLine"));
    r = row(rows, 5, 20);
    r->addWidget(ZuRetranslate::text(label(container, "labD3D", QString(), 0, 13), "ZuWidgetVideo",
        QT_TRANSLATE_NOOP("ZuWidgetVideo", "D3D rendering (if your software text deviation or missing, try to open)")));
    r->addStretch();
    d3dSwitch = closedSwitch(container);
    r->addWidget(d3dSwitch);
    r = row(rows, 5, 20);
    r->addWidget(ZuRetranslate::text(label(container, "labEncode", QString(), 0, 13), "ZuWidgetVideo",
        QT_TRANSLATE_NOOP("ZuWidgetVideo", "Open Hard Encode")));
    r->addStretch();
    encodeSwitch = closedSwitch(container);
    r->addWidget(encodeSwitch);
    rows->addStretch();
}

void ZuWidgetVideo::initConnect()
{
    connect(this, &ZuWidgetVideo::signalStopTest, this, &ZuWidgetVideo::stopTest);
    connect(m_switchUseWebcam, &ZuCourseSwitch::signalClicked, this, &ZuWidgetVideo::onWebcamSwitch);
    // editingFinished comes on Return or when the field loses focus, so the URL is stored once per
    // edit and not at every keystroke; textChanged below only keeps the submit button disabled
    // while the field is empty.
    connect(leDeviceInspection, &QLineEdit::editingFinished, this, &ZuWidgetVideo::onUrlEdited);
    connect(leDeviceInspection, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_pbDeviceInspection->setEnabled(!text.isEmpty()); });
    connect(m_pbDeviceInspection, &QPushButton::clicked, this, &ZuWidgetVideo::onSubmit);
    connect(cbDevice, &ZuCourseComboBoxListItem::signalCurrentRow, this, &ZuWidgetVideo::onCameraRow,
        Qt::UniqueConnection);
    connect(m_definitionCombox, &ZuCourseComboBoxListItem::signalCurrentRow, this, &ZuWidgetVideo::onDefinitionRow);
    // Test frames are emitted on the media library's threads.
    connect(ZuSdk::MediaSession::getInstance(), &ZuSdk::MediaSession::localCameraYuv, this,
        &ZuWidgetVideo::onCameraFrame, Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(interlaceSwitch, &ZuCourseSwitch::signalClicked, this, &ZuWidgetVideo::onInterlaceSwitch);
    connect(d3dSwitch, &ZuCourseSwitch::signalClicked, this, &ZuWidgetVideo::onD3DSwitch);
    connect(encodeSwitch, &ZuCourseSwitch::signalClicked, this, &ZuWidgetVideo::onEncodeSwitch);
}

// Stores the mode and, for the hall, works out the current camera again from the stored id. Modes
// other than hall and room are just remembered.
void ZuWidgetVideo::setPageMode(int pageMode)
{
    mode = pageMode;
    if (mode == kModeRoom) {
        widgetEI->hide();
        preview->hide();
        return;
    }
    if (mode != kModeHall)
        return;
    const QString stored = decodeDeviceId(value(kDevice, kCamera));
    if (!stored.isEmpty()) {
        currentCamera = rtc::RtcDeviceInfo::getCameraInfoByUuid(stored.toStdString());
        // An index of -1 is taken as a stored camera that is not there now, and the first camera
        // of the list steps in. cameraList is filled by init, so before the first init there is
        // nothing to fall back on.
        if (currentCamera.deviceIndex() != -1) {
            cbDevice->setCurrentIndex(currentCamera.deviceIndex());
        } else {
            cbDevice->setCurrentIndex(0);
            if (!cameraList.empty())
                currentCamera = cameraList.front();
        }
    } else if (!cameraList.empty()) {
        currentCamera = cameraList.front();
    }
}

// Brings the widgets in line with the stored settings and the cameras present now. The camera list
// is read before startSelectedDefault at the end, which searches it and would otherwise work on an
// old list or none.
void ZuWidgetVideo::init()
{
    COption option(getSettingFile(QString()));
    preview->setVisible(mode == kModeHall);
    resetPreviewStyle();

    // The names below are added in the order of cameraList, because onCameraRow uses the row
    // number as an index into it.
    cameraList = rtc::RtcDeviceInfo::getCameraList();
    if (!cameraList.empty()) {
        QStringList names;
        for (const rtc::RtcDeviceInfo &camera : cameraList)
            names << QString::fromStdString(camera.deviceName()).trimmed();
        cbDevice->clear();
        cbDevice->setItems(names);
        const QString stored = decodeDeviceId(option.getOption(kDevice, kCamera, QVariant()));
        if (!stored.isEmpty()) {
            // The stored camera is found by its id and not by a remembered row, since rows shift
            // when cameras are plugged in or removed. Without a match no row is chosen here.
            for (size_t i = 0; i < cameraList.size(); ++i) {
                if (uuidOf(cameraList[i]) == stored) {
                    cbDevice->setCurrentIndex(int(i));
                    break;
                }
            }
        }
    }

    // The hall takes the webcam choice from the settings file, writing "off" if the key is absent;
    // the room branch below takes it from the shared video options instead.
    if (mode == kModeHall) {
        if (option.isExistKey(kDevice, kIpCamera)) {
            leDeviceInspection->setText(option.getOption(kDevice, kIpCameraUrl, QString()).toString());
            const bool on = option.getOption(kDevice, kIpCamera, false).toBool();
            m_switchUseWebcam->setOpen(on);
            widgetEI->setVisible(on);
        } else {
            option.setOption(kDevice, kIpCamera, false);
            m_switchUseWebcam->setOpen(false);
        }
    }
    if (mode == kModeRoom) {
        const VideoOption video = ZuSettingsControl::getInstance()->getVideoOption();
        if (video.ipCamera) {
            leDeviceInspection->setText(video.cameraUrl);
            // While a network camera is in use in a room, the local camera box is locked;
            // onWebcamSwitch locks and unlocks it by the same rule.
            cbDevice->setEnabled(false);
        }
        m_switchUseWebcam->setOpen(video.ipCamera);
        widgetEI->setVisible(video.ipCamera);
    }

    m_definitionCombox->clear();
    m_definitionCombox->setItems(definitionTexts());
    // The number is a row of definitionTexts: without a stored value, row 1 stands for "high
    // definition".
    const int definition
        = option.isExistKey(kDevice, kDefinition) ? option.getOption(kDevice, kDefinition, 1).toInt() : 1;
    m_definitionCombox->setCurrentIndex(definition);
    qDebug() << "m_definitionCombox" << definition;

    if (!option.isExistKey(kDevice, kCameraInterlace)) {
        option.setOption(kDevice, kCameraInterlace, kClose);
        interlaceSwitch->setOpen(false);
    }
    if (!option.isExistKey(kDevice, kCameraD3D)) {
        option.setOption(kDevice, kCameraD3D, kClose);
        d3dSwitch->setOpen(false);
    }

    if (mode == kModeHall)
        startSelectedDefault();

    COption codec(getVideoSettingFile(QString()));
    // The codec has its own settings file. A missing key counts as 3 and so shows the switch open,
    // while any other stored value, such as 1, shows it closed. From here on the local name hides
    // the value() helper.
    const int value = codec.getOption(kVideoCodec, kCodec, kCodecOn).toInt();
    encodeSwitch->setOpen(value == kCodecOn);
    qDebug() << "init codec" << codec.isExistKey(kVideoCodec, kCodec) << value;
}

// Starts the preview of the stored camera by emitting the combo box's own signal, so onCameraRow
// does the same work as for a choice by the user. With no stored id the first camera is used; with
// a stored id that is not in the list nothing starts. An enabled network camera also keeps the
// local one from starting.
void ZuWidgetVideo::startSelectedDefault()
{
    // Read from the file, not from the switch, so callers have to store a new choice before they
    // call this.
    const bool ipCamera = value(kDevice, kIpCamera, false).toBool();
    const QString stored = decodeDeviceId(value(kDevice, kCamera));
    if (cameraList.empty())
        return;
    if (!stored.isEmpty()) {
        qDebug() << "///cameraDevice4" << stored;
        for (size_t i = 0; i < cameraList.size(); ++i) {
            if (uuidOf(cameraList[i]) != stored)
                continue;
            qDebug() << "///cameraDevice5" << i;
            if (!ipCamera)
                emit cbDevice->signalCurrentRow(int(i));
            break;
        }
    } else if (!ipCamera) {
        qDebug() << "///cameraDevice1";
        currentCamera = cameraList.front();
        qDebug() << "///cameraDevice2" << QString::fromStdString(currentCamera.deviceName());
        emit cbDevice->signalCurrentRow(0);
        qDebug() << "///cameraDevice3";
    }
}

// Makes the chosen row the current camera. Rooms get the choice through ZuSettingsControl and
// return early; the hall also restarts the preview and stores the id in the file.
void ZuWidgetVideo::onCameraRow(int row)
{
    qDebug() << "///signalCurrentRow index" << row;
    // A row outside the list last read (a camera gone since) is no camera.
    if (row < 0 || row >= int(cameraList.size()))
        return;
    currentCamera = cameraList[size_t(row)];
    const QString uuid = uuidOf(currentCamera);
    // A camera without an id could not be found again later, so it is neither previewed nor
    // stored.
    if (uuid.isEmpty())
        return;
    resetPreviewStyle();
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    VideoOption video = control->getVideoOption();
    if (mode == kModeRoom) {
        video.currentCamera = uuid;
        // Choosing a local camera in a room also ends the use of the network camera in the shared
        // options.
        video.ipCamera = false;
        video.spare1 = false;
        control->setVideoOption(video);
        control->setCurrentCamera(uuid, true);
        return;
    }
    // Both possible sources stop before the new test starts, since their frames would end up in
    // the same preview. An id of -1 stands for no test.
    if (player)
        player->stop();
    if (m_cameraTestId != -1)
        confera()->stopCameraTest(m_cameraTestId);
    rtc::RtcMediaProfile profile;
    profile.setCameraInfo(currentCamera);
    // The preview runs at 1280 by 720 with de-interlacing on, whatever the resolution row and the
    // de-interlacing switch of this page say.
    profile.setVideoWidth(1280);
    profile.setVideoHeight(720);
    profile.setIsDeinterlaced(true);
    confera()->startCameraTest(profile, m_cameraTestId, nullptr, nullptr);
    preview->show();
    // The file holds the encoded id while the shared options hold the plain one, so each reader of
    // kCamera has to pass the value through decodeDeviceId.
    setValue(kDevice, kCamera, encodeDeviceId(uuid));
    video.currentCamera = uuid;
    video.spare1 = false;
    control->setVideoOption(video);
    control->setCurrentCamera(uuid, true);
}

// Runs on the page's own thread through the queued connection, so a frame can arrive after its
// test has been replaced; comparing the id drops such late frames.
void ZuWidgetVideo::onCameraFrame(int cameraId, const QByteArray &frame, int, int width, int height)
{
    if (cameraId != m_cameraTestId)
        return;
    // A machine that converts slower than the camera sends would queue frames without end and never get
    // back to its input: the newest frame waits, and one conversion runs once the queued ones are drained.
    if (m_cameraFrame->store(width, height, frame))
        QMetaObject::invokeMethod(this, &ZuWidgetVideo::showCameraFrame, Qt::QueuedConnection);
}

void ZuWidgetVideo::showCameraFrame()
{
    int width = 0;
    int height = 0;
    QByteArray frame;
    // Nothing may be waiting any more, for instance when stopTest cleared the frame while this
    // call was still queued; then the preview is left as it is.
    if (m_cameraFrame->take(&width, &height, &frame))
        showFrame(frame, width, height);
}

// The common end of both sources: camera test frames arrive through showCameraFrame, stream frames
// straight from the player's signal.
void ZuWidgetVideo::showFrame(const QByteArray &frame, int width, int height)
{
    const QImage picture = yuv420ToQImage(frame, width, height);
    if (picture.isNull())
        return; // odd sizes and short frames
    preview->setImage(picture);
    // Paints at once, where update() would only schedule the painting.
    preview->repaint();
}

// The bare row number is stored, 0 for "super definition" up to 2 for "standard definition", so
// reordering definitionTexts would change the meaning of existing settings files. A room is also
// told at once.
void ZuWidgetVideo::onDefinitionRow(int row)
{
    setValue(kDevice, kDefinition, row);
    if (mode == kModeRoom)
        emit ZuSettingsControl::getInstance()->resolutionChanged(row);
}

// Switches between the local and the network camera. Both previews stop first; the stream itself
// starts only when the user submits a URL.
void ZuWidgetVideo::onWebcamSwitch(bool on)
{
    qDebug() << "////m_switchUseWebcam" << mode << on << m_cameraTestId;
    if (player)
        player->stop();
    if (m_cameraTestId != -1)
        confera()->stopCameraTest(m_cameraTestId);
    resetPreviewStyle();
    widgetEI->setVisible(on);
    if (mode == kModeRoom) {
        cbDevice->setEnabled(!on);
        preview->setEnabled(!on);
    }
    if (mode == kModeHall) {
        // Stored before the next call, which reads this key: switched on, the local camera stays
        // off; switched off, its preview starts again.
        setValue(kDevice, kIpCamera, on);
        startSelectedDefault();
    }
    m_switchUseWebcam->setOpen(on);
    widgetEI->setVisible(on);
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    // Fetched after startSelectedDefault on purpose: that call can reach onCameraRow, which writes
    // a new camera into the options, and a copy taken earlier would put the old one back.
    VideoOption video = control->getVideoOption();
    video.ipCamera = on;
    video.cameraUrl = leDeviceInspection->text();
    control->setVideoOption(video);
    control->setCameraUrl(leDeviceInspection->text(), true);
    emit control->ipCameraChanged(on);
}

void ZuWidgetVideo::onUrlEdited()
{
    const QString url = leDeviceInspection->text();
    // The URL may carry a camera password: the file becomes its owner's alone.
    ZuSettingKeys::setCameraUrl(url);
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    // The options are replaced as a whole, so the handlers fetch a fresh copy, change their own
    // fields and hand it back; building a new VideoOption here would lose the other settings.
    VideoOption video = control->getVideoOption();
    video.cameraUrl = url;
    control->setVideoOption(video);
    control->setCameraUrl(url, true);
}

void ZuWidgetVideo::onSubmit()
{
    const QString url = leDeviceInspection->text();
    // The URL may contain a password, so the log gets the form urlForLog makes of it and not the
    // text itself.
    qDebug() << "///m_pbDeviceInspection" << urlForLog(url);
    resetPreviewStyle();
    if (url.isEmpty())
        return;
    preview->show();
    // Created at the first submit and reused afterwards. Connecting inside this block keeps each
    // signal connected once, however many URLs are tried. The page is the parent and deletes the
    // player with itself; until then the pointer is null, hence the checks before each stop
    // elsewhere.
    if (!player) {
        player = new RtspPlayer(this);
        connect(player, &RtspPlayer::yuvDataChanged, this,
            [this](QByteArray data, int width, int height) { showFrame(data, width, height); });
        connect(player, &RtspPlayer::playResult, this, &ZuWidgetVideo::onStreamResult);
    }
    // A stream still running from an earlier URL ends before the new one begins.
    player->stop();
    player->play(url);
}

void ZuWidgetVideo::onStreamResult(bool result)
{
    // Success needs no message, because the picture itself appears in the preview.
    if (result)
        return;
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    // A page created without a parent shows the tip over the hall's main window instead.
    hall->showHallTooltip(tr("No webcam detected. Please check the URL and try again"),
        hostWidget ? hostWidget : hall->hallMainWidget(), false, kTooltipMs);
}

void ZuWidgetVideo::onInterlaceSwitch(bool on)
{
    // The file gets the form switchValue makes of the choice, while the shared options take the
    // plain bool.
    setValue(kDevice, kCameraInterlace, switchValue(on));
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    VideoOption video = control->getVideoOption();
    video.interlace = on;
    control->setVideoOption(video);
}

// Nothing renders through Direct3D here: the choice is only stored.
QStringList ZuWidgetVideo::definitionTexts()
{
    // The position is the stored value: init falls back to index 1, and onDefinitionRow writes the
    // row as it is.
    return { tr("super definition"), tr("high definition"), tr("standard definition") };
}

void ZuWidgetVideo::changeEvent(QEvent *event)
{
    // comboBox binds only the empty text for retranslation, so the items are refilled here. The
    // checks cover an event that comes before initUI has made the box or before init has filled
    // it.
    if (event->type() == QEvent::LanguageChange && m_definitionCombox && m_definitionCombox->count() > 0) {
        // Has to be read before clear(), which removes the items the index refers to.
        const int shown = m_definitionCombox->currentIndex();
        const QSignalBlocker quiet(m_definitionCombox); // the stored choice stays as it is
        m_definitionCombox->clear();
        m_definitionCombox->setItems(definitionTexts());
        m_definitionCombox->setCurrentIndex(shown);
    }
    QWidget::changeEvent(event);
}

void ZuWidgetVideo::onD3DSwitch(bool on)
{
    setValue(kDevice, kCameraD3D, switchValue(on));
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    VideoOption video = control->getVideoOption();
    video.d3d = on;
    control->setVideoOption(video);
}

void ZuWidgetVideo::onEncodeSwitch(bool on)
{
    // On gives 3 and off gives 1. Both codec keys receive the same number, though init reads back
    // just kCodec.
    const int codec = on ? kCodecOn : kCodecOff;
    const QString file = getVideoSettingFile(QString());
    COption option(file);
    option.setOption(kVideoCodec, kCodec, codec);
    option.setOption(kVideoCodec, kCodec2, codec);
    qDebug() << "hardware encoding" << codec << file;
}

// Ends whatever the preview shows, on request through signalStopTest or when the page is hidden.
// It works equally well when nothing is running, since both sources are checked first.
void ZuWidgetVideo::stopTest()
{
    if (player)
        player->stop();
    if (m_cameraTestId != -1)
        confera()->stopCameraTest(m_cameraTestId);
    m_cameraFrame->clear(); // a stopped test shows nothing more
}

void ZuWidgetVideo::resetPreviewStyle() { preview->setStyleSheet(QLatin1String(kPreviewStyle)); }

void ZuWidgetVideo::hideEvent(QHideEvent *event)
{
    // A hidden page should not keep the camera or the stream busy. In hall mode the next init
    // starts the stored camera again.
    stopTest();
    QWidget::hideEvent(event);
}
