/*
 * Checks the folder tree model without a window: building it from flat rows of id and parent id,
 * its indexes, the naming of new folders, later inserts and updates, and the back and ahead path.
 * Most tests call reset, hand rows to setFolders, then read the result back through plain model
 * indexes. Whole trees are compared as text, so one string covers names, nesting and sibling
 * order. The node objects behind the indexes are also tested alone, for their signals.
 */
#include "treemodel.h"
#include "treenodedata.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Without a name the id doubles as the name, so expected shapes can be spelled in ids. An empty
// name therefore cannot be made with this helper.
CloudFileItem folder(const QString &id, const QString &pid, const QString &name = QString())
{
    return CloudFileItem({ { "fileId", id }, { "pid", pid }, { "fileName", name.isEmpty() ? id : name },
                           { "is_folder", true }, { "status", 1 } });
}

// Null for an invalid index, because an empty variant converts to a null pointer. Callers use the
// result unchecked, so they must pass an index of an existing node.
TreeNodeData *nodeData(const QModelIndex &index)
{
    return index.data(TreeModel::FolderDataRole).value<TreeNodeData *>();
}

// "name(child, child(...))" of the subtree below index.
QString shape(const TreeModel &model, const QModelIndex &index)
{
    QString text = nodeData(index)->name();
    QStringList children;
    // Children are written depth first in row order: A holding B holding C gives "A(B(C))", and a
    // leaf gets no brackets.
    for (int row = 0; row < model.rowCount(index); ++row)
        children.append(shape(model, model.index(row, 0, index)));
    if (!children.isEmpty())
        text += QLatin1Char('(') + children.join(QLatin1String(", ")) + QLatin1Char(')');
    return text;
}

// Needs a built tree: before setFolders index(0, 0) is invalid and shape would follow a null node.
QString treeShape(const TreeModel &model)
{
    return shape(model, model.index(0, 0));
}

} // namespace

// Each test makes its own model, so none depends on another having run. The slots ending in _data
// feed the slot of the same name, which runs once per row.
class tst_TreeModel : public QObject
{
    Q_OBJECT
private slots:
    void noTreeBeforeFolders();
    void build_data();
    void build();
    void indexesAndParents();
    void newFolderNames_data();
    void newFolderNames();
    void insertAndUpdate();
    void nodeDataAlwaysSignals();
    void navigation();
};

void tst_TreeModel::noTreeBeforeFolders()
{
    TreeModel model;
    QCOMPARE(model.rowCount(), -1);
    QCOMPARE(model.columnCount(), -1);
    QVERIFY(!model.index(0, 0).isValid());
    model.updateFolder(folder("a", "0"), QModelIndex()); // nothing to update, nothing breaks
    model.insertFolder(folder("a", "0", "new folder"), QModelIndex());
    QCOMPARE(model.newFolderName("0"), QStringLiteral("new folder(1)")); // remembered without a tree
    // 257 is Qt::UserRole + 1; QML delegates reach the node object by the name "folderData".
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray> { { 257, "folderData" } }));
}

void tst_TreeModel::build_data()
{
    QTest::addColumn<QList<CloudFileItem>>("folders");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<QString>("shape");
    const QList<CloudFileItem> chain { folder("A", "0"), folder("B", "A"), folder("C", "B"), folder("D", "0") };
    QTest::newRow("whole tree") << chain << QStringList() << "All(A(B(C)), D)";
    // C is not excluded itself, but its parent B is, so nothing links it to the top any more.
    QTest::newRow("excluding B drops C too") << chain << QStringList { "B" } << "All(A, D)";
    QTest::newRow("excluding a top folder") << chain << QStringList { "A" } << "All(D)";
    QTest::newRow("parent not among the rows") << QList<CloudFileItem> { folder("A", "0"), folder("X", "gone") }
                                               << QStringList() << "All(A)";
    // C comes before its parent A in the input and still lands under it; siblings keep their input
    // order, not an alphabetical one.
    QTest::newRow("children in the order given")
        << QList<CloudFileItem> { folder("C", "A"), folder("A", "0"), folder("B", "A") } << QStringList()
        << "All(A(C, B))";
    // A is listed under "0" and again under B. Following the links blindly would go A, B, A, B
    // without end; the second A must not appear.
    QTest::newRow("a loop in a malformed reply ends")
        << QList<CloudFileItem> { folder("A", "0"), folder("B", "A"), folder("A", "B") } << QStringList()
        << "All(A(B))";
}

