// The ini reader and writer. Input: the file, then a few writes (section,
// key, value). A document gives back its bytes unchanged; after a write the
// value reads back, every other key reads as before, and every line that
// was not written stays byte for byte where it was.
#include "FuzzCheck.h"
#include "IniDocument.h"

#include <QList>

#include <stdexcept>

namespace {

// The file's lines with their line ends, as a program that knows nothing of
// ini files sees them.
QList<QByteArray> linesOf(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.mid(from, next - from));
        from = next;
    }
    return lines;
}

bool endsLine(const QByteArray &line) { return line.endsWith('\n'); }

// Every line of `before` is in `after`, in order, byte for byte, but for
// one written line (`replaced`) and a last line that may have gained its
// line end.
bool untouchedLinesKept(const QList<QByteArray> &before, const QList<QByteArray> &after, int replaced)
{
    qsizetype at = 0;
    int missing = 0;
    for (const QByteArray &line : before) {
        qsizetype found = at;
        while (found < after.size() && after.at(found) != line
               && !(!endsLine(line) && after.at(found).startsWith(line) && endsLine(after.at(found))
                    && after.at(found).size() <= line.size() + 2))
            ++found;
        if (found == after.size()) {
            if (++missing > replaced)
                return false;
            continue;
        }
        at = found + 1;
    }
    return true;
}

// Names as the fuzzer spells them, trimmed, without the characters that
// cannot stand in them.
QString nameOf(const QByteArray &piece, const char *refused)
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

    for (int write = 0; write < 3 && input.Remaining() > 0; ++write) {
        QString section = nameOf(input.Piece(), "]");
        QString key = nameOf(input.Piece(), "=");
        const QString value = nameOf(input.Piece(), "");
        while (key.startsWith(u';') || key.startsWith(u'#') || key.startsWith(u'['))
            key = key.mid(1).trimmed();
        probes.append({section, key});
        if (key.isEmpty())
            continue;

        QList<std::optional<QString>> valuesBefore;
        for (const auto &[s, k] : probes)
            valuesBefore.append(document.Value(s, k));
        const QList<QByteArray> linesBefore = linesOf(document.Bytes());
        const bool keyExisted = document.Value(section, key).has_value();

        document.SetValue(section, key, value);

        FUZZ_CHECK(document.Value(section, key) == value);
        for (qsizetype i = 0; i < probes.size(); ++i) {
            const auto &[s, k] = probes.at(i);
            const bool written = s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0;
            FUZZ_CHECK(written || document.Value(s, k) == valuesBefore.at(i));
        }
        FUZZ_CHECK(untouchedLinesKept(linesBefore, linesOf(document.Bytes()), keyExisted ? 1 : 0));
        // What was written reads back the same from the bytes.
        const TIniDocument reread(document.Bytes());
        FUZZ_CHECK(reread.Bytes() == document.Bytes() && reread.Value(section, key) == value);
    }

    // Names and values that cannot stand on one line are refused, not written.
    try {
        document.SetValue(QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v"));
        FUZZ_CHECK(false);
    } catch (const std::invalid_argument &) {
    }
    return 0;
}
