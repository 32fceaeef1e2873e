#pragma once

#include <QList>
#include <QVariant>

// One node of the folder tree. It owns its children; its column value (a TreeNodeData pointer in a
// QVariant) is not destroyed with it.
class TreeNode
{
public:
    explicit TreeNode(const QList<QVariant> &columns, TreeNode *parentNode = nullptr);
    ~TreeNode();
    TreeNode(const TreeNode &) = delete;
    TreeNode &operator=(const TreeNode &) = delete;

    void appendChild(TreeNode *node);
    TreeNode *child(int row) const;
    int childCount() const;
    int columnCount() const;
    QVariant data(int column) const;
    int row() const;

    QList<TreeNode *> children;
    QList<QVariant> columns;
    TreeNode *parentNode = nullptr;
};
