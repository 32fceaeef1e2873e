#pragma once
// The frameless course-record dialog: an embedded web page ("cefWidget") with the bridge object
// published as "ZuRemote". The page asks for a record image by address; the dialog fetches it (only
// http and https addresses on the host of "zu-domain"), lets the user choose a file with Qt's save
// dialog and writes it as PNG. Messages are 3000 ms hall tips. A press that begins inside the page never
// drags the dialog. The close button emits sigClose and the dialog deletes itself. GUI thread.
#include <QDialog>
#include <QMetaObject>
#include <QSize>

class NcFramelessHelper;
class QPushButton;
class QWebEngineView;
class ZuBorderShadow;
class ZuCourseRecordCallBack;
class ZuWebBridge;

class ZuCourseRecord : public QDialog
{
    Q_OBJECT
public:
    explicit ZuCourseRecord(QWidget *parent = nullptr);
    ~ZuCourseRecord() override;

    void initConnect();

    // True for an address the dialog may fetch: http or https on the host of "zu-domain".
    static bool isAllowedImageUrl(const QString &address);

signals:
    void sigClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void initUI();
    void onSaveImage(const QString &path);
    void onImageDownloaded(bool status, const QString &localPath);
    void message(const QString &text);

    NcFramelessHelper *m_mover = nullptr;
    ZuBorderShadow *m_shadow = nullptr;
    QWebEngineView *m_view = nullptr;
    QSize m_size { 620, 750 };
    QWidget *m_widgetContainer = nullptr;
    QPushButton *m_pbClose = nullptr;
    ZuCourseRecordCallBack *m_bridge = nullptr;
    ZuWebBridge *m_channel = nullptr;
    bool m_pressedInView = false;
    bool m_savedMovable = true;
    QMetaObject::Connection m_download; // listens for the one reply of the running download
};