void tst_TreeModel::build()
{
    QFETCH(QList<CloudFileItem>, folders);
    QFETCH(QStringList, excluded);
    QFETCH(QString, shape);
    TreeModel model;
    model.reset();
    // Set before setFolders, since the exclusions have to be known when the rows arrive.
    model.excludedIds = excluded;
    model.setFolders(folders);
    // Checked once a tree exists: before that the model answers -1 counts on purpose.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The single top row is "All", with id "0"; the real folders are its children.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(treeShape(model), shape);
}

void tst_TreeModel::indexesAndParents()
{
    TreeModel model;
    model.reset();
    model.setFolders({ folder("A", "0", "Alpha"), folder("B", "0", "Beta"), folder("B1", "B", "Beta one") });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex top = model.index(0, 0);
    QVERIFY(!model.parent(top).isValid());
    QCOMPARE(model.getFolderId(top), QStringLiteral("0"));
    QCOMPARE(nodeData(top)->name(), QStringLiteral("All"));
    const QModelIndex beta = model.index(1, 0, top);
    QCOMPARE(model.parent(beta), top);
    QCOMPARE(model.getFolderId(beta), QStringLiteral("B"));
    const QModelIndex betaOne = model.index(0, 0, beta);
    QCOMPARE(model.parent(betaOne), beta);
    // The parent's row is its place among its own siblings (1, after Alpha), not the row of the
    // child asked about (0).
    QCOMPARE(model.parent(betaOne).row(), 1);
    QCOMPARE(nodeData(betaOne)->name(), QStringLiteral("Beta one"));
    // "-1" keeps "no index" apart from "0", the id of the top node.
    QCOMPARE(model.getFolderId(QModelIndex()), QStringLiteral("-1"));
    // Both lookups are one past the end: the top node has rows 0 and 1 and only column 0.
    QVERIFY(!model.index(2, 0, top).isValid());
    QVERIFY(!model.index(0, 1, top).isValid());
    QVERIFY(!beta.data(Qt::DisplayRole).isValid());
}

void tst_TreeModel::newFolderNames_data()
{
    QTest::addColumn<QStringList>("siblings");
    QTest::addColumn<QString>("name");
    QTest::newRow("no folders under the parent") << QStringList() << "new folder";
    QTest::newRow("base name taken") << QStringList { "new folder" } << "new folder(1)";
    QTest::newRow("base and (1) taken") << QStringList { "new folder(1)", "x", "new folder" } << "new folder(2)";
    // The lowest free number wins; counting the siblings would give 2, which is taken.
    QTest::newRow("a gap is reused") << QStringList { "new folder", "new folder(2)" } << "new folder(1)";
    QTest::newRow("case counts") << QStringList { "New Folder" } << "new folder";
}

void tst_TreeModel::newFolderNames()
{
    QFETCH(QStringList, siblings);
    QFETCH(QString, name);
    TreeModel model;
    model.reset();
    QList<CloudFileItem> folders;
    for (int i = 0; i < siblings.size(); ++i)
        folders.append(folder(QStringLiteral("s%1").arg(i), "P", siblings.at(i)));
    // The parent follows its children here, and exists even in the row without siblings.
    folders.append(folder("P", "0"));
    folders.append(folder("other", "0", "new folder")); // another parent's folder does not count
    model.setFolders(folders);
    // Files are not known to the tree, so a file of the same name cannot take the name.
    QCOMPARE(model.newFolderName("P"), name);
}

