#pragma once
// The teacher's viewer of a subjective quiz's answers: a student list, each student's answer picture
// downloaded into a folder of its own, scaled to the list's width and scrolled with a page counter, and
// the class record of the quiz. Only addresses the address check allows are fetched, at most 20 MiB.
// GUI thread.

#include "zupiclist.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QUrl>
#include <QWidget>
#include <functional>

class NcFramelessHelper;
class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QNetworkAccessManager;
class QPushButton;

class QuestionSubjectInfo : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPictureBytes = 20 * 1024 * 1024;
    static constexpr int kMaxPages = 20;

    explicit QuestionSubjectInfo(QWidget *parent = nullptr);
    ~QuestionSubjectInfo() override;

    // Which addresses may be fetched; none until set.
    void setUrlCheck(std::function<bool(const QUrl &)> check) { m_urlCheck = std::move(check); }
    void setPointId(const QString &pointId) { m_pointId = pointId; }
    void setQuestionList(const QList<QJsonObject> &answers);
    QJsonArray getClassroomRecordInfo() const;
    void downloadFile(const QString &key, const QString &address);

    // Read by tests.
    QString answerFolder() const { return m_folder; }
    QLabel *pageCounter() const { return m_pageCounter; }
    QListView *listView() const { return m_listView; }
    QComboBox *comboBox() const { return m_comboBox; }
    ZuPicListModel *model() const { return m_model; }
    ZuPicListDelegate *delegate() const { return m_delegate; }
    SubjectAnswerRecord record(const QString &key) const { return m_records.value(key); }
    int pageCount() const { return m_pageCount; }

signals:
    void closeWidget();
    void downloadFileSuccess(bool ret, const QString &uuid, const QString &filePath);

public slots:
    void on_upBtn_clicked();
    void on_closeBtn_clicked();
    void on_stucomboBox_currentIndexChanged(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void onDownloaded(bool ret, const QString &uuid, const QString &filePath);
    void showPageCounter(int page);
    void placeEmptyLabel();

    QWidget *m_backWgt = nullptr;
    QWidget *m_titleWgt = nullptr;
    QWidget *m_contentWgt = nullptr;
    QLabel *m_title = nullptr;
    QComboBox *m_comboBox = nullptr;
    QPushButton *m_upBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QListView *m_listView = nullptr;
    NcFramelessHelper *m_helper = nullptr;
    bool m_folded = false;
    ZuPicListDelegate *m_delegate = nullptr;
    ZuPicListModel *m_model = nullptr;
    QMap<QString, SubjectAnswerRecord> m_records;
    QString m_folder;
    int m_pageCount = 1;
    QListWidget *m_comboList = nullptr;
    QString m_pointId;
    QList<QJsonObject> m_answers;
    QLabel *m_pageCounter = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    std::function<bool(const QUrl &)> m_urlCheck;
};
