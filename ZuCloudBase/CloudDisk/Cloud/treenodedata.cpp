/*
 * Stores a folder node's name, id and edit flag, assigning each value before its signal so that
 * slots read the new one.
 */
#include "treenodedata.h"

TreeNodeData::TreeNodeData(QObject *parent)
    : QObject(parent)
{
}

TreeNodeData::~TreeNodeData() = default;

void TreeNodeData::setName(const QString &name)
{
    m_name = name;
    emit nameChanged();
}

void TreeNodeData::setId(const QString &id)
{
    m_id = id;
    emit idChanged();
}

void TreeNodeData::setEditing(bool editing)
{
    m_editing = editing;
    emit editChanged();
}
