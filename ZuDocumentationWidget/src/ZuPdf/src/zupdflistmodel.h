#pragma once
// The page picture paths of a PDF window, in the order they were added. GUI thread only.

#include <QAbstractListModel>
#include <QStringList>

class ZuPdfListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ZuPdfListModel(QObject *parent = nullptr);
    ~ZuPdfListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void appendPage(const QString &path);

private:
    QStringList m_pages;
};
