/*
 * Keeps the members as owned records in arrival order and leaves the sorting to a proxy on top.
 * Changes go into MemberModel, whose row signals make the proxy re-place the rows concerned. The
 * source model answers no data itself, so the proxy fetches whole records with userAt, both to
 * display a row and to compare two. Records are equal when their ids are, so update and remove
 * find the held row even though other fields differ.
 */
#include "membermodel.h"

#include <QDebug>
#include <QLocale>
#include <QSet>

MemberModel::MemberModel(QObject *parent)
    : QAbstractListModel(parent)
{
    qRegisterMetaType<Sdk::User>("User");
}

MemberModel::~MemberModel() { qDeleteAll(m_users); }

int MemberModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_users.size(); }

QVariant MemberModel::data(const QModelIndex &, int) const { return QVariant(); }

void MemberModel::addUser(const Sdk::User &user)
{
    if (contains(user))
        return;
    beginInsertRows(QModelIndex(), m_users.size(), m_users.size());
    m_users.append(new Sdk::User(user));
    endInsertRows();
}

// Skips ids already held and ids repeated within the list: with a held, the list a, b, b adds one
// row for b. The set spares a scan of the rows for each incoming record.
void MemberModel::addUsers(const QList<Sdk::User> &users)
{
    QList<Sdk::User *> fresh;
    QSet<QString> seen; // equality of records is equality of ids
    for (const Sdk::User *held : m_users)
        seen.insert(held->userId());
    for (const Sdk::User &user : users) {
        if (!seen.contains(user.userId())) {
            seen.insert(user.userId());
            fresh.append(new Sdk::User(user));
        }
    }
    // With nothing new, the last row announced below would lie before the first, which
    // beginInsertRows does not allow.
    if (fresh.isEmpty())
        return;
    // With 3 rows held and 2 fresh ones, rows 3 to 4 are announced.
    beginInsertRows(QModelIndex(), m_users.size(), m_users.size() + fresh.size() - 1);
    m_users.append(fresh);
    endInsertRows();
}

void MemberModel::removeUser(const Sdk::User &user)
{
    const int row = indexOf(user);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    delete m_users.takeAt(row);
    endRemoveRows();
}

void MemberModel::updateUser(const Sdk::User &user)
{
    const int row = indexOf(user);
    if (row < 0)
        return;
    *m_users[row] = user;
    const QModelIndex changed = index(row);
    // Also makes the proxy sort the row again, for example when a hand goes up.
    emit dataChanged(changed, changed);
    qDebug() << "uuuuuuuuuuuuuuu" << row << user.toJson();
}

void MemberModel::clear()
{
    beginResetModel();
    qDeleteAll(m_users);
    m_users.clear();
    endResetModel();
}

bool MemberModel::contains(const Sdk::User &user) const { return indexOf(user) >= 0; }

Sdk::User MemberModel::userAt(int row) const
{
    return row >= 0 && row < m_users.size() ? *m_users.at(row) : Sdk::User();
}

bool MemberModel::hasHand() const
{
    for (const Sdk::User *user : m_users) {
        if (user->handRaised)
            return true;
    }
    return false;
}

int MemberModel::indexOf(const Sdk::User &user, int from) const
{
    // A negative start counts from the end: with 5 rows, -1 starts at row 4, and -9 is held at row
    // 0.
    if (from < 0)
        from = qMax(0, from + m_users.size());
    for (int row = from; row < m_users.size(); ++row) {
        if (*m_users.at(row) == user)
            return row;
    }
    return -1;
}

MemberSortProxyModel::MemberSortProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_model(new MemberModel(this))
    , m_collator(QLocale(QLocale::Chinese, QLocale::China))
{
    setSourceModel(m_model);
    setDynamicSortFilter(true);
    // One call is enough: it fixes column and direction, and the dynamic setting keeps later
    // changes in that order.
    sort(0, Qt::AscendingOrder);
}

MemberSortProxyModel::~MemberSortProxyModel() = default;

QHash<int, QByteArray> MemberSortProxyModel::roleNames() const
{
    return { { UserNameRole, "username" }, { UserIdRole, "userid" }, { RoleRole, "role" },
        { PlatformRole, "platform" }, { HandRole, "hand" }, { MicRole, "mic" }, { CameraRole, "camera" },
        { VideoMuteRole, "videomute" }, { AudioMuteRole, "audiomute" }, { AuthorityRole, "authority" },
        { MicIconRole, "micicon" }, { CameraIconRole, "cameraicon" } };
}

QVariant MemberSortProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        qDebug() << "Serious error:" << index.row() << rowCount() << role;
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    // The index is a row of the sorted list, so it must be mapped before it can address the
    // arrival order.
    return QVariant::fromValue(m_model->userAt(mapToSource(index).row()));
}

// Both indexes belong to the source model, so their rows go to userAt unmapped. Each rule decides
// when the two members differ in it and otherwise passes on to the next: a raised hand off stage
// comes before a member on stage without one. Of the roles, just 1 matters here; 2 against 3 falls
// through to the hands.
bool MemberSortProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const Sdk::User l = m_model->userAt(left.row());
    const Sdk::User r = m_model->userAt(right.row());
    if (l.role != r.role) {
        if (l.role == 1)
            return true;
        if (r.role == 1)
            return false;
    }
    if (l.handRaised != r.handRaised)
        return l.handRaised;
    if (l.onStage != r.onStage)
        return l.onStage;
    if (l.authorised != r.authorised)
        return l.authorised;
    return sortKey(l.userName()).compare(sortKey(r.userName())) < 0;
}

const QCollatorSortKey &MemberSortProxyModel::sortKey(const QString &name) const
{
    auto it = m_sortKeys.find(name);
    if (it == m_sortKeys.end())
        it = m_sortKeys.insert(name, m_collator.sortKey(name));
    return *it;
}
