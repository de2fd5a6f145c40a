// The ini reader and writer. Input: the file, then a few writes (section,
// key, value), then a byte that asks for a write to be refused. A document
// gives back its bytes unchanged; after a write the value reads back, every
// other key reads as before, and every line that was not written stays byte
// for byte where it was; a refused write changes nothing.
#include "FuzzCheck.h"
#include "IniDocument.h"

#include <QList>

#include <stdexcept>

namespace {

// The file's lines with their line ends, as a program that knows nothing of
// ini files sees them: views into `bytes`, which outlives them.
QList<QByteArrayView> linesOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QList<QByteArrayView> lines;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.sliced(0, next));
        bytes = bytes.sliced(next);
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
bool untouchedLinesKept(const QList<QByteArrayView> &before, const QList<QByteArrayView> &after, int replaced)
{
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && sameLine(before.at(prefix), after.at(prefix)))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && sameLine(before.at(before.size() - 1 - suffix), after.at(after.size() - 1 - suffix)))
        ++suffix;
    const qsizetype changedBefore = before.size() - prefix - suffix;
    const qsizetype changedAfter = after.size() - prefix - suffix;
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
    const QByteArray file = input.Bytes(input.Take<uint16_t>() % 4096);
    QList<std::pair<QString, QString>> probes; // names read before and after each write
    TIniDocument document(file);
    FUZZ_CHECK(document.Bytes() == file);

    for (int write = 0; write < 2 && input.Remaining() > 0; ++write) {
        QString section = nameOf(input.PieceView(), "]");
        QString key = nameOf(input.PieceView(), "=");
        const QString value = nameOf(input.PieceView(), "");
        while (key.startsWith(u';') || key.startsWith(u'#') || key.startsWith(u'['))
            key = key.mid(1).trimmed();
        probes.append({section, key});
        if (key.isEmpty())
            continue;

        QList<std::optional<QString>> valuesBefore;
        for (const auto &[s, k] : probes)
            valuesBefore.append(document.Value(s, k));
        const QByteArray bytesBefore = document.Bytes();
        const QList<QByteArrayView> linesBefore = linesOf(bytesBefore);
        const bool keyExisted = document.Value(section, key).has_value();

        document.SetValue(section, key, value);

        FUZZ_CHECK(document.Value(section, key) == value);
        for (qsizetype i = 0; i < probes.size(); ++i) {
            const auto &[s, k] = probes.at(i);
            const bool written = s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0;
            FUZZ_CHECK(written || document.Value(s, k) == valuesBefore.at(i));
        }
        const QByteArray bytesAfter = document.Bytes();
        FUZZ_CHECK(untouchedLinesKept(linesBefore, linesOf(bytesAfter), keyExisted ? 1 : 0));
    }
    // What was written reads back the same from the bytes.
    const QByteArray written = document.Bytes();
    const TIniDocument reread(written);
    FUZZ_CHECK(reread.Bytes() == written);
    for (const auto &[s, k] : probes)
        FUZZ_CHECK(reread.Value(s, k) == document.Value(s, k));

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
