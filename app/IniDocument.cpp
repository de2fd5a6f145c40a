#include "IniDocument.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF");

bool isPlainAscii(QByteArrayView bytes)
{
    // One test for the whole line instead of one for each byte.
    uchar all = 0;
    for (const char c : bytes)
        all |= static_cast<uchar>(c);
    return all < 0x80;
}

QString decode(QByteArrayView bytes)
{
    // An editor's Latin-1 comment ("; Größe") is no valid UTF-8.
    if (!bytes.isValidUtf8())
        return QString::fromLatin1(bytes);
    if (!bytes.startsWith(Utf8ByteOrderMark))
        return QString::fromUtf8(bytes);
    // A byte order mark inside a line is a character of that line, not a
    // mark to drop as fromUtf8 does: dropping it would turn "\uFEFF[x=1"
    // into a section.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return utf8(bytes);
}

qsizetype find(QByteArrayView text, char c) { return text.indexOf(c); }
qsizetype find(QStringView text, char c) { return text.indexOf(QLatin1Char(c)); }

bool hasOuterBlanks(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

} // namespace

bool TIniDocument::TLine::Read(QByteArray lineBytes, qsizetype lineTextSize)
{
    bytes = std::move(lineBytes);
    textSize = lineTextSize;
    if (textSize == 0) {
        kind = TKind::Blank;
        return false;
    }
    const QByteArrayView text = QByteArrayView(bytes).first(textSize);
    if (isPlainAscii(text))
        return Classify(text);
    // Never null: the line has a byte that is not ASCII.
    decoded = decode(text);
    return Classify(QStringView(decoded));
}

// The line's kind, name and value: `text` is its bytes or its decoded text.
// Blanks are those of QChar::isSpace, which on ASCII bytes are the ones
// that QByteArrayView::trimmed() drops.
template <class TText> bool TIniDocument::TLine::Classify(TText text)
{
    const auto trimmed = [text](TText part) {
        const TText inner = part.trimmed();
        return TSpan{inner.data() - text.data(), inner.size()};
    };
    const TText line = text.trimmed();
    if (line.isEmpty()) {
        kind = TKind::Blank;
        return false;
    }
    const auto first = line.front();
    if (first == u';' || first == u'#')
        return false;
    // "[Name]", and whatever follows the bracket (a comment) does not count.
    if (first == u'[') {
        const qsizetype close = find(line, ']');
        if (close < 0)
            return false;
        kind = TKind::Section;
        name = trimmed(line.sliced(1, close - 1));
        return true;
    }
    const qsizetype eq = find(text, '=');
    if (eq > 0) {
        kind = TKind::Key;
        name = trimmed(text.first(eq));
        value = trimmed(text.sliced(eq + 1));
    }
    return false;
}

