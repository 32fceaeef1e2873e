// The cloud file list at 10k and 50k rows: filling the model, sorting by name through the proxy
// (kept collator keys), searching, and 10k lookups by id, each beside a plain baseline on the same
// data: std::sort over precomputed QCollatorSortKeys, a QHash lookup, a contains() scan, and copying
// the row maps with an index of their ids.
#include "benchratio.h"
#include "ccloudfilemodel.h"
#include "ccloudsortmodel.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace {

// Ids looked up in one pass of either lookup benchmark. It is also the item count handed to
// SetItemsProcessed, so the reported rate is per lookup, not per pass.
constexpr int kLookups = 10000;

// Folders and files spread over 200 folders, with Chinese and numbered Latin names.
QVariantList makeRows(int count)
{
    // The seed is fixed, so the same count gives the same rows on each call. A list benchmark and
    // its baseline call this separately and still work on equal data.
    QRandomGenerator random(42);
    QVariantList rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The first 200 rows are the folders, ids 100000 to 100199, all under parent "0". Each
        // later row draws its parent from that same id range, so its pid names a folder that
        // exists in the list as long as count is at least 200.
        const bool folder = i < 200;
        // Names repeat: with 50000 rows, 49800 are files, so each of the three patterns gets 16600
        // rows but has only 5000 numbers to draw from. Sorting therefore has to deal with equal
        // names. The draw is made for folder rows as well, which then use their own name instead.
        const QString name = (i % 3 == 0) ? QStringLiteral("课件 第%1讲.pptx").arg(random.bounded(5000))
                           : (i % 3 == 1) ? QStringLiteral("File%1 notes.docx").arg(random.bounded(5000))
                                          : QStringLiteral("录像%1.mp4").arg(random.bounded(5000));
        rows.append(QVariantMap { { "fileId", QString::number(100000 + i) },
                                  { "pid", folder ? QStringLiteral("0") : QString::number(100000 + random.bounded(200)) },
                                  { "fileName", folder ? QStringLiteral("Folder %1").arg(i) : name },
                                  { "is_folder", folder },
                                  { "status", 1 },
                                  { "fileSize", double(random.bounded(1 << 30)) },
                                  { "fileUpdateTime", double(1709251200000 + random.bounded(1 << 30)) } });
    }
    return rows;
}

// Takes the names out in row order, so a baseline can do this before its timed loop and leave the
// reading of the row maps out of its time.
QStringList namesOf(const QVariantList &rows)
{
    QStringList names;
    for (const QVariant &row : rows)
        names.append(row.toMap().value("fileName").toString());
    return names;
}

// Every id lies between 100000 and 100000 + count - 1, the range makeRows(count) hands out, so
// each lookup finds a row when both get the same count. Ids may repeat. The fixed seed gives the
// model and the hash baseline the same sequence.
QStringList lookupIds(int count)
{
    QRandomGenerator random(7);
    QStringList ids;
    for (int i = 0; i < kLookups; ++i)
        ids.append(QString::number(100000 + random.bounded(count)));
    return ids;
}

QCollator chineseCollator()
{
    QCollator collator { QLocale(QLocale::Chinese) };
    // Runs of digits compare by value, so "File9 notes.docx" sorts before "File10 notes.docx"
    // instead of after it.
    collator.setNumericMode(true);
    return collator;
}

void List_SetFiles(benchmark::State &state)
{
    const QVariantList rows = makeRows(int(state.range(0)));
    // One model serves all passes, so from the second pass on setFiles is called on a model that
    // was already given these rows.
    CCloudFileModel model;
    for (auto _ : state)
        model.setFiles(rows);
}

// The least a list with lookups by id does: take the row maps and index their ids.
void Baseline_CopyAndIndex(benchmark::State &state)
{
    const QVariantList rows = makeRows(int(state.range(0)));
    for (auto _ : state) {
        // Both containers live inside the loop, so building and freeing them is part of the
        // measured time. The maps themselves are implicitly shared: copying one raises a reference
        // count and does not duplicate its entries.
        std::vector<QVariantMap> copied;
        QHash<QString, int> index;
        copied.reserve(size_t(rows.size()));
        index.reserve(rows.size());
        for (const QVariant &row : rows) {
            copied.push_back(row.toMap());
            // The index is taken after push_back, so the first row gets position 0 and the id
            // always points at the map just added.
            index.insert(copied.back().value(QStringLiteral("fileId")).toString(), int(copied.size() - 1));
        }
        benchmark::DoNotOptimize(copied.data());
    }
}

// Search text set: every row passes through the proxy's filter, so all rows are sorted by name.
void List_NameSort(benchmark::State &state)
{
    CCloudFileModel model;
    CCloudSortModel proxy;
    proxy.setSourceModel(&model);
    model.setFiles(makeRows(int(state.range(0))));
    proxy.setSearchText(QStringLiteral(" "));
    proxy.setSort(1, true); // computes and keeps the keys
    // Opposite to the direction set just above, and flipped after each pass, so no timed setSort
    // asks for the order that is already in place.
    bool down = false;
    for (auto _ : state) {
        proxy.setSort(1, down);
        down = !down;
        benchmark::DoNotOptimize(proxy.index(0, 0)); // the proxy sorts when it is next read
    }
}

