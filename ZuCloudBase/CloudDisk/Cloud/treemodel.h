#pragma once
#include "cloudfileitem.h"
#include "zucloudbase_global.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QStringList>

class TreeNode;
class TreeNodeData;

// The folder tree of the move dialog: a top node "All" (id "0") over the user's folders, built from
// the file list's folder rows. One column, one role (257 "folderData": a TreeNodeData pointer).
// Until the first setFolders there is no tree (rowCount and columnCount answer -1). GUI thread only.
class ZUCLOUDBASE_EXPORT TreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int FolderDataRole = Qt::UserRole + 1;

    explicit TreeModel(QObject *parent = nullptr);
    ~TreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(); // forgets folders and exclusions; the tree itself stays
    void setFolders(const QList<CloudFileItem> &folders);
    void insertFolder(const CloudFileItem &item, const QModelIndex &parentIndex);
    void updateFolder(const CloudFileItem &item, const QModelIndex &index);
    QString getFolderId(const QModelIndex &index) const; // "-1" for an invalid index
    QString newFolderName(const QString &parentId) const;
    void setCurrentFolder(const QString &id);
    void stepBack();
    void stepAhead();
    bool canStepBack() const;
    bool canStepAhead() const;
    void checkChild(int row);

    // Folders left out of the tree with everything below them; written by the file controller
    // before setFolders.
    QStringList excludedIds;

private:
    TreeNode *makeNode(const QString &name, const QString &id, TreeNode *parentNode);
    void clearTree();
    void addChildren(TreeNode *node, const QString &pid, QStringList &ancestors);
    TreeNode *findNode(TreeNode *from, const QString &id) const;
    TreeNode *findChildOf(TreeNode *from, const QString &pid, const QString &id) const;
    TreeNode *nodeOf(const QModelIndex &index) const;

    QMap<QString, QList<CloudFileItem>> childrenByPid;
    QString currentId = QStringLiteral("0");
    QStringList pathIds { QString() };
    TreeNode *invisibleRoot = nullptr;
    TreeNode *allNode = nullptr;
};