TIniDocument::TIniDocument(const QByteArray &bytes) : FSource(bytes)
{
    QByteArrayView rest(FSource);
    if (rest.startsWith(Utf8ByteOrderMark)) {
        FByteOrderMark = true;
        rest = rest.sliced(Utf8ByteOrderMark.size());
    }
    const qsizetype firstNewline = rest.indexOf('\n');
    FCrLf = firstNewline > 0 && rest[firstNewline - 1] == '\r';
    // Lines on pointers, found by memchr: a test for each line and not for
    // each byte.
    const char *at = rest.data();
    const char *const end = at + rest.size();
    // Room for every line and for the lines a few writes add: moving the
    // lines costs more than counting them.
    qsizetype lines = 8;
    for (const char *p = at; p != end && (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
        ++lines;
    FLines.reserve(lines);
    while (at != end) {
        const auto newline = static_cast<const char *>(std::memchr(at, '\n', end - at));
        const char *const next = newline ? newline + 1 : end;
        const char *const textEnd = !newline ? end : newline != at && newline[-1] == '\r' ? newline - 1 : newline;
        // FSource is never changed, so a view into it stays valid as long as the document.
        TLine &line = FLines.emplace_back();
        if (textEnd == at) { // the commonest line of all, known by a test of pointers
            line.bytes = QByteArray::fromRawData(at, next - at);
            line.kind = TKind::Blank;
        } else if (line.Read(QByteArray::fromRawData(at, next - at), textEnd - at)) {
            FSections.push_back(FLines.size() - 1);
        }
        at = next;
    }
}

QByteArray TIniDocument::Bytes() const
{
    if (!FWritten)
        return FSource; // every line is still the bytes it was read from
    qsizetype size = FByteOrderMark ? Utf8ByteOrderMark.size() : 0;
    for (const TLine &line : FLines)
        size += line.bytes.size();
    QByteArray bytes(size, Qt::Uninitialized);
    char *out = bytes.data();
    if (FByteOrderMark) {
        std::memcpy(out, Utf8ByteOrderMark.data(), Utf8ByteOrderMark.size());
        out += Utf8ByteOrderMark.size();
    }
    for (const TLine &line : FLines) {
        std::memcpy(out, line.bytes.constData(), line.bytes.size());
        out += line.bytes.size();
    }
    return bytes;
}

QAnyStringView TIniDocument::Text(const TLine &line, TSpan span)
{
    if (line.decoded.isNull())
        return QLatin1StringView(line.bytes.constData() + span.from, span.size);
    return QStringView(line.decoded).sliced(span.from, span.size);
}

bool TIniDocument::IsNamed(const TLine &line, const QString &name)
{
    return QAnyStringView::compare(Text(line, line.name), name, Qt::CaseInsensitive) == 0;
}

qsizetype TIniDocument::FindSection(const QString &section) const
{
    for (qsizetype i = 0; i < qsizetype(FSections.size()); ++i)
        if (IsNamed(FLines[FSections[i]], section))
            return i;
    return -1;
}

// The line after the section's last one.
qsizetype TIniDocument::SectionEnd(qsizetype section) const
{
    return section + 1 < qsizetype(FSections.size()) ? FSections[section + 1] : qsizetype(FLines.size());
}

qsizetype TIniDocument::KeyLine(qsizetype section, const QString &key) const
{
    const qsizetype end = SectionEnd(section);
    for (qsizetype i = FSections[section] + 1; i < end; ++i)
        if (FLines[i].kind == TKind::Key && IsNamed(FLines[i], key))
            return i;
    return -1;
}

std::optional<QString> TIniDocument::Value(const QString &section, const QString &key) const
{
    const qsizetype found = FindSection(section);
    if (found < 0)
        return std::nullopt;
    const qsizetype line = KeyLine(found, key);
    if (line < 0)
        return std::nullopt;
    return Text(FLines[line], FLines[line].value).toString();
}

QByteArrayView TIniDocument::LineEnd() const { return FCrLf ? "\r\n" : "\n"; }

void TIniDocument::Insert(qsizetype at, const QByteArray &text)
{
    // The line before a new one needs a line end of its own.
    if (at > 0 && FLines[at - 1].bytes.size() == FLines[at - 1].textSize)
        FLines[at - 1].bytes.append(LineEnd()); // a copy: FSource stays as it was
    QByteArray bytes = text;
    bytes.append(LineEnd());
    const bool section = FLines.emplace(FLines.begin() + at)->Read(std::move(bytes), text.size());
    for (qsizetype &sectionLine : FSections)
        if (sectionLine >= at)
            ++sectionLine;
    if (section)
        FSections.insert(std::lower_bound(FSections.begin(), FSections.end(), at), at);
    FWritten = true;
}

void TIniDocument::SetValue(const QString &section, const QString &key, const QString &value)
{
    const auto breaksLine = [](const QString &text) {
        return text.contains(u'\n') || text.contains(u'\r');
    };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value) || section.contains(u']')
        || key.contains(u'=') || key.trimmed().isEmpty() || key.trimmed().startsWith(u';')
        || key.trimmed().startsWith(u'#') || key.trimmed().startsWith(u'[') || hasOuterBlanks(section)
        || hasOuterBlanks(key) || hasOuterBlanks(value))
        throw std::invalid_argument("This name or value cannot be written to an ini file.");

    const QByteArray entry = (key + u'=' + value).toUtf8();
    const qsizetype found = FindSection(section);
    if (found < 0) {
        const bool blankBefore = FLines.empty() || FLines.back().kind == TKind::Blank;
        if (!blankBefore)
            Insert(FLines.size(), {}); // a blank line between sections
        Insert(FLines.size(), (u'[' + section + u']').toUtf8());
        Insert(FLines.size(), entry);
        return;
    }
    if (const qsizetype line = KeyLine(found, key); line >= 0) {
        QByteArray bytes = entry;
        bytes.append(QByteArrayView(FLines[line].bytes).sliced(FLines[line].textSize)); // its own line end
        FLines[line] = TLine();
        FLines[line].Read(std::move(bytes), entry.size()); // a key line still: no section moves
        FWritten = true;
        return;
    }
    // After the section's last entry, before the blank lines that part it from the next.
    const qsizetype sectionLine = FSections[found];
    qsizetype at = SectionEnd(found);
    while (at > sectionLine + 1 && FLines[at - 1].kind == TKind::Blank)
        --at;
    Insert(at, entry);
}