void Baseline_SortKeys(benchmark::State &state)
{
    const QStringList names = namesOf(makeRows(int(state.range(0))));
    const QCollator collator = chineseCollator();
    // The keys are made once, before the loop, so the passes measure comparing and sorting only,
    // to match a proxy that keeps its keys.
    std::vector<QCollatorSortKey> keys;
    for (const QString &name : names)
        keys.push_back(collator.sortKey(name));
    bool down = false;
    for (auto _ : state) {
        // A fresh identity order per pass: each sort starts from the original row order, not from
        // the result of the pass before, which would be already sorted the other way round.
        std::vector<int> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // Sorts positions, not keys, so the keys stay put and are only read. Both branches return
        // false for equal keys, which std::sort needs from its comparison; equal names may end up
        // in either order. With down true, the smaller key comes first.
        std::sort(order.begin(), order.end(), [&](int l, int r) {
            const int c = keys[size_t(l)].compare(keys[size_t(r)]);
            return down ? c < 0 : c > 0;
        });
        down = !down;
        benchmark::DoNotOptimize(order.data());
    }
}

// A fresh list sorted by name: the keys are computed once per row.
void List_NameSortFresh(benchmark::State &state)
{
    const QVariantList rows = makeRows(int(state.range(0)));
    for (auto _ : state) {
        // Model and proxy are created anew in each pass, so no sort key survives from the one
        // before; creating, filling and destroying them is timed too. The proxy is declared second
        // and so is destroyed first, while its source model still exists.
        CCloudFileModel model;
        CCloudSortModel proxy;
        proxy.setSourceModel(&model);
        proxy.setSearchText(QStringLiteral(" "));
        model.setFiles(rows);
        proxy.setSort(1, true);
        benchmark::DoNotOptimize(proxy.index(0, 0));
    }
}

void Baseline_KeysAndSort(benchmark::State &state)
{
    const QVariantList rows = makeRows(int(state.range(0)));
    const QCollator collator = chineseCollator();
    for (auto _ : state) {
        // Unlike in Baseline_SortKeys, reading the names and computing the keys happens inside the
        // timed loop, once per row and pass, as for a list seen for the first time.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(rows.size()));
        for (const QVariant &row : rows)
            keys.push_back(collator.sortKey(row.toMap().value("fileName").toString()));
        std::vector<int> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(),
                  [&](int l, int r) { return keys[size_t(l)].compare(keys[size_t(r)]) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}

void List_Search(benchmark::State &state)
{
    CCloudFileModel model;
    CCloudSortModel proxy;
    proxy.setSourceModel(&model);
    model.setFiles(makeRows(int(state.range(0))));
    proxy.setSort(1, true);
    // Two texts take turns, so each timed setSearchText changes the filter. The second one occurs
    // only in names of the first pattern whose number begins with 2, such as 217.
    const QString texts[] = { QStringLiteral("file1"), QStringLiteral("第2") };
    int which = 0;
    for (auto _ : state) {
        proxy.setSearchText(texts[which]);
        which ^= 1;
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

void Baseline_Contains(benchmark::State &state)
{
    const QStringList names = namesOf(makeRows(int(state.range(0))));
    const QString texts[] = { QStringLiteral("file1"), QStringLiteral("第2") };
    int which = 0;
    for (auto _ : state) {
        int found = 0;
        // Ignoring case lets "file1" match "File1203 notes.docx". Only the number of hits is kept,
        // with no list of rows and no order.
        for (const QString &name : names)
            found += name.contains(texts[which], Qt::CaseInsensitive) ? 1 : 0;
        which ^= 1;
        benchmark::DoNotOptimize(found);
    }
}

void List_LookupById(benchmark::State &state)
{
    const int count = int(state.range(0));
    CCloudFileModel model;
    model.setFiles(makeRows(count));
    const QStringList ids = lookupIds(count);
    for (auto _ : state) {
        // Using the size of the returned map keeps the compiler from dropping the lookup as unused
        // work.
        for (const QString &id : ids)
            benchmark::DoNotOptimize(model.fileById(id).map.size());
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void Baseline_HashLookup(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QVariantList rows = makeRows(count);
    QHash<QString, int> index;
    std::vector<QVariantMap> maps;
    for (int i = 0; i < rows.size(); ++i) {
        maps.push_back(rows.at(i).toMap());
        // Maps an id to its position in maps, so a lookup costs one hash search and one vector
        // access.
        index.insert(maps.back().value("fileId").toString(), i);
    }
    const QStringList ids = lookupIds(count);
    for (auto _ : state) {
        for (const QString &id : ids)
            benchmark::DoNotOptimize(maps[size_t(index.value(id))].size());
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

} // namespace

// The row counts become part of the benchmark names, as in "List_SetFiles/10000". main builds the
// same names to pair them, so a size changed here must be changed there too.
BENCHMARK(List_SetFiles)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_CopyAndIndex)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(List_NameSort)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_SortKeys)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(List_NameSortFresh)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_KeysAndSort)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(List_Search)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_Contains)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(List_LookupById)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_HashLookup)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char *rows : { "10000", "50000" }) {
        const std::string arg = std::string("/") + rows;
        // In each pair the list benchmark comes first and its baseline second.
        pairs.push_back({ "List_SetFiles" + arg, "Baseline_CopyAndIndex" + arg });
        pairs.push_back({ "List_NameSort" + arg, "Baseline_SortKeys" + arg });
        pairs.push_back({ "List_NameSortFresh" + arg, "Baseline_KeysAndSort" + arg });
        pairs.push_back({ "List_Search" + arg, "Baseline_Contains" + arg });
        pairs.push_back({ "List_LookupById" + arg, "Baseline_HashLookup" + arg });
    }
    return zubench::runWithRatios(argc, argv, pairs);
}
