// The ini reader and writer. Input: the file, then a few writes (section,
// key, value), then a byte that asks for a write to be refused. A document
// gives back its bytes unchanged; after a write the value reads back, every
// other key reads as before, and every line that was not written stays byte
// for byte where it was; a refused write changes nothing.
#include "FuzzCheck.h"
#include "IniDocument.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");

// The bytes that `a` and `b` begin with in common.
qsizetype commonPrefix(QByteArrayView a, QByteArrayView b)
{
    return std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
}

// The same for the bytes they end with.
qsizetype commonSuffix(QByteArrayView a, QByteArrayView b)
{
    return std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend()).first - a.rbegin();
}

// Whether a line of `text` starts at `at`: `from` is taken as one.
bool startsLine(QByteArrayView text, qsizetype from, qsizetype at)
{
    return at == from || at == text.size() || text[at - 1] == '\n';
}

// The lines of `text` between `from` and `to`, which start lines.
qsizetype linesIn(QByteArrayView text, qsizetype from, qsizetype to)
{
    qsizetype lines = 0;
    for (const char *at = text.data() + from, *end = text.data() + to;
         (at = static_cast<const char *>(std::memchr(at, '\n', end - at))); ++at)
        ++lines;
    return lines + (to == text.size() && to > from && text[to - 1] != '\n');
}

// `after` is `before` with at most `replaced` lines changed and at most
// three lines added in one place: every other line is kept byte for byte,
// in order, and so is a byte order mark. Lines are seen as a program that
// knows nothing of ini files sees them: each ends after its "\n". The last
// line may gain a line end, when a line is added behind it.
bool untouchedLinesKept(QByteArrayView before, QByteArrayView after, qsizetype replaced)
{
    if (before.startsWith(ByteOrderMark) != after.startsWith(ByteOrderMark))
        return false;
    if (before.startsWith(ByteOrderMark)) { // a line of its own
        before = before.sliced(ByteOrderMark.size());
        after = after.sliced(ByteOrderMark.size());
    }
    // The lines both begin with: those that end within their common bytes.
    const qsizetype prefix = commonPrefix(before, after);
    qsizetype kept = before.first(prefix).lastIndexOf('\n') + 1;
    qsizetype keptAfter = kept;
    if (prefix == before.size() && kept < prefix) {
        const QByteArrayView gained = after.sliced(prefix);
        if (gained.startsWith("\n") || gained.startsWith("\r\n")) {
            kept = prefix;
            keptAfter = prefix + gained.indexOf('\n') + 1;
        }
    }
    // The lines both end with, behind those: from a line start in both.
    const qsizetype suffix = commonSuffix(before.sliced(kept), after.sliced(keptAfter));
    qsizetype tail = before.size() - suffix;
    if (!startsLine(before, kept, tail) || !startsLine(after, keptAfter, after.size() - suffix)) {
        const void *newline = std::memchr(before.data() + tail, '\n', suffix);
        tail = newline ? static_cast<const char *>(newline) - before.data() + 1 : before.size();
    }
    const qsizetype tailAfter = tail + (after.size() - before.size());
    const qsizetype changedBefore = linesIn(before, kept, tail);
    const qsizetype changedAfter = linesIn(after, keptAfter, tailAfter);
    return changedBefore <= replaced && changedAfter <= changedBefore + 3;
}

// Names as the fuzzer spells them, trimmed, without the characters that
// cannot stand in them.
QString nameOf(QByteArrayView piece, const char *refused)
{
    QString name = QString::fromUtf8(piece);
    for (const char *c = refused; *c; ++c)
        name.remove(QLatin1Char(*c));
    name.remove(u'\n');
    name.remove(u'\r');
    return name.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput input(data, size);
    // The document may keep the bytes it reads: they stay valid for this input.
    const QByteArray file = input.Raw(input.Take<uint16_t>() % 4096);
    QList<std::pair<QString, QString>> probes; // names read before and after each write
    QList<std::optional<QString>> values;      // what the document reads for each now
    TIniDocument document(file);
    FUZZ_CHECK(document.Bytes() == file);

    // The bytes after one write are those before the next.
    QByteArray bytes = file;
    bool wrote = false;
    for (int write = 0; write < 2 && input.Remaining() > 0; ++write) {
        QString section = nameOf(input.PieceView(), "]");
        QString key = nameOf(input.PieceView(), "=");
        const QString value = nameOf(input.PieceView(), "");
        while (key.startsWith(u';') || key.startsWith(u'#') || key.startsWith(u'['))
            key = key.mid(1).trimmed();
        probes.append({section, key});
        values.append(document.Value(section, key));
        if (key.isEmpty())
            continue;

        const bool keyExisted = values.last().has_value();

        document.SetValue(section, key, value);
        wrote = true;

        // The last probe is the key written: its value reads back.
        for (qsizetype i = 0; i < probes.size(); ++i) {
            const auto &[s, k] = probes.at(i);
            const bool written = s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0;
            std::optional<QString> now = document.Value(s, k);
            FUZZ_CHECK(written ? now == value : now == values.at(i));
            values[i] = std::move(now);
        }
        QByteArray bytesAfter = document.Bytes();
        FUZZ_CHECK(untouchedLinesKept(bytes, bytesAfter, keyExisted ? 1 : 0));
        bytes = std::move(bytesAfter);
    }
    // What was written reads back the same from the bytes. Unwritten, they
    // are the bytes the document was read from: reading them again would
    // only repeat the same work.
    const QByteArray written = bytes;
    if (wrote) {
        const TIniDocument reread(written);
        FUZZ_CHECK(reread.Bytes() == written);
        for (qsizetype i = 0; i < probes.size(); ++i)
            FUZZ_CHECK(reread.Value(probes.at(i).first, probes.at(i).second) == values.at(i));
    }

    // A section name that cannot stand on one line is refused, and nothing
    // is written: when the input's last byte asks for it, so that not every
    // input pays for an exception.
    if (input.Byte() & 1) {
        const QString section = (probes.isEmpty() ? QString() : probes.last().first) + u']';
        try {
            document.SetValue(section, QStringLiteral("k"), QStringLiteral("v"));
            FUZZ_CHECK(false);
        } catch (const std::invalid_argument &) {
        }
        FUZZ_CHECK(document.Bytes() == written);
    }
    return 0;
}
