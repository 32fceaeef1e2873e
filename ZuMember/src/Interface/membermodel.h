#pragma once
// The members of the current room (MemberModel, in arrival order) and the order in which the member
// window lists them (MemberSortProxyModel): the presenter, raised hands, members on stage, authorised
// members, then the rest, each group by name in Chinese (China) collation. GUI thread.

#include "sdkuser.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>

class MemberModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit MemberModel(QObject *parent = nullptr);
    ~MemberModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override; // always empty: the proxy answers

    void addUser(const Sdk::User &user); // nothing when an equal record is held
    // addUser of each in order, announced as one insertion: the proxy places a whole list in one pass.
    void addUsers(const QList<Sdk::User> &users);
    void removeUser(const Sdk::User &user);
    void updateUser(const Sdk::User &user); // replaces the held equal record; not held: nothing
    void clear();
    bool contains(const Sdk::User &user) const;
    Sdk::User userAt(int row) const; // a default record outside the rows
    bool hasHand() const;
    int indexOf(const Sdk::User &user, int from = 0) const;

private:
    QList<Sdk::User *> m_users; // owned
};

class MemberSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum Role {
        UserNameRole = Qt::UserRole + 1,
        UserIdRole,
        RoleRole,
        PlatformRole,
        HandRole,
        MicRole,
        CameraRole,
        VideoMuteRole,
        AudioMuteRole,
        AuthorityRole,
        MicIconRole,
        CameraIconRole
    };

    explicit MemberSortProxyModel(QObject *parent = nullptr);
    ~MemberSortProxyModel() override;

    MemberModel *memberModel() const { return m_model; }
    QHash<int, QByteArray> roleNames() const override;
    // The display role carries the row's Sdk::User; every other role is empty.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const QCollatorSortKey &sortKey(const QString &name) const;

    MemberModel *m_model;
    QCollator m_collator;
    // Names compared by their collation keys, made once per name: the same order as QCollator::compare
    // at a fraction of its cost, which a list of thousands pays on every insertion.
    mutable QHash<QString, QCollatorSortKey> m_sortKeys;
};
