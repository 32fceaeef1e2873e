// 2,000 contacts: the contacts model's replace-all (Chinese collation) beside std::sort over the same
// names' precomputed QCollatorSortKeys, and the full pinyin of every name through the generated
// Pinyin.js in a QJSEngine (a loop in script, as the contacts page runs it) beside a lookup in a
// precomputed code-point map in C++.
#include "benchratio.h"
#include "caddresslistmodel.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace {

constexpr int kContacts = 2000;
// Both ends are included, so a table over this range has 0x9FA5 - 0x4E00 + 1 = 20,902 entries.
constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FA5;

// Two- and three-character Chinese names from common characters, some Latin and numbered ones.
QStringList makeNames()
{
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘");
    const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红鹏飞雪琳晨光辉");
    // The fixed seed makes each call return the same list, so the benchmarks and the check in main
    // all work on identical names.
    QRandomGenerator random(2024);
    QStringList names;
    for (int i = 0; i < kContacts; ++i) {
        // This test has to come before the one for 25, since each multiple of 50 is also a
        // multiple of 25. Together they give 40 numbered names (0, 50, 100...), 40 Latin ones (25,
        // 75, 125...) and 1,920 Chinese ones.
        if (i % 50 == 0) {
            names << QStringLiteral("%1号").arg(i);
            continue;
        }
        if (i % 25 == 0) {
            names << QStringLiteral("Teacher %1").arg(i);
            continue;
        }
        QString name = surnames.at(random.bounded(surnames.size()));
        const int length = 1 + random.bounded(2);
        for (int c = 0; c < length; ++c)
            name += given.at(random.bounded(given.size()));
        names << name;
    }
    return names;
}