void tst_TreeModel::insertAndUpdate()
{
    TreeModel model;
    model.reset();
    model.setFolders({ folder("A", "0"), folder("B", "A") });
    // Attached before the edits, so it also checks the signals that go with each insertion and
    // change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex a = model.index(0, 0, model.index(0, 0));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.insertFolder(folder("N", "A", "new folder"), a);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(0).value<QModelIndex>(), a);
    // B holds row 0, so the new folder is appended as row 1.
    QCOMPARE(inserted.first().at(1).toInt(), 1);
    QCOMPARE(treeShape(model), QStringLiteral("All(A(B, new folder))"));
    QCOMPARE(model.newFolderName("A"), QStringLiteral("new folder(1)"));

    CloudFileItem editing = folder("N", "A", "new folder");
    editing.edited = true;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // With no index given, the node has to be found from the item's own id and parent id.
    model.updateFolder(editing, QModelIndex());
    const QModelIndex n = model.index(1, 0, a);
    QVERIFY(nodeData(n)->editing());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>(), n);
    CloudFileItem renamed = folder("N", "A", "Week 3");
    // The fresh item does not have its edited flag set, so this update renames the node and also
    // ends editing.
    model.updateFolder(renamed, QModelIndex());
    QVERIFY(!nodeData(n)->editing());
    QCOMPARE(treeShape(model), QStringLiteral("All(A(B, Week 3))"));
    model.updateFolder(folder("N", "B", "wrong parent"), QModelIndex()); // no such child: nothing
    QCOMPARE(treeShape(model), QStringLiteral("All(A(B, Week 3))"));

    model.insertFolder(folder("Z", "missing"), QModelIndex()); // parent not in the tree: only remembered
    QCOMPARE(treeShape(model), QStringLiteral("All(A(B, Week 3))"));
    // Drops the signal recorded for N; otherwise first() below would still report A as the parent.
    inserted.clear();
    model.insertFolder(folder("T", "0", "Top"), QModelIndex()); // made on the file page: no picked index
    QCOMPARE(inserted.first().at(0).value<QModelIndex>(), model.index(0, 0)); // announced under "All"
    QCOMPARE(treeShape(model), QStringLiteral("All(A(B, Week 3), Top)"));
}

void tst_TreeModel::nodeDataAlwaysSignals()
{
    TreeNodeData data;
    QCOMPARE(data.id(), QStringLiteral("0"));
    QSignalSpy name(&data, &TreeNodeData::nameChanged);
    QSignalSpy id(&data, &TreeNodeData::idChanged);
    QSignalSpy edit(&data, &TreeNodeData::editChanged);
    data.setName(QString());
    // The id is already "0", as checked above, yet a signal is expected. An early return for equal
    // values in the setter would break this.
    data.setId(QStringLiteral("0"));
    data.setEditing(false);
    QCOMPARE(name.size(), 1);
    QCOMPARE(id.size(), 1);
    QCOMPARE(edit.size(), 1);
    QCOMPARE(QVariant::fromValue(&data).value<TreeNodeData *>()->property("id").toString(), QStringLiteral("0"));
}

void tst_TreeModel::navigation()
{
    TreeModel model;
    model.setCurrentFolder("A"); // before reset the path holds no "0": nothing happens
    QVERIFY(!model.canStepBack());
    model.reset();
    model.setFolders({ folder("A", "0"), folder("B", "A"), folder("C", "B") });
    QVERIFY(!model.canStepBack());
    QVERIFY(!model.canStepAhead());
    // C is the only folder here without children; A and B have one each, so they can be entered.
    model.setCurrentFolder("C"); // no subfolders: unchanged
    QVERIFY(!model.canStepBack());
    model.setCurrentFolder("A");
    model.setCurrentFolder("B");
    QVERIFY(model.canStepBack());
    model.stepBack();
    model.stepBack();
    QVERIFY(!model.canStepBack());
    QVERIFY(model.canStepAhead());
    // Were the position to slip below the start here, the two steps ahead would end at A instead
    // of B.
    model.stepBack(); // at the start: nothing
    model.stepAhead();
    model.stepAhead();
    QVERIFY(!model.canStepAhead());
    model.stepBack();
    model.stepBack();
    model.setCurrentFolder("B"); // cut after the root, then append: A is gone from the path
    QVERIFY(model.canStepBack());
    QVERIFY(!model.canStepAhead());
    // The path is now "0", B: one step back reaches the root, and one ahead returns to B, its end.
    model.stepBack();
    model.stepAhead();
    QVERIFY(model.canStepBack());
    QVERIFY(!model.canStepAhead());
}

QTEST_GUILESS_MAIN(tst_TreeModel)
#include "tst_treemodel.moc"
