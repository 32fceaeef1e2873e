#pragma once
// The student's subjective answer board: a private drawing board of up to 20 pages (pen, eraser and text
// boxes, with the on-screen keyboard on touch screens), a running time and "提交". Submitting renders
// every page into one tall picture, uploads it and sends its addresses to the teacher as call 14. A
// failed upload brings the board back with a tooltip. GUI thread; the picture is encoded on a worker.

#include <QImage>
#include <QJsonObject>
#include <QWidget>
#include <memory>

class NcFramelessHelper;
class OnScreenKeyboard;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QTimer;
class ZuBroadBrushObject;

class QuestionSubject : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageWidth = 983;
    static constexpr int kPageHeight = 553;
    static constexpr int kMaxPages = 20;
    static constexpr int kKeyboardStylus = 10;
    static constexpr int kFailureTooltipMs = 3000;

    explicit QuestionSubject(QWidget *parent = nullptr);
    ~QuestionSubject() override;

    void setBaseUrl(const QString &url) { m_baseUrl = url; }
    void setTeacherId(const QString &id) { m_teacherId = id; }
    // Replaces the system keyboard (tests record the calls).
    void setKeyboard(std::unique_ptr<OnScreenKeyboard> keyboard);
    void startAnswerTimer();

    // Every page top to bottom in one picture of 983 x (pages x 553).
    QImage renderPages();
    void saveBoard();
    void uploadFile(const QString &path);

    // Read by tests.
    ZuBroadBrushObject *board() const { return m_board; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    bool isCollapsed() const { return m_collapsed; }
    QString pictureFolder() const { return m_folder; }

signals:
    // The end of a submit: the call 14 sent, or the upload failed.
    void submitFinished(bool ok);

public slots:
    void on_preBtn_clicked();
    void on_nextBtn_clicked();
    void on_newPageBtn_clicked();
    void on_jianpanBtn_clicked();
    void on_shouxieBtn_clicked();
    void on_eraseBtn_clicked();
    void on_upBtn_clicked();
    void on_submitBtn_clicked();
    void sendSubmitData(const QJsonObject &object);
    void calWidgetPos();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void updatePageLabel();
    void resizeBoard();
    void submitFailed();
    void openKeyboard();
    void closeKeyboard();

    QWidget *m_panel = nullptr;
    QWidget *m_titleWgt = nullptr;
    QWidget *m_contentWgt = nullptr;
    QWidget *m_bottomWgt = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_upBtn = nullptr;
    QPushButton *m_preBtn = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QPushButton *m_newPageBtn = nullptr;
    QPushButton *m_submitBtn = nullptr;
    NcFramelessHelper *m_helper = nullptr;
    ZuBroadBrushObject *m_board = nullptr;
    int m_currentPage = 1;
    int m_pageCount = 1;
    bool m_collapsed = false;
    bool m_touchSeen = false;
    QSize m_boardViewSize { -1, -1 };
    QString m_folder;
    QTimer *m_timer = nullptr;
    int m_seconds = 0;
    QString m_teacherId;
    QNetworkAccessManager *m_network = nullptr;
    QString m_baseUrl = QStringLiteral("http://127.0.0.1/gateway");
    std::unique_ptr<OnScreenKeyboard> m_keyboard;
};