QVariantList makeContacts(const QStringList &names)
{
    QVariantList list;
    // The index is padded to eight digits, so contact 42 gets the username 13800000042. Contacts
    // 0, 7, 14 and so on carry a note name and the rest an empty one.
    for (int i = 0; i < names.size(); ++i)
        list.append(QVariantMap { { "id", QString::number(i) }, { "name", names.at(i) },
                                  { "username", QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')) },
                                  { "noteName", i % 7 == 0 ? QStringLiteral("家长") : QString() } });
    return list;
}

// The engine with Pinyin.js loaded (its QML-only pragma line removed) and a page-like loop.
struct Script
{
    QJSEngine engine;
    QJSValue keysOf;
    Script()
    {
        QFile file(QStringLiteral(PINYIN_JS));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", PINYIN_JS);
        const QString text = QString::fromUtf8(file.readAll()).remove(QStringLiteral(".pragma library"));
        // The value of the whole script is its last expression, the function, which is what
        // evaluate returns. The newline and semicolon close whatever the file ends with, so the
        // opening parenthesis can't be read as a call on it.
        const QJSValue loaded = engine.evaluate(text + QStringLiteral(
            "\n;(function (names) { var out = []; for (var i = 0; i < names.length; ++i)"
            " out.push(pinyin.getFullChars(names[i])); return out; })"));
        if (loaded.isError())
            qFatal("Pinyin.js: %s", qPrintable(loaded.toString()));
        keysOf = loaded;
    }
};

Script &script()
{
    // Built on the first call and then shared. That call must come after main has created the
    // QCoreApplication, which QJSEngine needs.
    static Script instance;
    return instance;
}

// The syllable of every code point of the table range, capitalised, taken from the script once.
const std::vector<QString> &codePointMap()
{
    static const std::vector<QString> map = [] {
        std::vector<QString> syllables(kLast - kFirst + 1);
        QJSValue syllableOf = script().engine.evaluate(QStringLiteral("pinyin.syllableOf"));
        for (int code = kFirst; code <= kLast; ++code) {
            QString s = syllableOf.call({ code }).toString();
            // An empty string has no first character to replace, so an empty syllable is stored as
            // it is.
            if (!s.isEmpty())
                s[0] = s.at(0).toUpper();
            syllables[code - kFirst] = s;
        }
        return syllables;
    }();
    return map;
}

void Contacts_ModelReplaceAll(benchmark::State &state)
{
    const QVariantList contacts = makeContacts(makeNames());
    CAddressListModel model;
    for (auto _ : state) {
        model.setAddressList(contacts);
        benchmark::DoNotOptimize(model.getAddressName());
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}

void Baseline_SortPrecomputedKeys(benchmark::State &state)
{
    const QStringList names = makeNames();
    QCollator collator { QLocale(QLocale::Chinese, QLocale::China) };
    std::vector<QCollatorSortKey> keys;
    for (const QString &name : names)
        keys.push_back(collator.sortKey(name));
    for (auto _ : state) {
        // Each iteration needs a fresh unsorted copy, because sorting the keys in place would
        // leave later iterations with ordered input. The copy is part of the measured time.
        std::vector<QCollatorSortKey> sorted = keys;
        std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.compare(b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}

// The names become JSON text, which evaluates to an array when put in parentheses. This happens
// before the loop, so only the script call is measured.
void Pinyin_ScriptKeys(benchmark::State &state)
{
    // A plain script array, as the page's own lists are.
    const QJSValue names = script().engine.evaluate(QStringLiteral("(%1)").arg(
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(makeNames())).toJson(QJsonDocument::Compact))));
    QJSValue keysOf = script().keysOf;
    for (auto _ : state) {
        // One call handles the whole list, so the crossing from C++ into script is paid once per
        // 2,000 names.
        const QJSValue keys = keysOf.call({ names });
        benchmark::DoNotOptimize(keys.property(QStringLiteral("length")).toInt());
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}

void Baseline_CodePointMap(benchmark::State &state)
{
    const QStringList names = makeNames();
    // Fetched before the loop, so that filling the table is never timed.
    const std::vector<QString> &map = codePointMap();
    for (auto _ : state) {
        QStringList keys;
        keys.reserve(names.size());
        for (const QString &name : names) {
            QString key;
            for (const QChar c : name) {
                const char16_t code = c.unicode();
                // Characters outside the range are kept as they are, which also keeps the index
                // inside the table. "Teacher 25" is its own key, while in "50号" only the last
                // character (0x53F7, entry 1527) is looked up.
                if (code < kFirst || code > kLast)
                    key += c;
                else
                    key += map[code - kFirst];
            }
            keys.append(key);
        }
        benchmark::DoNotOptimize(keys.constFirst().size());
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}

} // namespace

BENCHMARK(Contacts_ModelReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_SortPrecomputedKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(Pinyin_ScriptKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_CodePointMap)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The script's keys and the map's must agree, or the comparison means nothing.
    const QStringList names = makeNames();
    const QStringList scripted = script().keysOf.call({ script().engine.toScriptValue(names) }).toVariant().toStringList();
    // Name 0 is the numbered "0号"; name 1 is the first one built from a surname and given
    // characters, so its key comes from the table.
    const QString sample = names.at(1);
    QString mapped;
    for (const QChar c : sample)
        mapped += c.unicode() >= kFirst && c.unicode() <= kLast ? codePointMap()[c.unicode() - kFirst] : QString(c);
    // The sizes are compared first, so at(1) is reached only when the script returned a full list.
    // The message uses value(1), which gives an empty string if the list is too short.
    if (scripted.size() != names.size() || scripted.at(1) != mapped)
        qFatal("script and map disagree: %s / %s", qPrintable(scripted.value(1)), qPrintable(mapped));
    // The strings must match the registered benchmark names. Giving a benchmark an Arg or a fixed
    // iteration count would add a suffix to its name, and the pair here would have to follow.
    return zubench::runWithRatios(argc, argv,
                                  { { "Contacts_ModelReplaceAll", "Baseline_SortPrecomputedKeys" },
                                    { "Pinyin_ScriptKeys", "Baseline_CodePointMap" } },
                                  zubench::RatioTime::Cpu);
}
