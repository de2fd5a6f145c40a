// The ini reader and writer. Input: the file, then a few writes (section,
// key, value), then a byte that asks for a write to be refused. A document
// gives back its bytes unchanged; after a write the value reads back, every
// other key reads as before, and every line that was not written stays byte
// for byte where it was; a refused write changes nothing.
#include "FuzzCheck.h"
#include "IniDocument.h"

#include <QList>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// The file's lines with their line ends, as a program that knows nothing of
// ini files sees them: views into `bytes`, which outlives them. A byte order
// mark counts as a line of its own, one that no write may change.
using TLines = std::vector<QByteArrayView>;
TLines linesOf(QByteArrayView bytes)
{
    TLines lines;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        lines.push_back(bytes.first(3));
        bytes = bytes.sliced(3);
    }
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    while (at != end) {
        const auto newline = static_cast<const char *>(std::memchr(at, '\n', end - at));
        const char *const next = newline ? newline + 1 : end;
        lines.emplace_back(at, next - at);
        at = next;
    }
    return lines;
}

bool endsLine(QByteArrayView line) { return line.endsWith('\n'); }

// Whether `after` holds the line `before` as it was, or with the line end
// that a last line gains when a line is added behind it.
bool sameLine(QByteArrayView before, QByteArrayView after)
{
    return after == before
           || (!endsLine(before) && endsLine(after) && after.startsWith(before) && after.size() <= before.size() + 2);
}

// `after` is `before` with at most `replaced` lines changed and at most
// three lines added in one place: every other line is kept byte for byte,
// in order.
bool untouchedLinesKept(const TLines &before, const TLines &after, int replaced)
{
    const size_t total = before.size();
    size_t prefix = 0;
    while (prefix < total && prefix < after.size() && sameLine(before[prefix], after[prefix]))
        ++prefix;
    size_t suffix = 0;
    while (suffix < total - prefix && suffix < after.size() - prefix
           && sameLine(before[total - 1 - suffix], after[after.size() - 1 - suffix]))
        ++suffix;
    const size_t changedBefore = total - prefix - suffix;
    const size_t changedAfter = after.size() - prefix - suffix;
    return changedBefore <= size_t(replaced) && changedAfter <= changedBefore + 3;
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

    // The bytes and lines after one write are those before the next.
    QByteArray bytes = file;
    TLines lines;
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

        if (!wrote)
            lines = linesOf(bytes);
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
        TLines linesAfter = linesOf(bytesAfter);
        FUZZ_CHECK(untouchedLinesKept(lines, linesAfter, keyExisted ? 1 : 0));
        bytes = std::move(bytesAfter); // the same buffer: the views stay valid
        lines = std::move(linesAfter);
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
