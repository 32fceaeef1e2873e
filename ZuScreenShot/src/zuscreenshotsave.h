#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;

// The "saved" window shown after a save to a chosen file; it opens the file's folder on request.
class ZuScreenShotSave : public QWidget
{
    Q_OBJECT
public:
    static ZuScreenShotSave *instance();
    QString folder() const { return m_folder; }

signals:
    void signalsSuccess(const QString &dir);
    void signalOpenFileDir();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ZuScreenShotSave();
    void onSuccess(const QString &path);

    QLabel *m_savedText = nullptr;
    QLabel *m_message = nullptr;
    QString m_folder;
    QPoint m_offset;
    bool m_messagePressed = false;
};
